#pragma once

#include <windows.h>

// The phone keypad's star and pound keys as the views read them: the key
// the device sends for them (F8, F9), or any key that the keypad map reads
// as that character.
bool IsStarKey(UINT virtualKey);
bool IsPoundKey(UINT virtualKey);
