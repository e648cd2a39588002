/*
 * Converts AddInCall and ExtensionInvocation values to rows of text fields and back, and leaves
 * the file access to devfiles. The Record and Read function for a type share one path function and
 * one field order, so a change on one side has to be made on the other. Numbers are written as
 * decimal or as 0x hex, flags as one of two words. A read replaces the contents of the caller's
 * vector with the records of the file.
 */
#include "platform/shellext/SampleRecords.h"

#include "platform/devicefiles/DeviceFolder.h"
#include "platform/devicefiles/RecordFile.h"

#include <cwchar>

namespace tarvel::shellext {

namespace {

std::wstring Hex(unsigned long long value)
{
    // The longest text is "0x" and 16 digits, 19 characters with the terminator, so 24 is enough
    // for any value.
    wchar_t text[24];
    swprintf(text, 24, L"0x%llX", value);
    return text;
}

unsigned long long ParseNumber(const std::wstring& text)
{
    // Base 0 lets the prefix decide, so this reads back both Hex and std::to_wstring: "0x1F" gives
    // 31 and "12" gives 12. Text without a number gives 0.
    return wcstoull(text.c_str(), nullptr, 0);
}

std::wstring OidList(const std::vector<DWORD>& oids)
{
    std::wstring text;
    for (DWORD oid : oids) {
        if (!text.empty())
            text += L",";
        text += Hex(oid);
    }
    return text;
}

std::vector<DWORD> ParseOidList(const std::wstring& text)
{
    std::vector<DWORD> oids;
    size_t start = 0;
    // An empty text skips the loop, so an empty list written by OidList comes back empty.
    while (start < text.size()) {
        size_t comma = text.find(L',', start);
        // Without a further comma the length npos - start is still at least what remains, so
        // substr takes the rest of the text.
        oids.push_back(static_cast<DWORD>(ParseNumber(text.substr(start, comma - start))));
        if (comma == std::wstring::npos)
            break;
        start = comma + 1;
    }
    return oids;
}

} // namespace

std::wstring AddInCallsPath()
{
    return devfiles::DeviceFile(L"addins.txt");
}

std::wstring ExtensionInvocationsPath()
{
    return devfiles::DeviceFile(L"extensions.txt");
}

bool RecordAddInCall(const AddInCall& call)
{
    return devfiles::AppendRecord(AddInCallsPath(),
                                  {devfiles::FormatUtcTime(call.time), call.dll, Hex(call.window),
                                   std::to_wstring(call.kind), std::to_wstring(call.count),
                                   OidList(call.oids), call.reservedNull ? L"null" : L"set"});
}

bool ReadAddInCalls(std::vector<AddInCall>& calls)
{
    // Cleared before the file is read, so a failed read leaves the caller with an empty vector and
    // not with old records.
    calls.clear();
    std::vector<devfiles::Record> records;
    if (!devfiles::ReadRecords(AddInCallsPath(), records))
        return false;
    for (devfiles::Record& record : records) {
        // Makes the indexes 0 to 6 valid for a short record too. A field that was not there is
        // read as empty text, so a missing kind becomes 0, not the -1 a new AddInCall starts with.
        record.resize(7);
        AddInCall call;
        devfiles::ParseUtcTime(record[0], call.time);
        call.dll = record[1];
        call.window = ParseNumber(record[2]);
        call.kind = static_cast<int>(wcstol(record[3].c_str(), nullptr, 10));
        call.count = static_cast<int>(wcstol(record[4].c_str(), nullptr, 10));
        call.oids = ParseOidList(record[5]);
        call.reservedNull = record[6] == L"null";
        calls.push_back(std::move(call));
    }
    return true;
}

bool RecordExtensionInvocation(const ExtensionInvocation& invocation)
{
    return devfiles::AppendRecord(ExtensionInvocationsPath(),
                                  {devfiles::FormatUtcTime(invocation.time), invocation.item,
                                   std::to_wstring(invocation.offset), Hex(invocation.window),
                                   invocation.dataRead ? L"read" : L"unread",
                                   std::to_wstring(invocation.cItems),
                                   invocation.pimItems ? L"pim" : L"other", Hex(invocation.oid)});
}

bool ReadExtensionInvocations(std::vector<ExtensionInvocation>& invocations)
{
    invocations.clear();
    std::vector<devfiles::Record> records;
    if (!devfiles::ReadRecords(ExtensionInvocationsPath(), records))
        return false;
    for (devfiles::Record& record : records) {
        // This record has eight fields, one more than an add-in call.
        record.resize(8);
        ExtensionInvocation invocation;
        devfiles::ParseUtcTime(record[0], invocation.time);
        invocation.item = record[1];
        // offset and cItems are stored in decimal, window and oid in hex; ParseNumber takes
        // either.
        invocation.offset = static_cast<UINT>(ParseNumber(record[2]));
        invocation.window = ParseNumber(record[3]);
        invocation.dataRead = record[4] == L"read";
        invocation.cItems = static_cast<DWORD>(ParseNumber(record[5]));
        invocation.pimItems = record[6] == L"pim";
        invocation.oid = static_cast<DWORD>(ParseNumber(record[7]));
        invocations.push_back(std::move(invocation));
    }
    return true;
}

} // namespace tarvel::shellext
