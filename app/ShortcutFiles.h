#pragma once

#include <windows.h>

// Shortcut files beside the executable, each starting the program with a
// verb: "<executable without extension>-<name>.lnk" holding
// #"<executable path>" <verb> <argument>, in the system's 8-bit code page.

// Writes the shortcuts of the views and of new appointments and tasks, but
// only when no options file was found at start-up (normally the first run).
// The executable's path is the running program's unless one is given.
void CreateViewShortcuts(bool optionsFileLoaded, const wchar_t* executablePath = nullptr);

// Writes one shortcut file; nothing when the base or the name is missing,
// the file cannot be created, or the executable's path has characters the
// code page cannot hold. True when the file was written.
bool WriteShortcutFile(const wchar_t* base, const wchar_t* name, const wchar_t* verb,
                       const wchar_t* argument, const wchar_t* executablePath = nullptr);
