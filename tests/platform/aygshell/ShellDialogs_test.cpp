/*
 * Runs modal dialogs and shell calls under a loaded device profile and checks what comes out of
 * them. A DialogRun takes two callbacks into the dialog procedure: init sets up the dialog and
 * posts the message that will drive it, handle watches what arrives, and the dialog's end code
 * comes back from Run as the result to compare. Run blocks until the dialog ends, so whatever ends
 * it has to be posted or done in init. The tests of the input panel, the focused control and the
 * window order read the state back through shell or window calls instead.
 */
#include <aygshell.h>
#include <devicecompat.h>
#include <devicehooks.h>

#include <gtest/gtest.h>

#include "tests/platform/RectAssert.h"
#include "tests/platform/aygshell/ShellTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using tarvel::test::MakeSoftKeyMenu;
using tarvel::test::PostKey;
using tarvel::test::ProfileScope;
using tarvel::test::Pump;
using tarvel::test::RecordingWindow;

// Differs from IDOK, so a dialog result of 11004 can only come from the left soft key and not from
// the caption button.
constexpr UINT kOk = 11004;
constexpr UINT kCancel = 11005;

// The program's captioned empty dialog template, in memory.
std::vector<WORD> CaptionedTemplate()
{
    // The 18 bytes of DLGTEMPLATE take 9 words, and the menu, class, title and font follow as
    // further words. The vector starts zeroed, which leaves the control count at 0.
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD));
    // Valid only until the first push_back, which may move the words, so every header field is
    // filled before the tail is added.
    auto* header = reinterpret_cast<DLGTEMPLATE*>(words.data());
    header->style = 0x90C00048;
    header->dwExtendedStyle = WS_EX_CAPTIONOKBTN;
    header->cx = 80;
    header->cy = 89;
    words.push_back(0); // no menu
    words.push_back(0); // the dialog class
    for (const wchar_t* c = L"Tarvel"; *c; ++c)
        words.push_back(*c);
    words.push_back(0);
    // The point size, followed by the face name. The dialog manager reads these two only if the
    // style includes DS_SETFONT, so the style and this tail have to change together.
    words.push_back(8);
    for (const wchar_t* c = L"MS Shell Dlg"; *c; ++c)
        words.push_back(*c);
    words.push_back(0);
    return words;
}

// Runs a modal dialog over the template; `init` runs at WM_INITDIALOG, and
// every message reaches `handle` (which returns true when it took it).
struct DialogRun {
    std::function<void(HWND)> init;
    std::function<bool(HWND, UINT, WPARAM, LPARAM)> handle;

    INT_PTR Run()
    {
        // The words and this object are used by pointer while the dialog is up. Both last long
        // enough because the modal call returns only after the dialog has ended.
        std::vector<WORD> words = CaptionedTemplate();
        return DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                                       reinterpret_cast<DLGTEMPLATE*>(words.data()), nullptr, Proc,
                                       reinterpret_cast<LPARAM>(this));
    }

    static INT_PTR CALLBACK Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_INITDIALOG) {
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            auto* run = reinterpret_cast<DialogRun*>(lParam);
            if (run->init)
                run->init(dialog);
            // FALSE keeps the focus that init may have set; TRUE would let the dialog manager move
            // it to a control of its own choice.
            return FALSE;
        }
        // Null for messages such as WM_SETFONT that come before WM_INITDIALOG, since the pointer
        // is stored only there.
        auto* run = reinterpret_cast<DialogRun*>(GetWindowLongPtrW(dialog, DWLP_USER));
        if (run && run->handle && run->handle(dialog, msg, wParam, lParam))
            return TRUE;
        // Commands, not the notifications of the dialog's controls.
        if (msg == WM_COMMAND && lParam == 0) {
            // The command's id becomes the result of Run: the left soft key gives 11004, IDOK
            // gives 1 and a cancel gives 2.
            EndDialog(dialog, LOWORD(wParam) == IDCANCEL ? 2 : LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    }
};

// Gives the dialog a bar whose left key sends kOk. The right key has an empty pop-up, so the left
// one is the only key with a command to send.
HWND DialogBar(HWND dialog)
{
    SHMENUBARINFO info{};
    info.cbSize = sizeof info;
    info.hwndParent = dialog;
    info.dwFlags = SHCMBF_HMENU | SHCMBF_HIDESIPBUTTON;
    info.nToolBarId =
        reinterpret_cast<UINT_PTR>(MakeSoftKeyMenu(kOk, L"OK", CreatePopupMenu(), L"Cancel"));
    EXPECT_TRUE(SHCreateMenuBar(&info));
    return info.hwndMB;
}

void InitFullScreen(HWND dialog, DWORD flags = 13)
{
    // The mask tells the shell that the flags member is the one to read.
    SHINITDLGINFO init{SHIDIM_FLAGS, dialog, flags};
    EXPECT_TRUE(SHInitDialog(&init));
}

// Escape is posted to a child edit box, so it passes through the dialog's message loop on its way.
// With the override it arrives as a hot key and handle ends the dialog with 1; without it the
// dialog manager makes an IDCANCEL command of it and Proc ends the dialog with 2. The second round
// has a new dialog and bar, so it also shows that the override does not outlast the first bar.
TEST(ShellDialogs, BackKeyAtAModalDialogIsAHotKeyBeforeTheDialogManagerSeesIt)
{
    ProfileScope profile(L"");
    for (bool overridden : {true, false}) {
        std::vector<UINT> modifiers;
        RECT dialogRect{};
        DialogRun run;
        run.init = [&](HWND dialog) {
            InitFullScreen(dialog);
            HWND bar = DialogBar(dialog);
            // Taken after both the full-screen set-up and the bar, because both decide the final
            // rectangle: 26 at the top to 320 - 26 = 294 at the bottom.
            GetWindowRect(dialog, &dialogRect);
            HWND edit = CreateWindowExW(0, L"EDIT", L"text", WS_CHILD | WS_VISIBLE, 5, 5, 100, 20,
                                        dialog, nullptr, nullptr, nullptr);
            SetFocus(edit);
            if (overridden)
                SendMessageW(
                    bar, SHCMBM_OVERRIDEKEY, VK_ESCAPE,
                    MAKELPARAM(SHMBOF_NODEFAULT | SHMBOF_NOTIFY, SHMBOF_NODEFAULT | SHMBOF_NOTIFY));
            // Posted before the modal loop runs, so the key waits in the queue and is the loop's
            // to handle.
            PostKey(edit, VK_ESCAPE);
        };
        run.handle = [&](HWND dialog, UINT msg, WPARAM, LPARAM lParam) {
            if (msg != WM_HOTKEY)
                return false;
            modifiers.push_back(LOWORD(lParam));
            // Ending at the release and not at the press lets both halves of the key be recorded
            // first.
            if (HIWORD(lParam) == VK_ESCAPE && (LOWORD(lParam) & MOD_KEYUP))
                EndDialog(dialog, 1);
            return true;
        };
        if (overridden) {
            EXPECT_EQ(1, run.Run());
            EXPECT_EQ((std::vector<UINT>{0, MOD_KEYUP}), modifiers);
        } else {
            EXPECT_EQ(2, run.Run()) << "without the override Escape cancels";
            EXPECT_TRUE(modifiers.empty());
        }
        EXPECT_TRUE(SameRect({0, 26, 240, 320 - 26}, dialogRect))
            << "the work area below the title strip, above the bar";
    }
}

TEST(ShellDialogs, AFullScreenDialogShowsItsCaptionInTheTitleStrip)
{
    ProfileScope profile(L"");
    // A titled main window, so that a strip still showing the program's own title would read
    // "Agenda" and fail the comparison.
    RecordingWindow main;
    SetWindowTextW(main.Handle(), L"Agenda");
    std::wstring shown;
    DialogRun run;
    run.init = [](HWND dialog) {
        InitFullScreen(dialog);
        // Puts off the look at the strip until the modal loop is running and the set-up is
        // complete.
        PostMessageW(dialog, WM_APP, 0, 0);
    };
    run.handle = [&](HWND dialog, UINT msg, WPARAM, LPARAM) {
        if (msg != WM_APP)
            return false;
        wchar_t text[64] = L"";
        GetWindowTextW(GetDeviceTitleStrip(), text, 64);
        shown = text;
        EndDialog(dialog, 1);
        return true;
    };
    EXPECT_EQ(1, run.Run());
    EXPECT_EQ(L"Tarvel", shown);
}

TEST(ShellDialogs, LeftSoftKeyConfirmsADialog)
{
    ProfileScope profile(L"");
    DialogRun run;
    run.init = [](HWND dialog) {
        InitFullScreen(dialog);
        DialogBar(dialog);
        PostKey(dialog, VK_F1);
    };
    // The key goes through the bar, which sends kOk to the dialog as a command with a zero lParam,
    // and Proc returns that id.
    EXPECT_EQ(static_cast<INT_PTR>(kOk), run.Run());
}

TEST(ShellDialogs, CaptionOkButtonSendsOk)
{
    struct Case {
        const wchar_t* profile;
        DWORD flags;
        INT_PTR expected;
    } cases[] = {
        {L"", 13, IDOK},                      // Pocket PC with the Done button
        {L"", 4, IDOK},                       // the template's caption OK style
        {L"Device.Edition=Smartphone", 4, 2}, // no caption buttons on a phone
    };
    for (const Case& c : cases) {
        ProfileScope profile(c.profile);
        LONG_PTR exStyle = 0;
        DialogRun run;
        run.init = [&](HWND dialog) {
            InitFullScreen(dialog, c.flags);
            exStyle = GetWindowLongPtrW(dialog, GWL_EXSTYLE);
            // The close command stands in for a tap on the caption button. Where the caption means
            // OK it ends as IDOK, 1; on the phone it stays a cancel, which Proc reports as 2.
            PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        };
        EXPECT_EQ(c.expected, run.Run()) << c.flags;
        EXPECT_FALSE(exStyle & WS_EX_CAPTIONOKBTN) << "the device-only style is taken off";
    }
}

TEST(ShellDialogs, BackGoesToTheFocusedControl)
{
    ProfileScope profile(L"");
    ASSERT_TRUE(SHInitExtraControls());
    RecordingWindow window;
    HWND edit = CreateWindowExW(0, L"CAPEDIT", L"abcd", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20,
                                window.Handle(), nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, edit);
    SetFocus(edit);
    // Puts the caret behind the last letter, so that each deletion takes the letter at the end:
    // "abcd", "abc", "ab".
    SendMessageW(edit, EM_SETSEL, 4, 4);
    auto text = [&] {
        wchar_t buffer[16] = L"";
        GetWindowTextW(edit, buffer, 16);
        return std::wstring(buffer);
    };
    auto back = [](UINT modifiers) {
        // Laid out as in a real WM_HOTKEY: modifiers in the low word, key in the high word.
        SHSendBackToFocusWindow(WM_HOTKEY, 0, MAKELPARAM(modifiers, VK_ESCAPE));
    };
    back(0);
    EXPECT_EQ(L"abc", text()) << "a press deletes one character";
    back(MOD_KEYUP);
    EXPECT_EQ(L"abc", text()) << "the release deletes nothing more";
    back(MOD_HOLD);
    EXPECT_EQ(L"ab", text()) << "held, without the clear style: one more character";
    // The same bit is given as the mask of styles to change and as their new value.
    SendMessageW(edit, EM_SETEXTENDEDSTYLE, ES_EX_CLEARONBACKPRESSHOLD, ES_EX_CLEARONBACKPRESSHOLD);
    back(MOD_HOLD);
    EXPECT_EQ(L"", text()) << "held, with the clear style: everything";

    RecordingWindow other(window.Handle());
    SetFocus(other.Handle());
    // A focused window that is no edit box gets plain Escape key messages. Nothing is pumped
    // before the checks, so they must have reached its procedure when the calls return.
    back(0);
    back(MOD_KEYUP);
    ASSERT_EQ(1u, other.Received(WM_KEYDOWN).size());
    EXPECT_EQ(static_cast<WPARAM>(VK_ESCAPE), other.Received(WM_KEYDOWN)[0].wParam);
    EXPECT_EQ(1u, other.Received(WM_KEYUP).size());
}

// For profiles with an input panel only, since the call is expected to succeed. A failure is
// reported, but the zeroed record is still returned and the test goes on.
SIPINFO ReadSip()
{
    SIPINFO info{};
    info.cbSize = sizeof info;
    EXPECT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &info, 0));
    return info;
}

// The steps build on each other: each starts from the panel state the one before left, so they
// can't be reordered freely.
TEST(ShellDialogs, InputPanelStateCanBeSetAndRead)
{
    ProfileScope profile(L"");
    ASSERT_TRUE(SHSipPreference(nullptr, SIP_UP));
    EXPECT_TRUE(ReadSip().fdwFlags & SIPF_ON);
    SIPINFO up = ReadSip();
    EXPECT_LT(up.rcVisibleDesktop.bottom, 320 - 26) << "the panel takes room above the bar";

    // Word completion is switched the way the program does it.
    SIPINFO info = ReadSip();
    // The whole record is read, one flag is changed and all of it is written back, which keeps the
    // other flags and rectangles as they were.
    info.fdwFlags |= SIPF_DISABLECOMPLETION;
    ASSERT_TRUE(SHSipInfo(SPI_SETSIPINFO, 0, &info, 0));
    EXPECT_TRUE(ReadSip().fdwFlags & SIPF_DISABLECOMPLETION);
    info.fdwFlags &= ~SIPF_DISABLECOMPLETION;
    ASSERT_TRUE(SHSipInfo(SPI_SETSIPINFO, 0, &info, 0));
    EXPECT_FALSE(ReadSip().fdwFlags & SIPF_DISABLECOMPLETION);

    // A window that is left with the panel up finds it up again.
    SHACTIVATEINFO activation{};
    // This record carries the panel state from the deactivation to the next activation, so both
    // calls must get the same one.
    activation.cbSize = sizeof activation;
    RecordingWindow window;
    EXPECT_TRUE(SHHandleWMActivate(window.Handle(), WA_INACTIVE, 0, &activation, 0));
    // Lowered in between, so that the panel can only be up afterwards if the activation raised it.
    SHSipPreference(nullptr, SIP_FORCEDOWN);
    EXPECT_FALSE(ReadSip().fdwFlags & SIPF_ON);
    EXPECT_TRUE(SHHandleWMActivate(window.Handle(), WA_ACTIVE, 0, &activation, 0));
    EXPECT_TRUE(ReadSip().fdwFlags & SIPF_ON);

    // A dialog that asks for it lowers the panel.
    DialogRun run;
    run.init = [](HWND dialog) {
        // The panel is still up from the step before, which makes its being down afterwards the
        // work of this flag. Ending the dialog in init means its loop handles nothing.
        InitFullScreen(dialog, SHIDIF_SIPDOWN);
        EndDialog(dialog, 5);
    };
    EXPECT_EQ(5, run.Run());
    EXPECT_FALSE(ReadSip().fdwFlags & SIPF_ON);

    SHACTIVATEINFO tooSmall{};
    tooSmall.cbSize = 4;
    EXPECT_FALSE(SHHandleWMActivate(window.Handle(), WA_ACTIVE, 0, &tooSmall, 0));
    EXPECT_FALSE(SHHandleWMSettingChange(window.Handle(), 0, 0, &tooSmall));
    // The same call with a full-sized record succeeds, so the refusal above is due to the size
    // alone.
    EXPECT_TRUE(SHHandleWMSettingChange(window.Handle(), 0, 0, &activation));
    SIPINFO bad{};
    bad.cbSize = 8;
    EXPECT_FALSE(SHSipInfo(SPI_GETSIPINFO, 0, &bad, 0));
}

TEST(ShellDialogs, SmartphoneHasNoInputPanel)
{
    ProfileScope profile(L"Device.Edition=Smartphone");
    SIPINFO info{};
    info.cbSize = sizeof info;
    // The record is well formed, so it is the edition that makes the call fail.
    EXPECT_FALSE(SHSipInfo(SPI_GETSIPINFO, 0, &info, 0));
    EXPECT_FALSE(SHSipPreference(nullptr, SIP_UP));
}

TEST(ShellDialogs, NavigateBackStepsBehindTheOtherWindows)
{
    ProfileScope profile(L"");
    RecordingWindow other;
    // Created second and then activated, so it starts in front of the other window.
    RecordingWindow program;
    SetActiveWindow(program.Handle());
    SHNavigateBack();
    int programAt = -1, otherAt = -1, index = 0;
    // The walk goes from the front window to the back, so a larger index means farther behind.
    for (HWND hwnd = GetTopWindow(nullptr); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT), ++index) {
        if (hwnd == program.Handle())
            programAt = index;
        if (hwnd == other.Handle())
            otherAt = index;
    }
    EXPECT_GT(programAt, otherAt);
}

TEST(ShellDialogs, NavBarTextIsTheTitle)
{
    RecordingWindow window;
    EXPECT_TRUE(SHSetNavBarText(window.Handle(), L"June 2025"));
    wchar_t title[32] = L"";
    GetWindowTextW(window.Handle(), title, 32);
    EXPECT_STREQ(L"June 2025", title);
}

} // namespace
