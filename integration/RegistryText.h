#pragma once

#include <windows.h>

// Text values of the registry, as the shell and the add-ins keep them.

// Reads a REG_SZ value of at most size - 1 characters, terminated; false when
// it is missing, of another type or too long.
bool ReadRegText(HKEY key, const wchar_t* name, wchar_t* text, int size);
// Writes a REG_SZ value with its terminator.
bool WriteRegText(HKEY key, const wchar_t* name, const wchar_t* text);
