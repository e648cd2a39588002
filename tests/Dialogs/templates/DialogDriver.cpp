/*
 * Lets a test operate a modal dialog while the call that shows it is still blocking. A thread
 * timer fires inside the dialog's message loop, and each tick hands the innermost dialog to the
 * next step. The driver must therefore be created before the dialog is shown, on the same thread.
 * The other helpers post input, prepare a program folder with its options and read list views.
 */
#include "tests/Dialogs/templates/DialogDriver.h"

#include <commctrl.h>

namespace tarvel::test {

namespace {

DialogDriver* g_driver = nullptr;

// A step that never gets its state is given up after this many ticks, and
// the dialog is cancelled so that the test fails instead of hanging.
constexpr int kMaxWaits = 100;

BOOL CALLBACK CollectDialog(HWND window, LPARAM found)
{
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    // #32770 is the window class of standard dialogs. A modal dialog disables its owner, which
    // leaves the innermost one enabled.
    if (wcscmp(className, L"#32770") == 0 && IsWindowEnabled(window) && IsWindowVisible(window))
        *reinterpret_cast<HWND*>(found) = window;
    return TRUE;
}

} // namespace

HWND FindInnermostDialog()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), CollectDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

DialogDriver::DialogDriver(std::vector<Step> steps) : m_steps(std::move(steps))
{
    // A timer procedure gets no object pointer, so the newest driver is found through this global
    // and receives every tick.
    g_driver = this;
    // Without a window the timer gets a new id, which KillTimer needs later.
    m_timer = SetTimer(nullptr, 0, 30, &DialogDriver::OnTick);
}

DialogDriver::~DialogDriver()
{
    KillTimer(nullptr, m_timer);
    g_driver = nullptr;
}

void CALLBACK DialogDriver::OnTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_driver)
        g_driver->Tick();
}

void DialogDriver::Tick()
{
    HWND dialog = FindInnermostDialog();
    if (!dialog || m_next >= m_steps.size())
        return;
    if (m_steps[m_next](dialog)) {
        ++m_next;
        // Waits count per step: the 101st refusal in a row, after about three seconds, cancels the
        // dialog.
        m_waits = 0;
    } else if (++m_waits > kMaxWaits) {
        m_next = m_steps.size();
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

void PostKey(HWND window, UINT key, bool extended)
{
    // The scan code belongs in bits 16 to 23, and the extended flag lands in bit 24.
    LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    if (extended)
        scan |= KF_EXTENDED << 16;
    PostMessageW(window, WM_KEYDOWN, key, 1 | scan);
    // Bits 30 and 31 mark the key as previously down and now released.
    PostMessageW(window, WM_KEYUP, key, 1 | scan | (1 << 30) | (1u << 31));
}

void PostCommand(HWND dialog, UINT id)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

ProgramFolder::ProgramFolder()
{
    CApplication* app = GetApp();
    std::wstring folder = m_dir.Path() + L"\\";
    app->GetDataFolders().Build(folder.c_str());
    app->GetDataFolders().CreateFolders();
    COptions& options = app->GetOptions();
    options.SetHandedOver(true);
    // The options are defined once for the process; each test starts from
    // the defaults of the ones it uses.
    static bool defined = false;
    if (!defined) {
        options.SetFilePath((m_dir / L"tarvel.dat").c_str());
        options.DefineOptions(nullptr, nullptr, nullptr, OptionsEnvironment{});
        defined = true;
    }
}

ProgramFolder::~ProgramFolder() = default;

std::wstring ProgramFolder::Templates() const
{
    return GetApp()->GetFolder(kTemplatesFolder);
}

std::vector<std::wstring> ListRows(HWND list)
{
    std::vector<std::wstring> rows;
    const int count = ListView_GetItemCount(list);
    for (int i = 0; i < count; ++i) {
        wchar_t text[300] = {};
        ListView_GetItemText(list, i, 0, text, 300);
        rows.push_back(text);
    }
    return rows;
}

int SelectedListRow(HWND list)
{
    return ListView_GetNextItem(list, -1, LVNI_SELECTED);
}

} // namespace tarvel::test
