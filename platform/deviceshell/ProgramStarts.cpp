/*
 * Keeps a log of program starts as records of two fields, the UTC time and the command line. The
 * writer and the reader here must agree on that field order.
 */
#include "platform/deviceshell/ProgramStarts.h"

#include "platform/devicefiles/DeviceFolder.h"
#include "platform/devicefiles/RecordFile.h"

namespace tarvel::deviceshell {

std::wstring InstallRecordsPath()
{
    return devfiles::DeviceFile(L"installs.txt");
}

std::wstring BrowserStartsPath()
{
    return devfiles::DeviceFile(L"browser.txt");
}

bool RecordProgramStart(const std::wstring& path, const std::wstring& commandLine)
{
    return devfiles::AppendRecord(path, {devfiles::FormatUtcTime(devfiles::UtcNow()), commandLine});
}

// The result holds only what this call read, and is empty on failure.
bool ReadProgramStarts(const std::wstring& path, std::vector<ProgramStart>& starts)
{
    starts.clear();
    std::vector<devfiles::Record> records;
    if (!devfiles::ReadRecords(path, records))
        return false;
    for (devfiles::Record& record : records) {
        // Forces two fields, so that a short record gives empty text and not an access past its
        // end; extra fields are dropped.
        record.resize(2);
        ProgramStart start;
        devfiles::ParseUtcTime(record[0], start.time);
        start.commandLine = record[1];
        starts.push_back(std::move(start));
    }
    return true;
}

std::wstring DescribeProgramStart(const ProgramStart& start)
{
    return devfiles::FormatUtcTime(start.time) + L"  " + start.commandLine;
}

// Exactly one blank is removed: "a.exe" followed by two blanks and x gives a blank and x. An
// unclosed quote makes the whole line the program and leaves no arguments.
std::wstring ArgumentsOf(const std::wstring& commandLine)
{
    size_t i = 0;
    if (!commandLine.empty() && commandLine[0] == L'"') {
        size_t close = commandLine.find(L'"', 1);
        i = close == std::wstring::npos ? commandLine.size() : close + 1;
    } else {
        while (i < commandLine.size() && commandLine[i] != L' ' && commandLine[i] != L'\t')
            ++i;
    }
    if (i < commandLine.size() && (commandLine[i] == L' ' || commandLine[i] == L'\t'))
        ++i;
    return commandLine.substr(i);
}

} // namespace tarvel::deviceshell
