/*
 * Runs real modal dialogs built on CBaseDialog and checks how they end, how they lay out below a
 * header and how the dialog procedure answers. SoftKeyDialog queues key presses while it
 * initializes; the modal loop then delivers them, and they come back as commands or hotkeys that
 * end the dialog. Its public fields are set before DoModal and read after it. The last test calls
 * DialogProc directly on a plain window, without a modal loop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/CBaseDialog.h"
#include "controls/DlgBar.h"
#include "core/AppServices.h"
#include "tests/controls/ControlTestHost.h"
#include "tests/support/TestSupport.h"

namespace {

using tarvel::test::ExeResources;

// Builds lParam as the keyboard does: a repeat count of 1 and the scan code from bit 16. A release
// also sets bit 30, the key was down before, and bit 31, the key is going up.
void PostKey(HWND window, UINT key, bool down, bool up)
{
    LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    if (down)
        PostMessageW(window, WM_KEYDOWN, key, 1 | scan);
    if (up)
        PostMessageW(window, WM_KEYUP, key, 1 | scan | (1 << 30) | (1u << 31));
}

// An editor as the program's dialogs are: OK/Cancel soft keys, the Back key
// overridden, OK and Cancel ending the dialog.
class SoftKeyDialog : public CBaseDialog {
public:
    std::vector<UINT> keys;    // posted once the dialog is up
    bool backDownOnly = false; // posted: the Back key goes down and stays
    // The free rectangle and the count from the layout calls; a later call replaces the rectangle.
    RECT laidOut = {};
    int layouts = 0;
    UINT_PTR paintResult = 0;
    std::vector<std::string> log;

    BOOL OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD flags) override
    {
        CBaseDialog::OnInitDialog(dialog, focus, lParam, flags);
        CreateMenuBar(dialog, nullptr,
                      reinterpret_cast<UINT_PTR>(CreateDialogMenu(kDialogMenuOkCancel)), FALSE,
                      SHCMBF_HMENU);
        // Makes the Back key arrive as a hotkey message, which leads to OnHotKey. Each flag stands
        // in both the mask and the value, so both are switched on.
        OverrideSoftKeys(VK_ESCAPE, 0, 0, 0, 0, SHMBOF_NODEFAULT | SHMBOF_NOTIFY,
                         SHMBOF_NODEFAULT | SHMBOF_NOTIFY);
        // Posted, not sent: the keys wait in the queue until this method has returned and the
        // modal loop runs.
        for (UINT key : keys)
            PostKey(dialog, key, true, true);
        if (backDownOnly)
            PostKey(dialog, VK_ESCAPE, true, false);
        return TRUE;
    }
    void Layout(HWND, RECT& free) override
    {
        laidOut = free;
        ++layouts;
    }
    void OnHotKey(HWND dialog, int id, UINT modifiers, UINT key) override
    {
        // Logged before the base class acts on the key.
        log.push_back("hotkey " + std::to_string(modifiers) + " " + std::to_string(key));
        CBaseDialog::OnHotKey(dialog, id, modifiers, key);
        // The key stays down: the dialog is still open, and Cancel ends it.
        if (backDownOnly)
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(kCmdDialogCancel, 0), 0);
    }
    void OnCommand(HWND, UINT id, HWND, UINT) override
    {
        // Turns the soft key commands into the value that DoModal returns; other commands leave
        // the dialog open.
        if (id == kCmdDialogOk)
            EndDialog(IDOK);
        else if (id == kCmdDialogCancel)
            EndDialog(IDCANCEL);
    }
};

} // namespace

TEST(CBaseDialog, SoftKeysAndBackKeyEndTheDialog)
{
    ExeResources exe;
    ASSERT_NE(nullptr, exe.Get());
    struct Case {
        const char* name;
        std::vector<UINT> keys;
        bool backDownOnly;
        INT_PTR result;
    } cases[] = {
        {"left soft key: OK", {VK_F1}, false, IDOK},
        {"right soft key: Cancel", {VK_F2}, false, IDCANCEL},
        {"Back released: the same as OK", {VK_ESCAPE}, false, IDOK},
        {"Back pressed alone does nothing", {}, true, IDCANCEL},
    };
    // A new dialog for each case, so that no log or window handle is carried over.
    for (const Case& c : cases) {
        SoftKeyDialog dialog;
        dialog.keys = c.keys;
        dialog.backDownOnly = c.backDownOnly;
        EXPECT_EQ(c.result,
                  dialog.DoModal(nullptr, exe.Get(), kDialogTemplateCaptioned, L"Edit", FALSE, 0))
            << c.name;
        // The handle is still stored after the dialog has closed, though its window no longer
        // exists.
        EXPECT_NE(nullptr, dialog.GetDialogWindow()) << c.name;
        EXPECT_FALSE(IsWindow(dialog.GetDialogWindow())) << c.name;
        // 27 is VK_ESCAPE, without modifiers. The single log entry shows that the press arrived
        // and did not end the dialog: the result is IDCANCEL, from the command posted in OnHotKey,
        // where a release would have given IDOK.
        if (c.backDownOnly) {
            EXPECT_EQ(std::vector<std::string>{"hotkey 0 27"}, dialog.log) << c.name;
        }
    }
}

TEST(CBaseDialog, HeaderSitsAboveTheLaidOutRectangle)
{
    ExeResources exe;
    // Sets the bar's height for 96 DPI before a dialog with a header is made; the expected top
    // below is read back from it.
    InitDlgBar(DlgBarBaseHeight(96), nullptr);
    for (UINT templateId : {kDialogTemplateCaptioned, kDialogTemplatePlain}) {
        SoftKeyDialog dialog;
        dialog.keys = {VK_F1};
        ASSERT_EQ(IDOK, dialog.DoModal(nullptr, exe.Get(), templateId, L"Categories", TRUE, 0));
        EXPECT_NE(nullptr, dialog.GetHeaderWindow());
        EXPECT_GT(dialog.layouts, 0);
        // The layout area begins right below the header, so its top equals the bar's height.
        EXPECT_EQ(GetDlgBarHeight(), dialog.laidOut.top) << templateId;
        EXPECT_GT(dialog.laidOut.bottom, dialog.laidOut.top) << templateId;

        // The same template without a header: the area must start at 0, which shows that the
        // offset comes from the header alone.
        SoftKeyDialog bare;
        bare.keys = {VK_F1};
        ASSERT_EQ(IDOK, bare.DoModal(nullptr, exe.Get(), templateId, nullptr, FALSE, 0));
        EXPECT_EQ(nullptr, bare.GetHeaderWindow());
        EXPECT_EQ(0, bare.laidOut.top) << templateId;
    }
}

TEST(CBaseDialog, MissingTemplateFailsWithoutRunning)
{
    ExeResources exe;
    SoftKeyDialog dialog;
    // No dialog template has the id 999, so DoModal returns -1 and no window handle is stored.
    EXPECT_EQ(-1, dialog.DoModal(nullptr, exe.Get(), 999, nullptr, FALSE, 0));
    EXPECT_EQ(nullptr, dialog.GetDialogWindow());
}

TEST(CBaseDialog, DialogProcedureAnswers)
{
    // Before the object is bound every message is answered TRUE; WM_PAINT is
    // answered FALSE whatever the slot says, so the default painting runs.
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
    EXPECT_EQ(TRUE, CBaseDialog::DialogProc(window, WM_COMMAND, 1, 0));
    EXPECT_EQ(FALSE, CBaseDialog::DialogProc(window, WM_INITDIALOG, 0, 0));

    // Answers with values no default would give, 7 and 42, so that a result can be traced to the
    // method it came from.
    struct Probe : CBaseDialog {
        LRESULT OnKeyDown(UINT key, LPARAM) override { return key == 'A' ? 7 : 0; }
        LRESULT OnMessage(HWND, UINT message, WPARAM, LPARAM) override
        {
            return message == WM_USER + 5 ? 42 : 0;
        }
    } probe;
    // DialogProc finds its object in the window's user data, so from here on the messages reach
    // the probe.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&probe));
    EXPECT_EQ(FALSE, CBaseDialog::DialogProc(window, WM_PAINT, 0, 0));
    EXPECT_EQ(7, CBaseDialog::DialogProc(window, WM_KEYDOWN, 'A', 0));
    EXPECT_EQ(42, CBaseDialog::DialogProc(window, WM_USER + 5, 0, 0));
    EXPECT_EQ(TRUE, CBaseDialog::DialogProc(window, WM_TIMER, 3, 0));
    // 0 means that no brush is supplied, so the system's default colours are used.
    EXPECT_EQ(0, CBaseDialog::DialogProc(window, WM_CTLCOLORSTATIC, 0, 0));
    // The probe is a local, so the window's pointer to it is cleared before the window is
    // destroyed.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
}
