#pragma once

#include <windows.h>

#include <map>
#include <vector>

// A key message as a window receives it.
struct KeyMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// What surrounds a desktop key press.
struct KeyContext {
    bool smartphone = false; // the device has a phone keypad and no touch screen
    bool textTarget = false; // the key goes to an edit control
    bool shift = false;
    bool ctrlOrAlt = false;
    wchar_t symbol = 0; // '*' or '#' when the desktop key types one, else 0
};

// The device's keys on a desktop keyboard. F1 and F2 are the soft keys,
// Escape is Back and F3 and F4 are Talk and End, as on the device already.
// Beyond those:
// - Enter is the action key: the device sends VK_F23 and then VK_RETURN (the
//   Enter of the numeric pad stays a plain Enter);
// - "*" and "#" are the star and hash keys, VK_F8 and VK_F9, and type their
//   character;
// - on a Smartphone the letters and the digits of the numeric pad are the
//   phone keypad's digits ("abc" is 2, "def" is 3, ...) except in an edit
//   control, where they type as on a keyboard.
class DesktopKeyMap {
public:
    // The device key messages that stand for one desktop key message, in
    // order: the first takes the place of the message, the others follow it.
    std::vector<KeyMessage> Map(const KeyMessage& key, const KeyContext& context);

private:
    // A key that went down as another key comes up as that key.
    std::map<WPARAM, WPARAM> m_down;
};

// The phone keypad digit of a letter, or 0.
wchar_t KeypadDigitOf(wchar_t letter);
