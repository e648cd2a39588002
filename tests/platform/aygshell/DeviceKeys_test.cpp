/*
 * Posts desktop keys to real windows under different device profiles and checks what arrives once
 * the messages have been pumped. The first test compares the recorded key and character messages
 * with a table, the second reads the text an edit control ended up with.
 */
#include <aygshell.h>
#include <devicecompat.h>

#include <gtest/gtest.h>

#include "tests/platform/aygshell/ShellTestSupport.h"

#include <string>

namespace {

using tarvel::test::PostKey;
using tarvel::test::ProfileScope;
using tarvel::test::Pump;
using tarvel::test::RecordingWindow;

// "down:key" and "char:c" of what the window received, in order.
std::string Keys(const RecordingWindow& window)
{
    std::string text;
    // The kinds are listed one after the other: key-downs first, then characters, each in order of
    // arrival. The string does not show how the two were interleaved.
    for (UINT kind : {WM_KEYDOWN, WM_CHAR}) {
        for (const MSG& msg : window.Received(kind)) {
            text += kind == WM_KEYDOWN
                        ? "down:" + std::to_string(msg.wParam) + " "
                        : "char:" + std::string(1, static_cast<char>(msg.wParam)) + " ";
        }
    }
    return text;
}

TEST(DeviceKeys, DesktopKeysReachWindowsAsDeviceKeys)
{
    ASSERT_TRUE(SHInitExtraControls());
    struct Case {
        const wchar_t* profile;
        UINT key;
        bool extended;
        const char* expected;
    } cases[] = {
        {L"", VK_RETURN, false, "down:134 down:13 char:\r "},
        {L"", VK_RETURN, true, "down:13 char:\r "},
        {L"", VK_MULTIPLY, false, "down:119 char:* "},
        {L"", 'D', false, "down:68 char:d "},
        {L"Device.Edition=Smartphone", 'D', false, "down:51 char:3 "},
        {L"Device.Edition=Smartphone", VK_NUMPAD0, false, "down:48 char:0 "},
    };
    for (const Case& c : cases) {
        // Profile and window last for one round, so every row starts with its own edition and an
        // empty record.
        ProfileScope profile(c.profile);
        RecordingWindow window;
        PostKey(window.Handle(), c.key, c.extended);
        Pump();
        EXPECT_EQ(c.expected, Keys(window)) << c.key;
    }
}

TEST(DeviceKeys, SmartphoneEditTypesLetters)
{
    ASSERT_TRUE(SHInitExtraControls());
    ProfileScope profile(L"Device.Edition=Smartphone");
    RecordingWindow window;
    HWND edit = CreateWindowExW(0, L"CAPEDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20,
                                window.Handle(), nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, edit);
    // The keys go to the edit control itself, not to its parent. As keypad digits D and E would
    // both give 3, so "De" shows that letters were typed, with the control's own capital at the
    // front.
    PostKey(edit, 'D');
    PostKey(edit, 'E');
    Pump();
    wchar_t text[8] = L"";
    GetWindowTextW(edit, text, 8);
    EXPECT_STREQ(L"De", text);
}

} // namespace
