#pragma once

#include "platform/phone/CallLog.h"
#include "platform/phone/PhoneService.h"

#include <string>
#include <vector>

// What the device tool does with the phone: seed the call log, list it and
// the calls the program asked for.
namespace tarvel::phone {

// Writes the calls to the device's call log, after the calls already there
// when `append` is set. A damaged log is not appended to (nothing is lost):
// false, with the reason in `error`.
bool SeedCallLog(const std::vector<CallLogCall>& calls, bool append, std::wstring& error);

// Someone to have called: a contact's name and one of its numbers.
struct CallParty {
    std::wstring name;
    std::wstring number;
    std::wstring nameType; // which number it is, as "w" or "m"
};

// A call log for trying the program: for each party, on the days before
// `now`, an incoming and an outgoing call that connected, a missed call and
// an outgoing call that did not connect; and one missed call from a number
// without a name.
std::vector<CallLogCall> MakeSampleCallLog(const std::vector<CallParty>& parties,
                                           const FILETIME& now);

// One line for a listing: start (UTC), direction, connected or not, duration,
// name, number and name type.
std::wstring DescribeCall(const CallLogCall& call);
// One line for a listing: time (UTC), number, called party, whether the user
// was asked and whether the call was placed.
std::wstring DescribeCallRequest(const CallRequest& request);

} // namespace tarvel::phone
