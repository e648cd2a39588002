#pragma once

#include <windows.h>

// Phone-keypad type-ahead of the program's lists: a key selects the next
// entry whose name begins with one of the key's letters, folded to its base
// letter, and the App.RevKey filter for keypads that report letters on the
// key's release.

// With App.RevKey on, the release of a key other than the last one pressed
// comes back as a press (true, *message WM_KEYDOWN). A press is remembered
// in *lastKey; every other message passes unchanged. Only keys that type a
// character go through the filter, so that the arrows, the soft keys and
// Back keep their own presses and releases.
bool TranslateRevKey(UINT* lastKey, UINT* message, UINT incoming, WPARAM key);

// The letters the key stands for on the device's keypad (its letter group
// and its digit, or the key's character alone), upper case; with a
// Smartphone's landscape keyboard F8 and F9 are "*" and "#". 0 for keys
// that type nothing: Back, the shift keys, Caps Lock and the arrows.
int TypeAheadLetters(UINT key, wchar_t* letters, int size);
// The name's first character, folded to its base letter and upper-cased,
// is one of the letters.
bool NameMatchesLetters(const wchar_t* name, const wchar_t* letters);
// The row to select among the rows that match, in list order: the match
// after the selected row when that is a match other than the last, else the
// first match; -1 without matches.
int NextTypeAheadRow(const int* matchRows, int count, int selectedRow);
