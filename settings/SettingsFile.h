#pragma once

#include "core/FileHelpers.h"

#include <windows.h>

class CSettingsStore;

// The program's key and value files: UTF-16 little-endian with the byte-order
// mark FF FE, one "key=value" per line. Lines are written ended by CR LF and
// read ended by LF or CR LF; a line break inside a value is stored as "||".
// The options, the colours, themes, palettes, category colours, templates and
// the downloaded version record all go through these routines.

// Receives one pair; returns nonzero to go on, 0 to stop.
using SettingsPairCallback = BOOL (*)(const wchar_t* key, const wchar_t* value, void* user);

// The number of pairs handed to the callback; -1 when the file is missing,
// cannot be opened or lacks the byte-order mark; 0 for a file of fewer than 4
// bytes or one that cannot be read whole.
int ReadSettingsFile(const wchar_t* path, SettingsPairCallback callback, void* user);

// Parses a text in memory; each pair's key and value are trimmed copies. The
// number of pairs, or -1 for a null or empty text.
int ParseSettingsText(const wchar_t* text, int lengthBytes, SettingsPairCallback callback,
                      void* user);

// Writes the store's header lines and items into a temporary file beside the
// path, which then replaces the file; on any failure the old file stays as it
// was and the result is false.
bool WriteSettingsFile(const CSettingsStore* store, const wchar_t* path,
                       HeldFile held = HeldFile::WaitAMoment);

// Whether a file is there and holds bytes, and yet its reading gave nothing
// (the reader's -1 or 0, or no line that was taken): what it held is still
// the user's, and must be kept before the first write over it.
bool SettingsFileIsDamaged(const wchar_t* path, int readResult);
// Keeps the file beside itself as "<path>.damaged" (over an older copy) and
// logs it; false when the copy could not be made.
bool KeepDamagedSettingsFile(const wchar_t* path);

// Reads a number as the file stores it: decimal, written signed, so a value
// of 2^31 or more comes back as a negative number and wraps to its 32 bits.
bool ParseSettingNumber(const wchar_t* text, DWORD* value);
