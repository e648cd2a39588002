#pragma once

#include <windows.h>

constexpr UINT kPictureChooserTitleId = 803;
constexpr UINT kPictureFilterLabelId = 823;

// Lets the user pick a ".bmp", ".jpg" or ".gif" file with the shell's picture
// chooser, or with the standard open dialog when the chooser can't run. The
// path (MAX_PATH characters) is empty unless a file was chosen.
bool ChoosePictureFile(HWND owner, wchar_t* path);
// Turns the input panel's word completion on or off; what the shell answers.
BOOL SetSipWordCompletion(bool on);
