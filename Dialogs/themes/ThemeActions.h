#pragma once

#include <windows.h>

#include "core/CFolderFileList.h"

// The folders of "Themes", without the desktop's "." and ".." entries that
// the device's file system never lists.
class ThemeFolderList : public CSubfolderList {
public:
    bool Filter(const WIN32_FIND_DATAW& entry) override;
};

// Applying a theme, going back to the program's own look and keeping the
// backup theme "My Backup". Each asks the user first where it says so; the
// owner window only carries the message boxes.

// What the theme actions ask of the application, which owns the colour
// scheme and writes the backup theme; it sets them at start-up. An action
// whose service is not set does that part of its work not at all.
struct ThemeServices {
    // Loads a colours file into the scheme; 0 when it was not loaded.
    int (*applyColorSchemeFile)(const wchar_t* path) = nullptr;
    // Saves the colours and the user's pictures as the backup theme.
    int (*saveThemeBackup)() = nullptr;
};
void SetThemeServices(const ThemeServices& services);

// Whether the theme folder is the backup theme's folder.
bool IsBackupThemeFolder(const wchar_t* folderPath);
enum class ThemeApplyResult {
    Declined,  // the user said no: nothing changed
    NotLoaded, // the colours could not be loaded
    Applied,
};
// After asking: writes a backup unless the theme is the backup, loads the
// theme's colours and takes over its pictures.
ThemeApplyResult ApplyThemeFolder(HWND owner, const wchar_t* folderPath, const wchar_t* name);
// After asking: writes a backup, returns every colour to its default and
// forgets the theme and its pictures. True when the user agreed.
bool RestoreDefaultLook(HWND owner);
// Deletes the backup theme with everything in it; the pictures in use that
// were in it are kept in their picture folders.
void DeleteThemeBackup();
// Replaces the backup theme with the look in use.
void RenewThemeBackup();
