/*
 * Raises real message boxes under three device profiles and checks that each one fits the screen
 * with its text and its answers. A box blocks the thread that shows it, so ShowAndCheck raises it
 * on a second thread while the test thread finds it with FindBox, measures it with CheckBox and
 * dismisses it. A problem comes back as a text, empty when the box passes. The device profile is
 * shared state: SetUp loads the parameter's text before the boxes are shown and TearDown replaces
 * it afterwards.
 */
#include <gtest/gtest.h>

#include "tests/platform/RectAssert.h"

#include <devicecompat.h>
#include <deviceprofile.h>

#include <functional>
#include <string>
#include <thread>

#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/LanguageModule.h"
#include "pim/PimPrompt.h"

namespace {

// The id of the text control in a standard message box: -1 held in a WORD.
constexpr WORD kTextId = 0xFFFF;
constexpr WORD kSoftKeysId = 0x0441;

// Every message box the program shows, as its own calls show it: the text
// and caption ids (0: the product name) and the flags.
struct ProgramBox {
    const char* where;
    UINT textId;
    UINT secondTextId; // ResMessageBox2, else 0
    UINT captionId;
    UINT flags;
};

const ProgramBox kProgramBoxes[] = {
    {"damaged store", 5024, 0, 0, MB_OK | MB_ICONEXCLAMATION},
    {"unknown item", 18005, 0, 391, MB_OK | MB_ICONEXCLAMATION},
    {"default links", 18000, 0, 437, MB_YESNO | MB_ICONQUESTION},
    {"default links taken", 18001, 0, 18002, MB_ICONASTERISK},
    {"open occurrence", 5001, 0, 811, MB_YESNOCANCEL | MB_ICONQUESTION},
    {"changed exceptions", 5000, 0, 1002, MB_OKCANCEL | MB_ICONINFORMATION},
    {"send meeting", 5004, 0, 1002, MB_YESNO | MB_ICONINFORMATION},
    {"delete series", 5007, 0, 0, MB_YESNOCANCEL | MB_ICONQUESTION},
    {"delete appointment", 5008, 0, 0, MB_YESNO | MB_ICONQUESTION},
    {"delete task", 5009, 0, 0, MB_YESNO | MB_ICONQUESTION},
    {"delete contact", 5010, 0, 0, MB_YESNO | MB_ICONQUESTION},
    {"complete all tasks", 5012, 0, 0, MB_YESNO | MB_ICONQUESTION},
    {"store error", 5016, 0, 0, MB_OK | MB_ICONINFORMATION},
    {"item created", 4706, 0, 0, MB_ICONINFORMATION},
    {"revert options", 900, 0, 0, MB_YESNO | MB_ICONQUESTION},
    {"text too long", 807, 0, 724, MB_ICONEXCLAMATION},
    {"palette", 22021, 0, 0, MB_ICONINFORMATION},
    {"reset colours", 461, 463, 0, MB_YESNO | MB_ICONQUESTION},
    {"category in use", 4000, 0, 724, MB_ICONHAND},
    {"about icons", 857, 0, 0, MB_ICONINFORMATION},
    {"about themes", 22006, 0, 0, MB_OK | MB_ICONINFORMATION},
    {"theme applied", 22009, 0, 0, MB_OK | MB_ICONINFORMATION},
    {"restore theme", 22010, 0, 0, MB_YESNO | MB_ICONQUESTION},
    {"language later", 2413, 0, 0, MB_OK | MB_ICONINFORMATION},
    {"no update record", 19009, 0, 0, MB_OK | MB_ICONINFORMATION},
    {"nothing offered", 19001, 0, 0, MB_OK | MB_ICONINFORMATION},
    {"latest version", 19008, 0, 0, MB_OK | MB_ICONINFORMATION},
    {"new major version", 19006, 0, 0, MB_OKCANCEL | MB_ICONINFORMATION},
    {"download starts", 19007, 0, 0, MB_OKCANCEL | MB_ICONINFORMATION},
    {"install now", 19012, 0, 0, MB_YESNO | MB_ICONASTERISK},
    {"download failed", 19013, 0, 0, MB_OK | MB_ICONEXCLAMATION},
    {"package rejected", 19015, 0, 0, MB_OK | MB_ICONEXCLAMATION},
};

// The boxes whose texts are not in the string table: the password keeper's
// offer (the longest) and the phone's question.
constexpr wchar_t kOfferText[] =
    L"Keep Your Information to Yourself.\n\nSecurely organize your passwords, bank account "
    L"details, personal, business information and so much more.\n\nWould you like to try Safrel "
    L"Pro?";
constexpr wchar_t kCallText[] = L"Call John Smith at (555) 010-1077?";

HWND FindBox(DWORD thread)
{
    // Stays null when no window matches, which tells the caller to try again.
    HWND found = nullptr;
    EnumThreadWindows(
        thread,
        [](HWND hwnd, LPARAM param) {
            // Eight characters of caption are enough, because only a length above zero matters.
            wchar_t name[16] = L"", caption[8] = L"";
            GetClassNameW(hwnd, name, 16);
            // #32770 is the system's class for dialogs, message boxes included. Asking also for a
            // visible window with a caption passes over other windows of the thread and a box that
            // is not up yet.
            if (IsWindowVisible(hwnd) && lstrcmpW(name, L"#32770") == 0 &&
                GetWindowTextW(hwnd, caption, 8) > 0) {
                *reinterpret_cast<HWND*>(param) = hwnd;
                // FALSE ends the enumeration, so the first match is the one returned.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// What is wrong with the box as shown, or an empty text: it lies on the work
// area, its whole text shows (or scrolls, on a Smartphone), and every answer
// is on the screen.
std::string CheckBox(HWND box, bool softKeys)
{
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const RECT outer = WindowRectOf(box);
    if (!Inside(outer, work))
        return "off the work area";
    HWND text = GetDlgItem(box, kTextId);
    if (!text || !Inside(WindowRectOf(text), outer))
        return "text outside the box";
    // On a Smartphone the text may scroll, so its height is not measured. The answers are labels
    // in one soft key control instead of buttons; an empty text or a leading tab means the first
    // label is missing.
    if (softKeys) {
        wchar_t keys[64] = L"";
        GetDlgItemTextW(box, kSoftKeysId, keys, 64);
        if (!Inside(WindowRectOf(GetDlgItem(box, kSoftKeysId)), outer) || keys[0] == L'\t' ||
            !keys[0])
            return "no soft keys";
        return {};
    }
    wchar_t content[1024] = L"";
    GetWindowTextW(text, content, 1024);
    // The width is fixed to that of the text control and the height starts at 0; DT_CALCRECT with
    // DT_WORDBREAK then lets only the bottom grow. With a control 200 wide and 60 high, a text
    // that wraps to a height of 70 gives needed.bottom 70, which is more than 60: "text cut".
    RECT needed{0, 0, WindowRectOf(text).right - WindowRectOf(text).left, 0};
    HDC dc = GetDC(text);
    // A fresh DC holds the system font, so the control's own font has to be selected or the lines
    // would wrap and add up differently from what is on the screen.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(text, WM_GETFONT, 0, 0)));
    // DT_NOPREFIX measures an ampersand as a character, not as a mark for underlining.
    DrawTextW(dc, content, -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(text, dc);
    if (needed.bottom > WindowRectOf(text).bottom - WindowRectOf(text).top)
        return "text cut";
    int buttons = 0;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = L"";
        GetClassNameW(child, name, 16);
        // Window class names are not case-sensitive, hence lstrcmpiW.
        if (lstrcmpiW(name, L"Button") != 0)
            continue;
        ++buttons;
        if (!IsWindowVisible(child) || !Inside(WindowRectOf(child), outer))
            return "a button off the box";
    }
    // A box without a single button passes the loop untouched, so the count has to catch it.
    return buttons ? std::string() : "no buttons";
}

// Shows the box on a thread of its own, checks it and answers it.
std::string ShowAndCheck(const std::function<void()>& show, bool softKeys)
{
    // This text remains the result if the box never appears.
    std::string problem = "not shown";
    DWORD thread = 0;
    std::thread shower([&] {
        // The id must be set before show(), which does not return until the box is answered; the
        // other thread needs it to find the box.
        thread = GetCurrentThreadId();
        show();
    });
    while (!thread)
        Sleep(5);
    HWND box = nullptr;
    // Looks up to 400 times, 25 ms apart, so for about ten seconds; the assignment in the
    // condition ends the loop as soon as a box is found.
    for (int i = 0; i < 400 && !(box = FindBox(thread)); ++i)
        Sleep(25);
    if (box) {
        problem = CheckBox(box, softKeys);
        // Back answers every box the program shows.
        PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    }
    // The thread works on locals of this function by reference, so it has to end before they go
    // away.
    shower.join();
    return problem;
}

class MessageBoxes : public testing::TestWithParam<const wchar_t*> {
protected:
    void SetUp() override
    {
        // Loaded once and kept for the following parameters; 0x409 is US English.
        if (!GetLanguageModuleHandle())
            SetLanguageModuleHandle(LoadLanguageModule(0x409));
        // A failed assertion here keeps the test body from running under the wrong profile.
        ASSERT_TRUE(LoadDeviceProfileFromText(GetParam()));
    }
    void TearDown() override { LoadDeviceProfileFromText(L""); }
    bool SoftKeys() const { return GetDeviceProfile().IsSmartphone(); }
};

TEST_P(MessageBoxes, EveryBoxOfTheProgramLiesOnTheScreenWithAllItsAnswers)
{
    for (const ProgramBox& box : kProgramBoxes) {
        // Stops the whole test at a text id that is not in the string table, before a box is
        // raised for it.
        ASSERT_NE(nullptr, GetResString(box.textId)) << box.where;
        const std::string problem = ShowAndCheck(
            [&] {
                // The order of the checks decides the call. A second text id goes to
                // ResMessageBox2, ids from 5000 to 5023 have their text loaded here for
                // PimMessageBox, and the rest go to ResMessageBox; 5024 is therefore among the
                // rest.
                if (box.secondTextId)
                    ResMessageBox2(nullptr, box.textId, box.secondTextId, box.captionId, box.flags);
                else if (box.textId >= 5000 && box.textId < 5024)
                    PimMessageBox(nullptr, GetResString(box.textId), GetProductName(), box.flags);
                else
                    ResMessageBox(nullptr, box.textId, box.captionId, box.flags);
            },
            SoftKeys());
        // EXPECT, not ASSERT: one bad box is reported by its name and the remaining ones are still
        // shown.
        EXPECT_EQ("", problem) << box.where;
    }
    EXPECT_EQ("", ShowAndCheck(
                      [] {
                          AppMessageBox(nullptr, kOfferText, L"Try Safrel Pro!",
                                        MB_YESNO | MB_ICONQUESTION);
                      },
                      SoftKeys()))
        << "password keeper offer";
    // Calls MessageBoxW itself instead of one of the program's helpers, and has to meet the same
    // checks.
    EXPECT_EQ("", ShowAndCheck(
                      [] {
                          MessageBoxW(nullptr, kCallText, L"Phone",
                                      MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND);
                      },
                      SoftKeys()))
        << "phone call";
}

// One run for each text: 240x320, a Smartphone of 176x220, and 480x640 at 192 DPI, where the
// pixels double but the room for text does not.
INSTANTIATE_TEST_SUITE_P(
    Editions, MessageBoxes,
    testing::Values(L"Device.ScreenWidth=240\nDevice.ScreenHeight=320",
                    L"Device.Edition=Smartphone\nDevice.ScreenWidth=176\nDevice.ScreenHeight=220",
                    L"Device.ScreenWidth=480\nDevice.ScreenHeight=640\nDevice.DPI=192"));

} // namespace
