/*
 * Drives a Contacts view without a message loop, so each timed step has to pull the view's refresh
 * message from the queue and force the painting itself. The constructor registers the keypad map;
 * Open then loads the contact cache, creates the main window and activates the view. Open must
 * have succeeded before Fill, ClearKeys, TypeKey or Rows is called, since they all work on the
 * view's windows.
 */
#include "bench/support/ContactsViewRig.h"

#include "Views/base/ViewIds.h"
#include "bench/support/BenchSupport.h"
#include "core/AppMessages.h"
#include "core/BaseServices.h"
#include "pim/ContactCache.h"
#include "pim/PimConnection.h"

#include <commctrl.h>

#include <cstdio>
#include <cwchar>

namespace bench {

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 268;

// Handles the thread's messages until the view's refresh has come and gone.
void HandleRefresh(HWND view)
{
    MSG msg;
    while (PeekMessageW(&msg, view, WM_VIEW_CONTACTS_REFRESH, WM_VIEW_CONTACTS_REFRESH, PM_REMOVE))
        DispatchMessageW(&msg);
}

} // namespace

void ContactsViewRig::PhoneKeypad::GetDeviceSummary(wchar_t* out, int size)
{
    wcsncpy(out, L"Smartphone", size);
}

void ContactsViewRig::PhoneKeypad::GetProgramFolder(wchar_t* out, int size)
{
    wcsncpy(out, L"", size);
}

ContactsViewRig::ContactsViewRig() : m_keypad(&m_host)
{
    // The services are read, changed in one field and written back, so the others stay as they
    // were registered.
    BaseServices services = GetBaseServices();
    services.keypadMap = &m_keypad;
    SetBaseServices(services);
}

ContactsViewRig::~ContactsViewRig()
{
    // The view is deactivated while its parent window still exists. Open sets the flag only after
    // a successful activation, so a failed Open skips this step.
    if (m_active)
        m_view.Deactivate();
    if (m_main)
        DestroyWindow(m_main);
    BaseServices services = GetBaseServices();
    services.keypadMap = nullptr;
    SetBaseServices(services);
}

bool ContactsViewRig::Open(PimConnection& connection, int* contacts, double* loadMs)
{
    auto* cache = static_cast<ContactCache*>(connection.GetContactCache());
    const auto start = Clock::now();
    const int loaded = StartContactLoad(cache, false, nullptr, 0);
    // Only the cache load is timed, not the making of the window, and both results are set even if
    // the view then fails to open.
    if (loadMs)
        *loadMs = MsSince(start);
    if (contacts)
        *contacts = loaded;
    m_main = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                             nullptr, nullptr, nullptr, nullptr);
    m_manager.SetMainWindow(m_main);
    m_manager.AddView(&m_view);
    const int order[] = {kViewContacts};
    m_manager.SetViewOrder(0, order, 1);
    if (!m_view.Activate(m_main)) {
        std::fprintf(stderr, "no Contacts window\n");
        return false;
    }
    m_active = true;
    return true;
}

double ContactsViewRig::Fill()
{
    const auto start = Clock::now();
    m_view.LoadData();
    HandleRefresh(m_view.GetHwnd());
    // Paints at once instead of leaving it to a later paint message, so the painting falls within
    // the time.
    UpdateWindow(m_view.GetListWindow());
    return MsSince(start);
}

void ContactsViewRig::ClearKeys(bool first)
{
    m_view.ClearTypedKeys(true, first);
    m_view.RefreshList(m_view.CountMatches(), 0, false);
    // Shown: what the clear left to paint is not the next key's.
    RedrawWindow(m_main, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
}

double ContactsViewRig::TypeKey(wchar_t key)
{
    const auto start = Clock::now();
    // Sent, not posted, so the list has dealt with the key on return; a refresh it posted is
    // handled next.
    SendMessageW(m_view.GetListWindow(), WM_CHAR, key, 0);
    HandleRefresh(m_view.GetHwnd());
    RedrawWindow(m_main, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    // GDI may hold drawing calls back in a batch; flushing charges them to this key and not to the
    // next.
    GdiFlush();
    return MsSince(start);
}

int ContactsViewRig::Rows() const
{
    return static_cast<int>(SendMessageW(m_view.GetListWindow(), LVM_GETITEMCOUNT, 0, 0));
}

} // namespace bench
