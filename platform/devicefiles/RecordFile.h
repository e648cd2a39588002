#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tarvel::devfiles {

// The device's programs leave what they were asked to do in record files of
// the device folder, for tests and the device tool to read: UTF-8 text, one
// record a line, fields separated by a tab. A backslash, tab, carriage
// return or line feed inside a field is written as "\\", "\t", "\r" or "\n",
// and a "#" opening a field as "\#", so that any text survives the round
// trip. Blank lines and lines starting with "#" are comments.
using Record = std::vector<std::wstring>;

std::wstring EscapeField(const std::wstring& field);
std::wstring UnescapeField(const std::wstring& field);
std::wstring JoinRecord(const Record& fields);
Record SplitRecord(const std::wstring& line);

// Appends one record as one write. Several processes may append at once
// (the program, the installer and browser stand-ins): the file is opened for
// this process alone and a busy file is retried for a few seconds.
bool AppendRecord(const std::wstring& path, const Record& fields);

// Reads every record of the file. A missing file reads as no records and
// succeeds; a file that cannot be read fails.
bool ReadRecords(const std::wstring& path, std::vector<Record>& records);

// Writes every record, replacing the file atomically.
bool WriteRecords(const std::wstring& path, const std::vector<Record>& records,
                  const std::wstring& headerComment = {});

// "YYYY-MM-DD HH:MM:SS" of a UTC time, the form of times in record files.
std::wstring FormatUtcTime(const FILETIME& time);
std::wstring FormatUtcTime(const SYSTEMTIME& time);
// Accepts "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DD HH:MM" (and a "T" between date and time).
bool ParseUtcTime(const std::wstring& text, FILETIME& time);
FILETIME UtcNow();

} // namespace tarvel::devfiles
