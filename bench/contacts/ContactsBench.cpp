// Times the Contacts view on the large generated device (5,000 contacts):
// its first fill (the load pass over the contact cache, then the list told
// its rows and painted) and one typed key (the match over every contact, then
// the list refreshed), as the view does when it opens and on each keystroke.
//
//   contacts_bench [--device <folder>]   (default: a fresh generated device)

#include "bench/support/BenchSupport.h"
#include "bench/support/ContactsViewRig.h"
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Views/contacts/CView_Contacts.h"
#include "app/CApplication.h"
#include "pim/ContactCache.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "pim/TaskCache.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

namespace {

using namespace bench;
constexpr int kRuns = 21;

int Bench(const std::wstring& device)
{
    SetEnvironmentVariableW(L"TARVEL_DEVICE", device.c_str());
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // The application object registers the options and colours the view reads.
    GetApp();
    SetLoaderPauses(false);

    PimConnection connection;
    if (!connection.Logon(nullptr, false, nullptr, 0, nullptr)) {
        std::fprintf(stderr, "contacts_bench: cannot log on\n");
        return 2;
    }
    SetPimConnection(&connection);
    SetPimEnvironment(GetOptions(), nullptr);
    std::printf("\nContacts view benchmark (%ls)\n", device.c_str());
    auto* cache = static_cast<ContactCache*>(connection.GetContactCache());
    {
        ContactsViewRig rig;
        int contacts = 0;
        double loadMs = 0;
        if (!rig.Open(connection, &contacts, &loadMs))
            return 2;
        Row("contact cache load", loadMs, "ms");
        Row("contacts", contacts, "");

        std::vector<double> fills;
        for (int run = 0; run < kRuns; ++run) {
            fills.push_back(rig.Fill());
            // The first complete load asks for the one picture pass next.
            if (run == 0) {
                const auto start = Clock::now();
                rig.View().LoadData();
                Row("picture pass (once)", MsSince(start), "ms");
            }
        }
        Row("first fill: load pass, rows, paint", fills.front(), "ms", "< 200 ms",
            fills.front() < 200);
        Row("fill again (median)", Median(fills), "ms", "< 200 ms", Median(fills) < 200);
        Row("rows listed", rig.Rows(), "");

        std::vector<double> firstKeys;
        std::vector<double> secondKeys;
        int afterFirst = 0;
        int afterSecond = 0;
        for (int run = 0; run < kRuns; ++run) {
            rig.ClearKeys(run == 0);
            firstKeys.push_back(rig.TypeKey(L'5'));
            afterFirst = rig.Rows();
            secondKeys.push_back(rig.TypeKey(L'2'));
            afterSecond = rig.Rows();
        }
        Row("first typed key, texts not yet made", firstKeys.front(), "ms");
        Row("a typed key (median)", Median(firstKeys), "ms", "< 5 ms", Median(firstKeys) < 5);
        Row("rows after it", afterFirst, "");
        Row("a second typed key (median)", Median(secondKeys), "ms", "< 5 ms",
            Median(secondKeys) < 5);
        Row("rows after it", afterSecond, "");

        // The matching alone, without the list, and the list's refresh alone
        // (the item count told twice, the selection, the row in sight): what
        // a key costs is mostly the second under Wine.
        std::vector<double> matches;
        ContactSearch search;
        ContactSearchConfig config;
        for (int run = 0; run < kRuns; ++run) {
            search.Clear(cache, true, false);
            search.AppendKey(L'5');
            const auto start = Clock::now();
            search.MatchTypedKeys(*cache, rig.Keypad(), config);
            matches.push_back(MsSince(start));
        }
        Row("matching a key alone (median)", Median(matches), "ms");
        Row("matching a key alone (fastest)", Fastest(matches), "ms");
        // A second key looks only at the contacts the first one kept.
        std::vector<double> narrowings;
        for (int run = 0; run < kRuns; ++run) {
            search.Clear(cache, true, false);
            search.AppendKey(L'5');
            search.MatchTypedKeys(*cache, rig.Keypad(), config);
            search.AppendKey(L'2');
            const auto start = Clock::now();
            search.MatchTypedKeys(*cache, rig.Keypad(), config);
            narrowings.push_back(MsSince(start));
        }
        Row("matching a narrowing key alone (median)", Median(narrowings), "ms");
        std::vector<double> counts;
        for (int run = 0; run < kRuns; ++run) {
            const auto start = Clock::now();
            search.CountMatches(*cache);
            counts.push_back(MsSince(start));
        }
        Row("counting the result alone (median)", Median(counts), "ms");
        std::vector<double> refreshes;
        for (int run = 0; run < kRuns; ++run) {
            const auto start = Clock::now();
            rig.View().RefreshList(contacts, 0, false);
            refreshes.push_back(MsSince(start));
        }
        Row("refreshing the list alone (median)", Median(refreshes), "ms");
        // A new count, as a key that narrows the list tells it, then what
        // that left to paint: the rows, and the frame only when the scroll
        // bar looks otherwise.
        HWND list = rig.View().GetListWindow();
        std::vector<double> refills;
        std::vector<double> refillPaints;
        for (int run = 0; run < kRuns; ++run) {
            auto start = Clock::now();
            rig.View().RefreshList(contacts - 1 - run % 2, 0, false);
            refills.push_back(MsSince(start));
            start = Clock::now();
            UpdateWindow(list);
            GdiFlush();
            refillPaints.push_back(MsSince(start));
        }
        Row("refilling the list with a new count alone (median)", Median(refills), "ms");
        Row("  then painting what it left (median)", Median(refillPaints), "ms");
        // The list's frame alone: its themed scroll bar.
        std::vector<double> frames;
        for (int run = 0; run < kRuns; ++run) {
            const auto start = Clock::now();
            SendMessageW(list, WM_NCPAINT, 1, 0);
            GdiFlush();
            frames.push_back(MsSince(start));
        }
        Row("painting the list's frame alone (median)", Median(frames), "ms");
        // The rows in sight painted again, as after a key that keeps the
        // row count (no frame to draw).
        std::vector<double> paints;
        for (int run = 0; run < kRuns; ++run) {
            const auto start = Clock::now();
            RedrawWindow(rig.View().GetListWindow(), nullptr, nullptr,
                         RDW_INVALIDATE | RDW_UPDATENOW);
            GdiFlush();
            paints.push_back(MsSince(start));
        }
        Row("painting the rows in sight alone (median)", Median(paints), "ms");
        for (int run = 0; run < kRuns; ++run) {
            RedrawWindow(rig.View().GetListWindow(), nullptr, nullptr,
                         RDW_INVALIDATE | RDW_UPDATENOW);
            GdiFlush();
        }
    }
    SetPimConnection(nullptr);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    return RunOnDevice(argc, argv, "contacts_bench", Bench);
}
