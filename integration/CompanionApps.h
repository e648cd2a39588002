#pragma once

#include <windows.h>

// The outside programs the view launcher offers when they are installed: a
// note-taking application and the maker's password keeper. Each is looked
// for once; installing or removing one while the program runs is noticed at
// the next start.
class CompanionApps {
public:
    // The note taker's key holds a version above 2.0.65535.
    bool IsNotesAppInstalled();
    // Starts the note taker from the folder or program its key names.
    bool LaunchNotesApp();
    // The password keeper's key names an existing program, or the program
    // is found in the program-files folder of one of the first two storage
    // cards (its path is then written back into the key).
    bool FindPasswordKeeper();
    bool LaunchPasswordKeeper();
    const wchar_t* GetPasswordKeeperPath() const { return m_keeperPath; }

private:
    bool SearchStorageCards(HKEY key);

    bool m_notesChecked = false;
    bool m_notesInstalled = false;
    bool m_keeperChecked = false;
    bool m_keeperFound = false;
    wchar_t m_keeperPath[MAX_PATH] = {};
};

// The process's companion programs.
CompanionApps& GetCompanionApps();
bool IsNotesAppInstalled();
bool LaunchNotesApp();
bool FindPasswordKeeper();
bool LaunchPasswordKeeper();
