#pragma once

// The parts of the device's message box: its answers, its template and its
// layout on either edition.

#include "DialogTemplate.h"

#include <windows.h>

#include <bitset>
#include <string>
#include <vector>

// The desktop's ids for the text and the icon; the buttons carry the ids the
// box returns.
inline constexpr WORD kBoxTextId = 0xFFFF;
inline constexpr WORD kBoxIconId = 0x0440;
// On a Smartphone: the strip of the two soft keys, its text the two keys'
// texts with a tab between them.
inline constexpr WORD kBoxSoftKeysId = 0x0441;

struct BoxAnswer {
    int id;
    const wchar_t* text; // with the mnemonic's "&"
};

struct MessageBoxState {
    const wchar_t* text = L"";
    const wchar_t* caption = L"";
    UINT type = 0;
    std::vector<BoxAnswer> answers;
    HICON icon = nullptr;
    // A Smartphone's box: the screen's width and height, answered with the
    // soft keys, its text scrolled by Up and Down.
    bool softKeys = false;
    int scroll = 0; // pixels of the text above the box's top
    int textHeight = 0;
    int lineHeight = 0;
    // Soft keys pressed while the box was up: a key answers when it comes up.
    std::bitset<256> pressed;
};

std::vector<BoxAnswer> AnswersOf(UINT type);
// What Back answers: Cancel where there is one, No for a question of Yes and
// No, the only answer of a box with one; 0 when Back does not answer.
int BackAnswer(const MessageBoxState& box);
int DefaultAnswer(const MessageBoxState& box);
bool HasAnswer(const MessageBoxState& box, int id);
// The texts of the soft keys: the first answer on the left, the second on
// the right, or "Menu" on the right when there are three.
std::wstring LeftSoftKey(const MessageBoxState& box);
std::wstring RightSoftKey(const MessageBoxState& box);

DialogTemplate BoxTemplate(const MessageBoxState& box);
// Places the box and its parts within the work area.
void LayOutBox(HWND hwnd, MessageBoxState& box);
