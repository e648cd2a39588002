#pragma once

#include "platform/devicefiles/RecordFile.h"

#include <phone.h>

#include <optional>
#include <string>
#include <vector>

namespace tarvel::phone {

// One call of the device's call log as the device folder keeps it.
struct CallLogCall {
    FILETIME start{}; // UTC
    FILETIME end{};   // UTC
    IOM direction = IOM_INCOMING;
    bool outgoing = false; // always set for IOM_OUTGOING
    bool connected = false;
    bool ended = true;
    bool roam = false;
    CALLERIDTYPE callerId = CALLERIDTYPE_AVAILABLE;
    std::optional<std::wstring> number;
    std::optional<std::wstring> name;
    std::optional<std::wstring> nameType;
    std::optional<std::wstring> note;
};

// The call log file "calllog.txt" of the device folder: one call a line,
// in the record-file form, with the fields
//   start, end             UTC, "YYYY-MM-DD HH:MM[:SS]"
//   direction              "missed", "incoming" or "outgoing"
//   flags                  words joined by ",": "outgoing", "connected",
//                          "ended", "roam" (empty for none)
//   caller id              "available", "blocked" or "unavailable"; empty
//                          means available when there is a number
//   number, name, name type, note
// Texts may be left out or empty: the phone library then hands out no text.
std::wstring CallLogPath();

// Reads the file (a missing file is an empty log). A line that is not a call
// fails the whole read and names its line in `error`: a damaged log is
// refused rather than shown in part.
bool ReadCallLog(const std::wstring& path, std::vector<CallLogCall>& calls, std::wstring& error);
// Replaces the file atomically with the given calls, in their order.
bool WriteCallLog(const std::wstring& path, const std::vector<CallLogCall>& calls);

bool ParseCallLogRecord(const devfiles::Record& record, CallLogCall& call, std::wstring& error);
devfiles::Record ToRecord(const CallLogCall& call);

// Words of the file for the enumerations, for the device tool's listings.
const wchar_t* DirectionName(IOM direction);
const wchar_t* CallerIdName(CALLERIDTYPE type);

} // namespace tarvel::phone
