/*
 * Answers the modal picture dialog from a timer to check the path it returns, and checks that word
 * completion can be switched without lowering the input panel. ChooseWithAnswer sets the answer
 * and starts the timer before it calls the chooser, which blocks; the dialog's own message loop
 * then delivers the ticks to AnswerChooser.
 */
#include <gtest/gtest.h>

#include <aygshell.h>
#include <deviceprofile.h>

#include <string>

#include "core/PictureChooser.h"
#include "tests/support/TestSupport.h"

namespace {

using tarvel::test::TempDir;
using tarvel::test::WriteBytes;

// What the stand-in user does with the open dialog once it shows.
std::wstring g_typedPath;

bool g_answered = false;

// Asks again on every tick until the dialog has shown and been answered.
void CALLBACK AnswerChooser(HWND, UINT, UINT_PTR timer, DWORD)
{
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND dialog, LPARAM) -> BOOL {
            wchar_t name[16] = L"";
            GetClassNameW(dialog, name, 16);
            // #32770 is the system's window class for dialogs. TRUE goes on to the next window of
            // the thread.
            if (wcscmp(name, L"#32770") != 0 || !IsWindowVisible(dialog))
                return TRUE;
            if (g_typedPath.empty()) {
                // Posted, not sent, so the enumeration and the timer callback finish before the
                // dialog acts on the button.
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            } else {
                constexpr int kFileNameBox = 0x47C; // the dialog's file name field
                SetDlgItemTextW(dialog, kFileNameBox, g_typedPath.c_str());
                PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            }
            g_answered = true;
            return FALSE;
        },
        0);
    // SetTimer without a window picks its own id, so the one passed to the callback is needed to
    // stop it. A timer left running would answer the next dialog too.
    if (g_answered)
        KillTimer(nullptr, timer);
}

bool ChooseWithAnswer(const std::wstring& typed, wchar_t* path)
{
    g_typedPath = typed;
    g_answered = false;
    SetTimer(nullptr, 0, 200, AnswerChooser);
    return ChoosePictureFile(nullptr, path);
}

TEST(PictureChooser, CancelledOrChosen)
{
    // The old text shows that a cancelled dialog empties the buffer.
    wchar_t path[MAX_PATH] = L"left over";
    EXPECT_FALSE(ChooseWithAnswer(L"", path));
    EXPECT_STREQ(L"", path);

    TempDir dir;
    std::wstring picture = dir / L"holiday.jpg";
    ASSERT_TRUE(WriteBytes(picture, "jpeg"));
    EXPECT_TRUE(ChooseWithAnswer(picture, path));
    EXPECT_EQ(0, _wcsicmp(picture.c_str(), path)) << path;

    EXPECT_FALSE(ChoosePictureFile(nullptr, nullptr));
}

DWORD SipFlags()
{
    SIPINFO info = {};
    info.cbSize = sizeof(info);
    SHSipInfo(SPI_GETSIPINFO, 0, &info, 0);
    return info.fdwFlags;
}

TEST(PictureChooser, WordCompletionSwitchKeepsThePanelAsItIs)
{
    ASSERT_TRUE(LoadDeviceProfileFromText(L""));
    SIPINFO up = {};
    up.cbSize = sizeof(up);
    // Starts with the panel raised, so a switch that wrote the flags afresh instead of changing
    // one bit would lose SIPF_ON and be noticed.
    up.fdwFlags = SIPF_ON;
    ASSERT_TRUE(SHSipInfo(SPI_SETSIPINFO, 0, &up, 0));

    EXPECT_TRUE(SetSipWordCompletion(false));
    EXPECT_TRUE(SipFlags() & SIPF_DISABLECOMPLETION);
    EXPECT_TRUE(SipFlags() & SIPF_ON);
    EXPECT_TRUE(SetSipWordCompletion(true));
    EXPECT_FALSE(SipFlags() & SIPF_DISABLECOMPLETION);
    EXPECT_TRUE(SipFlags() & SIPF_ON);

    up.fdwFlags = 0;
    SHSipInfo(SPI_SETSIPINFO, 0, &up, 0);

    // A Smartphone has no input panel to ask.
    ASSERT_TRUE(LoadDeviceProfileFromText(L"Device.Edition=Smartphone\n"));
    EXPECT_FALSE(SetSipWordCompletion(false));
    ASSERT_TRUE(LoadDeviceProfileFromText(L""));
}

} // namespace
