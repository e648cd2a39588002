#pragma once

#include <windows.h>

// Taking the place of the device's own Calendar, Contacts and Tasks for the
// shell: its application associations, the Today screen's two keys and, on
// one handset family, two application buttons. Every change keeps a backup
// of what it replaces and can be undone.

// Kinds of link, as bits.
enum DefaultLinkKind : int {
    kLinkContacts = 1,
    kLinkCalendar = 2,
    kLinkTasks = 4,
};

// True when the association of the kind still starts the platform's own
// program. Otherwise false, and *own is 1 when it already starts this one.
bool QueryDefaultAppLink(int kind, int* own);
// Points the associations of the kinds (and the handset's button) at this
// program with its "goto" verb, or (replace false) restores them.
void ReplaceDefaultAppLinks(bool replace, int kinds);
// The same for the Today screen's two keys.
void ReplaceTodayKeys(bool replace);
bool ReplaceTodayKey(bool replace, const wchar_t* keyPath);
// Which PIM program a shell value starts: 0 calendar, 1 contacts, 2 tasks,
// -1 none or unreadable.
int ClassifyPimLink(HKEY key, const wchar_t* valueName);
bool CopyRegValue(HKEY key, const wchar_t* from, const wchar_t* to);
// The handset family whose application buttons are taken over as well.
bool IsButtonRemapHandset();
// Makes the shell and the button handler read the changed values.
void NotifyAppButtonChange();
