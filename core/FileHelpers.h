#pragma once

#include <windows.h>

// Small file services: test, name, find and delete files. Paths are the
// device's, with "\" as the separator.

bool FileExists(const wchar_t* path);
// Whether the text after the path's last "." is the extension, ignoring case.
bool HasFileExtension(const wchar_t* path, const wchar_t* extension);
// The part after the last "\" (the whole path without one), cut at its last
// "." when asked; out holds MAX_PATH characters.
bool ExtractFileName(const wchar_t* path, wchar_t* out, bool dropExtension);
// The first of folder\name.bmp, .jpg and .gif that exists, copied into out
// when one is given; the name is cut at its last "." first when asked.
bool FindPictureFile(const wchar_t* folder, const wchar_t* name, wchar_t* out, int outSize,
                     bool dropExtension);
// Deletes the file, or the folder with everything in it, silently.
bool ShellDeleteFile(const wchar_t* path);
// Puts the written temporary file in place of the file, through to the disk.
// Another program that reads the file (a backup, a viewer, a second start of
// this one) holds it open for a moment, and an open file cannot be replaced:
// the replace waits that moment out, up to about two seconds, rather than
// keep the old file. A caller that tries again later on a timer asks for one
// try, so that no try holds its thread. False with the last error when it
// did not go through.
enum class HeldFile { WaitAMoment, TryOnce };
bool ReplaceFileWhenFree(const wchar_t* temporary, const wchar_t* path,
                         HeldFile held = HeldFile::WaitAMoment);
