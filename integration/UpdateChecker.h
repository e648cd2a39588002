#pragma once

#include <windows.h>

class CVersionInfo;
class VersionChannel;

// The name of the downloaded update package in the Updates folder.
constexpr wchar_t kUpdatePackageName[] = L"TarvelUpdate.cab";
// Where the maker's web server publishes the version record.
constexpr wchar_t kVersionRecordPath[] = L"/tarvel/versioninfo.txt";

// The maker's web server: the text value "UpdateServer" of the program's key
// "Software\Corvane\Tarvel" (HKEY_CURRENT_USER) when set, else the maker's
// own address. It may carry its scheme ("https://host"); without one,
// "https://" is meant.
void GetUpdateServer(wchar_t* server, int size);
// An address on that server: the server followed by the path.
void FormatUpdateServerUrl(const wchar_t* path, wchar_t* url, int size);
// Room for an update key of up to 8192 bits in PEM.
constexpr int kMaxUpdateKeyChars = 2048;
// The key update packages must be signed with: the text value "UpdateKey"
// of the program's key when set (PEM, or the base64 of a DER
// SubjectPublicKeyInfo), else the program's own.
void GetUpdatePublicKey(wchar_t* key, int size);

// One check for a newer build (asking first unless silent); true when one
// was found. Records the outcome in App.UpdatesAvailable and the time in
// App.UpdatesCheckLastDate.
bool CheckForUpdates(HWND owner, CVersionInfo* info, bool silent);
// Shows the channel's version and, when the user wants it, reads the
// package's signature and starts the package's download; true when the
// download started. A start that fails is reported.
bool OfferUpdate(HWND owner, VersionChannel* channel);
// The application's lock, which the scheduled check takes by trying so that
// at most one check runs at a time. The application sets it at start-up;
// without it no check is scheduled.
void SetUpdateCheckLock(CRITICAL_SECTION* lock);
// Starts the silent check on a thread of its own when one is due and none
// is under way; true when it started one. Called on the UI thread before
// every pop-up menu, so it never waits. The thread posts its outcome to the
// main window (WM_UPDATE_CHECKED) and writes no option itself.
bool ScheduleUpdateCheck();
// The main window's answer to WM_UPDATE_CHECKED: records the scheduled
// check's outcome in App.UpdatesAvailable and App.UpdatesCheckLastDate.
void OnUpdateChecked(WPARAM outcome);
// Deletes an update package left from an earlier download; nothing when
// there is none.
void DeleteUpdateCab();
// The About dialog's status line while a download runs (kind 0: that a
// download runs; any other: the bytes received so far); false, with an empty
// text, when none runs.
bool GetAboutStatusText(int kind, wchar_t* text, int size);
