/*
 * Converts the call log between its text file and CallLogCall values. Reading checks the records
 * one by one and gives up the whole list at the first bad one; writing turns the calls into
 * nine-field records and replaces the file. Both directions depend on the column order in Field
 * and on the same set of words, so a new column or word has to be added to the parser and to the
 * writer. Words are matched without regard to case and written in lower case.
 */
#include "platform/phone/CallLog.h"

#include "platform/devicefiles/DeviceFolder.h"
#include "platform/devicefiles/DeviceSettings.h"

#include <cwchar>

namespace tarvel::phone {

using devfiles::EqualsNoCase;

namespace {

// Column positions in a record. kFlags doubles as the number of required fields (3) and
// kFieldCount as the largest number accepted (9), so a new optional column goes just before
// kFieldCount.
enum Field {
    kStart,
    kEnd,
    kDirection,
    kFlags,
    kCallerId,
    kNumber,
    kName,
    kNameType,
    kNote,
    kFieldCount
};

// Treats a missing column and an empty one alike, so short records need no padding first.
std::optional<std::wstring> OptionalText(const devfiles::Record& record, size_t index)
{
    if (index >= record.size() || record[index].empty())
        return std::nullopt;
    return record[index];
}

// Strips spaces only, not tabs. For "  roam " the first kept position is 2 and the last is 5,
// which gives a length of 4.
std::wstring TrimBlanks(const std::wstring& text)
{
    size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

// Flags are only switched on here, never off. An empty word passes, so an empty column or a
// doubled comma is accepted.
bool ParseFlag(const std::wstring& word, CallLogCall& call, std::wstring& error)
{
    if (word.empty())
        return true;
    if (EqualsNoCase(word, L"outgoing"))
        call.outgoing = true;
    else if (EqualsNoCase(word, L"connected"))
        call.connected = true;
    else if (EqualsNoCase(word, L"roam"))
        call.roam = true;
    // Every call in a log has ended, so "ended" only confirms it.
    else if (!EqualsNoCase(word, L"ended")) {
        error = L"unknown flag \"" + word + L"\"";
        return false;
    }
    return true;
}

// For "outgoing, roam" the comma at 8 ends the first word and the second starts at 9, as " roam"
// before trimming. When no comma is left, the length computed from npos reaches past the text and
// substr stops at its end.
bool ParseFlags(const std::wstring& text, CallLogCall& call, std::wstring& error)
{
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(L',', start);
        if (!ParseFlag(TrimBlanks(text.substr(start, comma - start)), call, error))
            return false;
        if (comma == std::wstring::npos)
            return true;
        start = comma + 1;
    }
}

// "ended" is not written: the parser starts a call as ended, so nothing is lost on the way back.
std::wstring FlagsText(const CallLogCall& call)
{
    std::wstring text;
    auto add = [&](bool on, const wchar_t* word) {
        if (!on)
            return;
        if (!text.empty())
            text += L',';
        text += word;
    };
    add(call.outgoing, L"outgoing");
    add(call.connected, L"connected");
    add(call.roam, L"roam");
    return text;
}

} // namespace

const wchar_t* DirectionName(IOM direction)
{
    switch (direction) {
    case IOM_MISSED:
        return L"missed";
    case IOM_OUTGOING:
        return L"outgoing";
    default:
        return L"incoming";
    }
}

const wchar_t* CallerIdName(CALLERIDTYPE type)
{
    switch (type) {
    case CALLERIDTYPE_BLOCKED:
        return L"blocked";
    case CALLERIDTYPE_UNAVAILABLE:
        return L"unavailable";
    default:
        return L"available";
    }
}

std::wstring CallLogPath()
{
    return devfiles::DeviceFile(L"calllog.txt");
}

// The call is reset first, so nothing survives from an earlier record. After a failure it may be
// partly filled and must not be used; `error` is written only on failure.
bool ParseCallLogRecord(const devfiles::Record& record, CallLogCall& call, std::wstring& error)
{
    call = CallLogCall{};
    if (record.size() < kFlags) {
        error = L"a call needs a start, an end and a direction";
        return false;
    }
    if (record.size() > kFieldCount) {
        error = L"too many fields";
        return false;
    }
    if (!devfiles::ParseUtcTime(record[kStart], call.start)) {
        error = L"bad start time \"" + record[kStart] + L"\"";
        return false;
    }
    if (!devfiles::ParseUtcTime(record[kEnd], call.end)) {
        error = L"bad end time \"" + record[kEnd] + L"\"";
        return false;
    }
    // Equal times pass, so a call of zero length, such as a missed one, is valid.
    if (CompareFileTime(&call.end, &call.start) < 0) {
        error = L"the call ends before it starts";
        return false;
    }
    const std::wstring& direction = record[kDirection];
    if (EqualsNoCase(direction, L"missed")) {
        call.direction = IOM_MISSED;
    } else if (EqualsNoCase(direction, L"incoming")) {
        call.direction = IOM_INCOMING;
    } else if (EqualsNoCase(direction, L"outgoing")) {
        call.direction = IOM_OUTGOING;
        // The direction alone implies the flag, even when the flags column is empty. The reverse
        // does not hold: a missed call may carry "outgoing" and stays missed.
        call.outgoing = true;
    } else {
        error = L"unknown direction \"" + direction + L"\"";
        return false;
    }
    if (record.size() > kFlags && !ParseFlags(record[kFlags], call, error))
        return false;
    call.number = OptionalText(record, kNumber);
    call.name = OptionalText(record, kName);
    call.nameType = OptionalText(record, kNameType);
    call.note = OptionalText(record, kNote);
    // The number has to be read before this point, because an empty caller id is derived from it.
    std::wstring callerId = record.size() > kCallerId ? record[kCallerId] : L"";
    if (callerId.empty()) {
        call.callerId = call.number ? CALLERIDTYPE_AVAILABLE : CALLERIDTYPE_UNAVAILABLE;
    } else if (EqualsNoCase(callerId, L"available")) {
        call.callerId = CALLERIDTYPE_AVAILABLE;
    } else if (EqualsNoCase(callerId, L"blocked")) {
        call.callerId = CALLERIDTYPE_BLOCKED;
    } else if (EqualsNoCase(callerId, L"unavailable")) {
        call.callerId = CALLERIDTYPE_UNAVAILABLE;
    } else {
        error = L"unknown caller id \"" + callerId + L"\"";
        return false;
    }
    return true;
}

// The order here must follow Field. A caller id that was derived while parsing is written out as a
// word, so the file then states it outright.
devfiles::Record ToRecord(const CallLogCall& call)
{
    return {devfiles::FormatUtcTime(call.start),
            devfiles::FormatUtcTime(call.end),
            DirectionName(call.direction),
            FlagsText(call),
            CallerIdName(call.callerId),
            call.number.value_or(L""),
            call.name.value_or(L""),
            call.nameType.value_or(L""),
            call.note.value_or(L"")};
}

bool ReadCallLog(const std::wstring& path, std::vector<CallLogCall>& calls, std::wstring& error)
{
    calls.clear();
    error.clear();
    std::vector<devfiles::Record> records;
    if (!devfiles::ReadRecords(path, records)) {
        error = L"the call log cannot be read";
        return false;
    }
    for (size_t i = 0; i < records.size(); ++i) {
        CallLogCall call;
        std::wstring why;
        if (!ParseCallLogRecord(records[i], call, why)) {
            // The position counts records from 1, so the third record is reported as "call 3: ".
            // Calls parsed before it are dropped again.
            wchar_t where[48];
            swprintf(where, 48, L"call %zu: ", i + 1);
            error = where + why;
            calls.clear();
            return false;
        }
        calls.push_back(std::move(call));
    }
    return true;
}

bool WriteCallLog(const std::wstring& path, const std::vector<CallLogCall>& calls)
{
    // For "data\log\calllog.txt" the folder is "data\log". A path without a separator has no
    // folder to create.
    size_t slash = path.find_last_of(L"\\/");
    if (slash != std::wstring::npos && !devfiles::EnsureFolder(path.substr(0, slash)))
        return false;
    std::vector<devfiles::Record> records;
    records.reserve(calls.size());
    for (const CallLogCall& call : calls)
        records.push_back(ToRecord(call));
    return devfiles::WriteRecords(
        path, records,
        L"Call log of the emulated device: start, end (UTC), direction, flags, caller id,\n"
        L"number, name, name type, note; fields separated by a tab.");
}

} // namespace tarvel::phone
