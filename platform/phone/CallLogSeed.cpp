/*
 * Builds sample calls, stores calls in the device's log and formats calls and call requests as
 * listing lines. MakeSampleCallLog places its calls relative to a given time and only returns
 * them; SeedCallLog is the step that touches the file. Time arithmetic goes through Shift and
 * SecondsBetween, which treat a FILETIME as one 64-bit count of 100-nanosecond ticks.
 */
#include "platform/phone/CallLogSeed.h"

#include "platform/devicefiles/RecordFile.h"

#include <cwchar>

namespace tarvel::phone {

namespace {

constexpr unsigned long long kTicksPerSecond = 10000000ULL;

// Negative shifts work through unsigned wraparound: -1 second becomes 2^64 - 10000000, and adding
// that takes 10000000 ticks away.
FILETIME Shift(const FILETIME& time, long long seconds)
{
    ULARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    value.QuadPart +=
        static_cast<unsigned long long>(seconds * static_cast<long long>(kTicksPerSecond));
    FILETIME shifted;
    shifted.dwLowDateTime = value.LowPart;
    shifted.dwHighDateTime = value.HighPart;
    return shifted;
}

// An end before the start counts as 0 instead of wrapping to a huge value. Part seconds are
// dropped: 19999999 ticks give 1.
long long SecondsBetween(const FILETIME& start, const FILETIME& end)
{
    ULARGE_INTEGER a, b;
    a.LowPart = start.dwLowDateTime;
    a.HighPart = start.dwHighDateTime;
    b.LowPart = end.dwLowDateTime;
    b.HighPart = end.dwHighDateTime;
    if (b.QuadPart < a.QuadPart)
        return 0;
    return static_cast<long long>((b.QuadPart - a.QuadPart) / kTicksPerSecond);
}

// Empty party texts stay unset rather than becoming empty strings. The caller id follows from the
// number by the same rule the log parser uses for an empty column.
CallLogCall MakeCall(const CallParty& party, const FILETIME& start, long long seconds,
                     IOM direction, bool connected)
{
    CallLogCall call;
    call.start = start;
    call.end = Shift(start, seconds);
    call.direction = direction;
    call.outgoing = direction == IOM_OUTGOING;
    call.connected = connected;
    if (!party.number.empty())
        call.number = party.number;
    if (!party.name.empty())
        call.name = party.name;
    if (!party.nameType.empty())
        call.nameType = party.nameType;
    call.callerId = call.number ? CALLERIDTYPE_AVAILABLE : CALLERIDTYPE_UNAVAILABLE;
    return call;
}

} // namespace

// The log is rewritten as a whole even when appending, so the old calls must be read completely
// first; a failed read returns before anything is written. Without `append` the old calls are
// replaced.
bool SeedCallLog(const std::vector<CallLogCall>& calls, bool append, std::wstring& error)
{
    std::vector<CallLogCall> all;
    if (append && !ReadCallLog(CallLogPath(), all, error))
        return false;
    all.insert(all.end(), calls.begin(), calls.end());
    if (!WriteCallLog(CallLogPath(), all)) {
        error = L"the call log cannot be written";
        return false;
    }
    error.clear();
    return true;
}

std::vector<CallLogCall> MakeSampleCallLog(const std::vector<CallParty>& parties,
                                           const FILETIME& now)
{
    const long long day = 24 * 3600;
    std::vector<CallLogCall> calls;
    // For party 8 the day part is 8 % 7 + 1 = 2, so base is -172800 + 14400 = -158400 seconds, 44
    // hours before `now`. Its incoming call starts nine hours earlier still and lasts 150 + 240 =
    // 390 seconds.
    for (size_t i = 0; i < parties.size(); ++i) {
        const CallParty& party = parties[i];
        // Each party's calls fall on its own days and hours, so that lists
        // sorted by time mix the parties.
        long long base =
            -static_cast<long long>(i % 7 + 1) * day + static_cast<long long>(i) * 1800;
        calls.push_back(
            MakeCall(party, Shift(now, base - 9 * 3600), 150 + 30 * i, IOM_INCOMING, true));
        calls.push_back(
            MakeCall(party, Shift(now, base - 6 * 3600), 420 + 15 * i, IOM_OUTGOING, true));
        calls.push_back(MakeCall(party, Shift(now, base - 3 * 3600), 0, IOM_MISSED, false));
        calls.push_back(
            MakeCall(party, Shift(now, base - day - 2 * 3600), 20, IOM_OUTGOING, false));
    }
    calls.push_back(
        MakeCall({L"", L"+1 555 0100", L""}, Shift(now, -2 * 3600), 0, IOM_MISSED, false));
    // Two parties give 4 * 2 + 1 = 9 calls. They are grouped by party, not sorted by time.
    return calls;
}

// Hours are not wrapped into days. 3725 seconds print as 01:02:05: 3725 / 3600 is 1, 62 % 60 is 2
// and the rest is 5.
std::wstring DescribeCall(const CallLogCall& call)
{
    long long seconds = SecondsBetween(call.start, call.end);
    wchar_t duration[32];
    swprintf(duration, 32, L"%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
             seconds % 60);
    std::wstring line = devfiles::FormatUtcTime(call.start) + L"  ";
    line += DirectionName(call.direction);
    // A missed call can also carry the outgoing flag, which the direction word alone would hide.
    if (call.direction == IOM_MISSED && call.outgoing)
        line += L" (outgoing)";
    line += call.connected ? L"  connected  " : L"  not connected  ";
    line += duration;
    line += L"  " + call.name.value_or(L"(no name)");
    line += L"  " + call.number.value_or(L"(no number)");
    if (call.nameType)
        line += L" (" + *call.nameType + L")";
    return line;
}

// The called party and "asked" appear only when they apply, so the number of columns varies
// between lines.
std::wstring DescribeCallRequest(const CallRequest& request)
{
    std::wstring line = devfiles::FormatUtcTime(request.time) + L"  " + request.destination;
    if (!request.calledParty.empty())
        line += L"  " + request.calledParty;
    if (request.asked)
        line += L"  asked";
    line += request.placed ? L"  placed" : L"  declined";
    return line;
}

} // namespace tarvel::phone
