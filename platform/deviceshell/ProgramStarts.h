#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tarvel::deviceshell {

// The stand-ins of the device's programs write down each start: the installer
// in "installs.txt", the browser in "browser.txt" of the device folder, one
// record (time, command line) each.
struct ProgramStart {
    FILETIME time{}; // UTC
    std::wstring commandLine;
};

std::wstring InstallRecordsPath();
std::wstring BrowserStartsPath();

bool RecordProgramStart(const std::wstring& path, const std::wstring& commandLine);
bool ReadProgramStarts(const std::wstring& path, std::vector<ProgramStart>& starts);
// One line for a listing: the time (UTC) and the command line.
std::wstring DescribeProgramStart(const ProgramStart& start);

// The argument text of a desktop command line: what follows the program
// token (quoted or not) and the one blank after it, as the device would
// have handed it over.
std::wstring ArgumentsOf(const std::wstring& commandLine);

} // namespace tarvel::deviceshell
