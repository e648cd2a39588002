/*
 * Turns the records kept by the device's services into text and seeds the call log from the
 * store's contacts. For a listing, ListRecords picks a reader by name, loads the entries into a
 * vector and appends a description of each one; an unreadable record ends it with a reason in
 * `error`. For seeding, CallPartiesOf gathers names and numbers from the contacts folder, and its
 * result is meant for SeedSampleCallLog, which converts the date to UTC before the calls are made
 * up.
 */
#include "tools/tarveldev/DeviceRecords.h"

#include "platform/cemapi/Outbox.h"
#include "platform/devicefiles/RecordFile.h"
#include "platform/deviceshell/ProgramStarts.h"
#include "platform/phone/CallLog.h"
#include "platform/pimstore/store/OleDate.h"
#include "platform/shellext/ExtensionRegistry.h"
#include "platform/shellext/SampleRecords.h"

#include "pimext.h"
#include "pimstore.h"
#include "windbase.h"

#include <cwchar>

namespace tarvel::devtool {

namespace {

// Indexes both the tag array and the texts read with it, so the order here and in `tags` must stay
// the same. kFieldCount sizes both.
enum ContactField { kFirst, kLast, kCompany, kMobile, kWork, kFieldCount };

// A contact's texts by ContactField; a missing one is empty.
bool ReadContactTexts(IItem* item, std::wstring (&texts)[kFieldCount])
{
    static const CEPROPID tags[kFieldCount] = {PIMPR_FIRST_NAME, PIMPR_LAST_NAME,
                                               PIMPR_COMPANY_NAME, PIMPR_MOBILE_TELEPHONE_NUMBER,
                                               PIMPR_BUSINESS_TELEPHONE_NUMBER};
    CEPROPVAL* values = nullptr;
    ULONG size = 0;
    // With CEDB_ALLOWREALLOC the call allocates the block of values itself, and the caller has to
    // free it.
    if (FAILED(item->GetProps(tags, CEDB_ALLOWREALLOC, kFieldCount, &values, &size, nullptr)) ||
        !values)
        return false;
    for (int i = 0; i < kFieldCount; ++i) {
        // A property the contact lacks is flagged in its own entry, so its text just stays empty.
        // The strings are copied because they do not outlive the block freed below.
        if (!(values[i].wFlags & CEDB_PROPNOTFOUND) && values[i].val.lpwstr)
            texts[i] = values[i].val.lpwstr;
    }
    HeapFree(GetProcessHeap(), 0, values);
    return true;
}

// At least eight digits, padded with zeros: 0x1A gives "0000001A". A 64-bit value needs at most
// 16, which fits the buffer.
std::wstring Hex(unsigned long long value)
{
    wchar_t text[24];
    swprintf(text, 24, L"%08llX", value);
    return text;
}

const wchar_t* KindName(int kind)
{
    switch (kind) {
    case PIMEXT_KIND_CALENDAR:
        return L"calendar";
    case PIMEXT_KIND_TASKS:
        return L"tasks";
    case PIMEXT_KIND_CONTACTS:
        return L"contacts";
    default:
        return L"unknown kind";
    }
}

// The object ids are joined with commas, so 1 and 2 give "00000001,00000002"; the column is left
// out when there are none. The reserved argument is mentioned only when it was not null.
std::wstring DescribeAddInCall(const shellext::AddInCall& call)
{
    std::wstring line = devfiles::FormatUtcTime(call.time) + L"  " + call.dll + L"  " +
                        KindName(call.kind) + L"  " + std::to_wstring(call.count) + L" item(s)";
    std::wstring oids;
    for (DWORD oid : call.oids)
        oids += (oids.empty() ? L"" : L",") + Hex(oid);
    if (!oids.empty())
        line += L"  " + oids;
    if (!call.reservedNull)
        line += L"  reserved argument set";
    return line;
}

std::wstring DescribeInvocation(const shellext::ExtensionInvocation& invocation)
{
    std::wstring line = devfiles::FormatUtcTime(invocation.time) + L"  \"" + invocation.item +
                        L"\"  entry " + std::to_wstring(invocation.offset);
    // Without data there is no count and no first item to show, so the line ends here.
    if (!invocation.dataRead)
        return line + L"  no data";
    line += L"  " + std::to_wstring(invocation.cItems) + L" item(s)";
    if (invocation.pimItems)
        line += L"  first " + Hex(invocation.oid);
    else
        line += L"  not PIM items";
    return line;
}

template <class T, class Describe>
void AppendLines(std::wstring& text, const std::vector<T>& entries, Describe describe)
{
    for (const T& entry : entries)
        text += describe(entry) + L"\n";
}

// Both sources are read before anything is appended, so a failure adds no half-finished listing to
// `text`.
bool ListAddIns(std::wstring& text, std::wstring& error)
{
    std::vector<shellext::PimAddIn> addIns;
    std::vector<shellext::AddInCall> calls;
    if (!shellext::ListPimAddIns(addIns, PIMEXT_KEY)) {
        error = L"the add-ins cannot be read from the registry";
        return false;
    }
    if (!shellext::ReadAddInCalls(calls)) {
        error = L"cannot read " + shellext::AddInCallsPath();
        return false;
    }
    // The add-ins are the registry's (shared by every device folder); the
    // calls are those of this device.
    text += L"registered:\n";
    for (const shellext::PimAddIn& addIn : addIns)
        text += L"  " + addIn.context + L"  " + addIn.name + L"  \"" + addIn.menu + L"\"  " +
                addIn.dll + L"\n";
    text += L"called:\n";
    for (const shellext::AddInCall& call : calls)
        text += L"  " + DescribeAddInCall(call) + L"\n";
    return true;
}

} // namespace

// Returns what it has gathered when the folder or an item cannot be reached, so the result may be
// empty or shorter than `count`. No error is reported.
std::vector<phone::CallParty> CallPartiesOf(ToolSession& session, size_t count)
{
    std::vector<phone::CallParty> parties;
    IFolder* folder = nullptr;
    if (!session.App() || FAILED(session.App()->GetDefaultFolder(olFolderContacts, &folder)))
        return parties;
    ComPtr<IFolder> contacts(folder);
    IPOutlookItemCollection* items = nullptr;
    if (FAILED(contacts->get_Items(&items)))
        return parties;
    ComPtr<IPOutlookItemCollection> all(items);
    int total = 0;
    all->get_Count(&total);
    // The collection counts from 1. An item that cannot be fetched ends the walk, while one whose
    // texts cannot be read, or that lacks a name or number, is passed over and does not use up
    // `count`.
    for (int i = 1; i <= total && parties.size() < count; ++i) {
        IDispatch* dispatch = nullptr;
        if (FAILED(all->Item(i, &dispatch)))
            break;
        ComPtr<IDispatch> contact(dispatch);
        ComPtr<IItem> item = As<IItem>(contact.Get(), IID_IItem);
        std::wstring texts[kFieldCount];
        if (!item || !ReadContactTexts(item.Get(), texts))
            continue;
        phone::CallParty party;
        party.name = texts[kFirst];
        // "Anna" and "Berg" give "Anna Berg"; the space is left out when there is no first name.
        // The company stands in only when both names are empty.
        if (!texts[kLast].empty())
            party.name += (party.name.empty() ? L"" : L" ") + texts[kLast];
        if (party.name.empty())
            party.name = texts[kCompany];
        party.number = !texts[kMobile].empty() ? texts[kMobile] : texts[kWork];
        // Uses the same test as the number above, so the type always matches the number chosen.
        // With neither number the party is dropped below.
        party.nameType = !texts[kMobile].empty() ? L"m" : L"w";
        if (!party.name.empty() && !party.number.empty())
            parties.push_back(std::move(party));
    }
    return parties;
}

bool SeedSampleCallLog(const std::vector<phone::CallParty>& parties, double now, bool append,
                       std::wstring& error)
{
    // The call log keeps UTC; the tool's dates are the device's local time.
    FILETIME local = pimstore::DateToFileTime(now), utc{};
    // A failed conversion returns before the log is touched.
    if (!LocalFileTimeToFileTime(&local, &utc)) {
        error = L"the date cannot be turned into UTC";
        return false;
    }
    return phone::SeedCallLog(phone::MakeSampleCallLog(parties, utc), append, error);
}

// Matches exactly, case included. The names must agree with the branches of ListRecords: a new
// listing needs an entry in both places.
bool IsListing(const std::wstring& what)
{
    for (const wchar_t* name :
         {L"calllog", L"calls", L"outbox", L"installs", L"browser", L"addins", L"extensions"})
        if (what == name)
            return true;
    return false;
}

// `text` is replaced, not extended. Each branch loads its records completely before it describes
// the first one.
bool ListRecords(const std::wstring& what, std::wstring& text, std::wstring& error)
{
    text.clear();
    // Sets the reason and returns false, so that a branch can leave with a single return
    // statement.
    auto unreadable = [&](const std::wstring& path) {
        error = L"cannot read " + path;
        return false;
    };
    if (what == L"calllog") {
        std::vector<phone::CallLogCall> calls;
        // This reader fills `error` itself, unlike the others, which need the path reported
        // through `unreadable`.
        if (!phone::ReadCallLog(phone::CallLogPath(), calls, error))
            return false;
        AppendLines(text, calls, phone::DescribeCall);
    } else if (what == L"calls") {
        std::vector<phone::CallRequest> requests;
        if (!phone::ReadCallRequests(requests))
            return unreadable(phone::CallRequestsPath());
        AppendLines(text, requests, phone::DescribeCallRequest);
    } else if (what == L"outbox") {
        std::vector<cemapi::OutboxMessage> messages;
        if (!cemapi::ReadOutbox(messages))
            return unreadable(cemapi::OutboxFolder());
        // No line end is added here, unlike in AppendLines, since a message's description spans
        // several lines.
        for (const cemapi::OutboxMessage& message : messages)
            text += cemapi::DescribeOutboxMessage(message);
    } else if (what == L"installs" || what == L"browser") {
        // Installs and browser starts share one record format, so only the path differs.
        std::wstring path = what == L"installs" ? deviceshell::InstallRecordsPath()
                                                : deviceshell::BrowserStartsPath();
        std::vector<deviceshell::ProgramStart> starts;
        if (!deviceshell::ReadProgramStarts(path, starts))
            return unreadable(path);
        AppendLines(text, starts, deviceshell::DescribeProgramStart);
    } else if (what == L"addins") {
        return ListAddIns(text, error);
    } else if (what == L"extensions") {
        std::vector<shellext::ExtensionInvocation> invocations;
        if (!shellext::ReadExtensionInvocations(invocations))
            return unreadable(shellext::ExtensionInvocationsPath());
        AppendLines(text, invocations, DescribeInvocation);
    } else {
        // Reached only for a name that IsListing would also refuse.
        error = L"nothing to list called " + what;
        return false;
    }
    return true;
}

} // namespace tarvel::devtool
