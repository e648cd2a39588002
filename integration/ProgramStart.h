#pragma once

#include <windows.h>

// Starts a program of the device and lets it run on its own: the process
// handles are closed at once. commandLine may be null; it is the program's
// argument text, as the device hands it over.
bool StartProgram(const wchar_t* program, wchar_t* commandLine);
