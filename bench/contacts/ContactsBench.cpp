// Times the Contacts view on the large generated device (5,000 contacts):
// its first fill (the load pass over the contact cache, then the list told
// its rows and painted) and one typed key (the match over every contact, then
// the list refreshed), as the view does when it opens and on each keystroke.
//
//   contacts_bench [--device <folder>]   (default: a fresh generated device)

#include "bench/support/BenchSupport.h"
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Views/CViewManager.h"
#include "Views/CView_Contacts.h"
#include "Views/ViewIds.h"
#include "app/CApplication.h"
#include "core/AppMessages.h"
#include "core/BaseServices.h"
#include "core/CKeypadMap.h"
#include "pim/ContactCache.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "pim/TaskCache.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

namespace {

using namespace bench;
constexpr int kRuns = 21;
constexpr int kWidth = 240;
constexpr int kHeight = 268;

// A phone keypad: each digit stands for its letters.
class PhoneKeypad : public KeypadMapHost {
public:
    bool IsPocketPC() override { return false; }
    bool IsWM5() override { return false; }
    bool OemInfoContains(const wchar_t*) override { return false; }
    bool IsSipShown() override { return false; }
    bool IsLandscapeScreen() override { return false; }
    bool HasKeyboard() override { return false; }
    void GetDeviceSummary(wchar_t* out, int size) override { wcsncpy(out, L"Smartphone", size); }
    bool GetOption(Option option) override { return option == kPpcKeyMap; }
    void SetOption(Option, bool) override {}
    void GetProgramFolder(wchar_t* out, int size) override { wcsncpy(out, L"", size); }
};

// Handles the thread's messages until the view's refresh has come and gone.
void HandleRefresh(HWND view)
{
    MSG msg;
    while (PeekMessageW(&msg, view, WM_VIEW_CONTACTS_REFRESH, WM_VIEW_CONTACTS_REFRESH, PM_REMOVE))
        DispatchMessageW(&msg);
}

int Rows(HWND list)
{
    return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}

int Bench(const std::wstring& device)
{
    SetEnvironmentVariableW(L"TARVEL_DEVICE", device.c_str());
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // The application object registers the options and colours the view reads.
    GetApp();
    SetLoaderPauses(false);
    PhoneKeypad host;
    CKeypadMap keypad(&host);
    BaseServices services = GetBaseServices();
    services.keypadMap = &keypad;
    SetBaseServices(services);

    PimConnection connection;
    if (!connection.Logon(nullptr, false, nullptr, 0, nullptr)) {
        std::fprintf(stderr, "contacts_bench: cannot log on\n");
        return 2;
    }
    SetPimConnection(&connection);
    SetPimEnvironment(GetOptions(), nullptr);
    std::printf("\nContacts view benchmark (%ls)\n", device.c_str());
    auto* cache = static_cast<ContactCache*>(connection.GetContactCache());
    auto start = Clock::now();
    const int contacts = StartContactLoad(cache, false, nullptr, 0);
    Row("contact cache load", MsSince(start), "ms");
    Row("contacts", contacts, "");

    HWND main = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                                nullptr, nullptr, nullptr, nullptr);
    CViewManager manager;
    manager.SetMainWindow(main);
    CView_Contacts view;
    manager.AddView(&view);
    const int order[] = {kViewContacts};
    manager.SetViewOrder(0, order, 1);
    if (!view.Activate(main)) {
        std::fprintf(stderr, "contacts_bench: no view window\n");
        return 2;
    }
    HWND list = view.GetListWindow();

    std::vector<double> fills;
    for (int run = 0; run < kRuns; ++run) {
        start = Clock::now();
        view.LoadData();
        HandleRefresh(view.GetHwnd());
        UpdateWindow(list);
        fills.push_back(MsSince(start));
        // The first complete load asks for the one picture pass next.
        if (run == 0) {
            start = Clock::now();
            view.LoadData();
            Row("picture pass (once)", MsSince(start), "ms");
        }
    }
    Row("first fill: load pass, rows, paint", fills.front(), "ms", "< 200 ms", fills.front() < 200);
    Row("fill again (median)", Median(fills), "ms", "< 200 ms", Median(fills) < 200);
    Row("rows listed", Rows(list), "");

    std::vector<double> firstKeys;
    std::vector<double> secondKeys;
    int afterFirst = 0;
    int afterSecond = 0;
    for (int run = 0; run < kRuns; ++run) {
        view.ClearTypedKeys(true, run == 0);
        view.RefreshList(view.CountMatches(), 0, false);
        start = Clock::now();
        SendMessageW(list, WM_CHAR, L'5', 0);
        firstKeys.push_back(MsSince(start));
        afterFirst = Rows(list);
        start = Clock::now();
        SendMessageW(list, WM_CHAR, L'2', 0);
        secondKeys.push_back(MsSince(start));
        afterSecond = Rows(list);
    }
    Row("first typed key, texts not yet made", firstKeys.front(), "ms");
    Row("a typed key (median)", Median(firstKeys), "ms", "< 5 ms", Median(firstKeys) < 5);
    Row("rows after it", afterFirst, "");
    Row("a second typed key (median)", Median(secondKeys), "ms", "< 5 ms", Median(secondKeys) < 5);
    Row("rows after it", afterSecond, "");

    // The matching alone, without the list, and the list's refresh alone (the
    // item count told twice, the selection, the row in sight): what a key
    // costs is mostly the second under Wine.
    std::vector<double> matches;
    ContactSearch search;
    ContactSearchConfig config;
    for (int run = 0; run < kRuns; ++run) {
        search.Clear(cache, true, false);
        search.AppendKey(L'5');
        start = Clock::now();
        search.MatchTypedKeys(*cache, keypad, config);
        matches.push_back(MsSince(start));
    }
    Row("matching a key alone (median)", Median(matches), "ms");
    std::vector<double> refreshes;
    for (int run = 0; run < kRuns; ++run) {
        start = Clock::now();
        view.RefreshList(contacts, 0, false);
        refreshes.push_back(MsSince(start));
    }
    Row("refreshing the list alone (median)", Median(refreshes), "ms");

    view.Deactivate();
    DestroyWindow(main);
    SetPimConnection(nullptr);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    return RunOnDevice(argc, argv, "contacts_bench", Bench);
}
