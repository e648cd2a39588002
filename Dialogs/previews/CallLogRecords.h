#pragma once

#include <windows.h>

#include <phone.h>

#include "HTML Preview Control/PreviewRecords.h"

#include <string>
#include <vector>

// How one call of the phone's call log becomes a row of a contact's call
// log, and the export page of those rows. No window and no phone needed.

// What every row takes from the language module and the locale, read once per load.
struct CallLogTexts {
    std::wstring notConnected; // status of an outgoing call that did not connect
    std::wstring missed;       // status of a missed incoming call
    std::wstring incoming;     // type texts
    std::wstring outgoing;
    std::wstring dateSeparator = L"/";
    std::wstring timeSeparator = L":";
    bool dayFirst = false;
    int iconSize = 16;

    static CallLogTexts FromLocale();
};

// Seconds spent on incoming and outgoing calls.
struct CallLogTotals {
    LONGLONG incoming = 0;
    LONGLONG outgoing = 0;
};

// The row of one call; its duration is added to the total of its direction
// (missed calls count in neither).
CallLogEntry MakeCallLogEntry(const CALLLOGENTRY& record, const CallLogTexts& texts,
                              CallLogTotals& totals);
// "%02d:%02d:%02d" of hours, minutes and seconds; a negative count is 0.
void FormatCallDuration(LONGLONG seconds, wchar_t* out, int size);
// Whether a call-log name is the contact's file-as name, ignoring case.
bool IsCallFromContact(const wchar_t* callName, const wchar_t* fileAs);

// The export page: a summary and a table that sorts itself by the column
// whose header is clicked, dates by the locale's order.
std::wstring BuildCallLogExportPage(const CallLogSummary& summary,
                                    const std::vector<CallLogEntry>& entries,
                                    const wchar_t* webPage, const wchar_t* exportedAt,
                                    bool dayFirst);
// The text as windows-1252; a character it cannot hold is written as a
// numeric character reference.
std::string ToWindows1252Html(const std::wstring& text);
// Writes the bytes to a temporary file beside the path and then replaces the
// path with it; false, and the old file untouched, when anything fails.
bool ReplaceFileContents(const wchar_t* path, const std::string& bytes);
