#pragma once

#include "tools/tarveldev/ToolSession.h"

#include "platform/phone/CallLogSeed.h"

#include <string>
#include <vector>

// What the device's other services keep in the device folder: the call log
// the tool seeds, and the records of what the program asked the device to do
// (calls, messages, installs, browser starts, add-in calls), listed as text.
// The process's device folder must already name the folder (see ToolSession).
namespace tarvel::devtool {

// The callers of a sample call log: the first `count` contacts of the store
// with a name and a mobile or work number, each with that number ("m" before "w").
std::vector<phone::CallParty> CallPartiesOf(ToolSession& session, size_t count);

// Seeds the device's call log with the sample calls of the parties on the
// days before `now` (a local OLE date), replacing the log or after the calls
// already there. False with the reason in `error`.
bool SeedSampleCallLog(const std::vector<phone::CallParty>& parties, double now, bool append,
                       std::wstring& error);

// The kinds of listing: "calllog", "calls", "outbox", "installs", "browser",
// "addins" and "extensions".
bool IsListing(const std::wstring& what);
// The listing as text, one entry a line (an outbox message takes several);
// false with the reason when a record file cannot be read.
bool ListRecords(const std::wstring& what, std::wstring& text, std::wstring& error);

} // namespace tarvel::devtool
