#pragma once

#include <windows.h>

// The picture rows of the Preview page: the appointment and task preview
// backgrounds and the empty-list picture. Each option names one picture, kept
// converted in a folder of its own under "Images".

// The name a picture row shows: the file's name without folder and extension
// when the path names a file that exists (true), else "" (false). The name
// holds MAX_PATH characters.
bool PictureRowName(const wchar_t* path, wchar_t* name);

// Puts the picked picture into the folder (a path ending in a backslash) as
// "<its name>.bmp", fitted into the box, and leaves no other picture there.
// Writes into stored (MAX_PATH characters) the path the option takes: the
// converted copy, or the picked file itself when it already fits or cannot
// be converted. The copy is made before the folder is emptied, so that a
// picture picked from inside the folder is not lost.
void StorePictureInFolder(HWND window, const wchar_t* folder, const wchar_t* picked,
                          const SIZE& box, wchar_t* stored);
