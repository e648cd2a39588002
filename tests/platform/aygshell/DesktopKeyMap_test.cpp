/*
 * Checks how desktop key messages are turned into device key messages, without any window.
 * Describe writes the resulting list as one string, so an expectation fixes the messages and their
 * order together, with keys as decimal codes. The map keeps state between calls: a key's release
 * follows what its press became. The table therefore takes a new map for each row, while the
 * second test shares one on purpose.
 */
#include "platform/aygshell/DesktopKeyMap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each entry ends in a blank, so the expected strings do too: a press of A that passes unchanged
// gives "down:65 ".
std::string Describe(const std::vector<KeyMessage>& keys)
{
    std::string text;
    for (const KeyMessage& key : keys) {
        text += key.message == WM_KEYDOWN ? "down:" : key.message == WM_KEYUP ? "up:" : "char:";
        text += std::to_string(key.wParam) + " ";
    }
    return text;
}

KeyMessage Down(WPARAM vk, LPARAM flags = 1)
{
    return {WM_KEYDOWN, vk, flags};
}

KeyMessage Up(WPARAM vk, LPARAM flags = 1)
{
    // Windows sets bits 30 and 31 in a real WM_KEYUP, for a key that was down and is now being
    // released.
    return {WM_KEYUP, vk, flags | (1 << 30) | (1u << 31)};
}

TEST(DesktopKeyMap, DeviceKeysOfTheDesktopKeyboard)
{
    KeyContext pocketPc;
    KeyContext smartphone;
    smartphone.smartphone = true;
    KeyContext smartphoneEdit = smartphone;
    smartphoneEdit.textTarget = true;
    KeyContext star = pocketPc;
    star.symbol = L'*';
    KeyContext hash = smartphone;
    hash.symbol = L'#';
    KeyContext shifted = smartphone;
    shifted.shift = true;
    KeyContext control = smartphone;
    control.ctrlOrAlt = true;

    // Return shows the order: 134 comes before 13 on the press and after it on the release. Bit 24
    // marks the keypad's Enter, which gets no 134. On a Smartphone A becomes 50, the digit 2,
    // unless a text target, shift or a control combination keeps the letter. A symbol in the
    // context outweighs the key code: '3' with L'#' gives 120 and character 35.
    struct Case {
        const char* what;
        KeyMessage key;
        KeyContext context;
        std::string expected;
    } cases[] = {
        {"soft keys, Back, Talk and End stay", Down(VK_F1), pocketPc, "down:112 "},
        {"", Down(VK_ESCAPE), smartphone, "down:27 "},
        {"", Down(VK_F3), pocketPc, "down:114 "},
        {"Enter is the action key", Down(VK_RETURN), pocketPc, "down:134 down:13 "},
        {"", Up(VK_RETURN), pocketPc, "up:13 up:134 "},
        {"the keypad's Enter stays plain", Down(VK_RETURN, 1 | (1 << 24)), pocketPc, "down:13 "},
        {"star", Down(VK_MULTIPLY), star, "down:119 char:42 "},
        {"hash", Down('3'), hash, "down:120 char:35 "},
        {"letters on a Pocket PC stay", Down('A'), pocketPc, "down:65 "},
        {"Smartphone keypad", Down('A'), smartphone, "down:50 "},
        {"", Down('S'), smartphone, "down:55 "},
        {"", Down('Z'), smartphone, "down:57 "},
        {"", Down(VK_NUMPAD5), smartphone, "down:53 "},
        {"digits stay digits", Down('7'), smartphone, "down:55 "},
        {"edits type letters", Down('A'), smartphoneEdit, "down:65 "},
        {"shifted letters stay", Down('A'), shifted, "down:65 "},
        {"control combinations stay", Down('C'), control, "down:67 "},
        {"arrows stay", Down(VK_UP), smartphone, "down:38 "},
    };
    for (const Case& c : cases) {
        // With a new map the row for Return's release has no press before it, so its translation
        // must work without one.
        DesktopKeyMap map;
        EXPECT_EQ(c.expected, Describe(map.Map(c.key, c.context))) << c.what;
    }
}

TEST(DesktopKeyMap, KeyComesUpAsTheKeyItWentDownAs)
{
    DesktopKeyMap map;
    KeyContext smartphone;
    smartphone.smartphone = true;
    EXPECT_EQ("down:52 ", Describe(map.Map(Down('G'), smartphone)));
    // The release arrives while the focus is already in an edit control.
    KeyContext edit = smartphone;
    edit.textTarget = true;
    // By the edit context alone the letter would pass as 71. The remembered press wins and gives
    // 52, since a window that saw 4 go down must see 4 come up. The entry is then gone, so a
    // second release follows the context.
    EXPECT_EQ("up:52 ", Describe(map.Map(Up('G'), edit)));
    EXPECT_EQ("up:71 ", Describe(map.Map(Up('G'), edit))) << "remembered once";

    KeyContext star;
    star.symbol = L'*';
    EXPECT_EQ("down:119 char:42 ", Describe(map.Map(Down('8'), star)));
    // The context no longer carries the star, yet the release is still 119, and no character goes
    // with it.
    EXPECT_EQ("up:119 ", Describe(map.Map(Up('8'), KeyContext{})));
}

TEST(DesktopKeyMap, KeypadLetters)
{
    // Either case is accepted, by the usual lettering: abc is 2, pqrs is 7, tuv is 8 and wxyz is
    // 9. Anything but a letter gives 0.
    EXPECT_EQ(L'2', KeypadDigitOf(L'c'));
    EXPECT_EQ(L'7', KeypadDigitOf(L'Q'));
    EXPECT_EQ(L'8', KeypadDigitOf(L'v'));
    EXPECT_EQ(L'9', KeypadDigitOf(L'W'));
    EXPECT_EQ(0, KeypadDigitOf(L'1'));
}

} // namespace
