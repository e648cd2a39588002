/*
 * Serves the call log to callers through handles and records the calls a program asks for.
 * OpenCallLog loads and sorts the log into a cursor, GetCallLogEntry hands out one call at a time,
 * and CloseCallLog frees the cursor. Open cursors sit in one set guarded by one mutex, and a
 * handle is valid only while its cursor is in that set. MakeCall dials nothing: it settles whether
 * the call is placed and appends the outcome to a file that ReadCallRequests reads back.
 */
#include "platform/phone/PhoneService.h"

#include "platform/devicefiles/DeviceFolder.h"
#include "platform/devicefiles/DeviceSettings.h"
#include "platform/devicefiles/RecordFile.h"
#include "platform/phone/CallLog.h"

#include <deviceapi.h>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <mutex>
#include <set>

namespace tarvel::phone {

namespace {

// An open call log: a snapshot of the calls, newest first, and the next one to hand out.
struct CallLogCursor {
    // Filled and sorted before the cursor is registered and left alone afterwards, so later
    // changes to the file do not show in an open log.
    std::vector<CallLogCall> calls;
    size_t next = 0;
};

// Guards the set and also the position inside the cursors, so two threads reading one handle do
// not get the same call.
std::mutex g_cursorsLock;
std::set<CallLogCursor*> g_cursors;

// Only handles this library gave out are used; anything else is refused
// instead of being read as memory.
CallLogCursor* FindCursor(HANDLE log)
{
    // Compares addresses only and never follows the handle. The caller must hold g_cursorsLock
    // until it is done with the result, or another thread could close the cursor in between.
    auto found = g_cursors.find(static_cast<CallLogCursor*>(log));
    return found == g_cursors.end() ? nullptr : *found;
}

// An unset text gives null without counting as a failure. `failed` is only ever set, so several
// calls can share one flag and be checked once. The block comes from LocalAlloc and has to be
// freed with LocalFree.
LPWSTR AllocText(const std::optional<std::wstring>& text, bool& failed)
{
    if (!text)
        return nullptr;
    size_t bytes = (text->size() + 1) * sizeof(wchar_t);
    auto copy = static_cast<LPWSTR>(LocalAlloc(LMEM_FIXED, bytes));
    if (!copy) {
        failed = true;
        return nullptr;
    }
    std::copy(text->begin(), text->end(), copy);
    copy[text->size()] = L'\0';
    return copy;
}

std::wstring TextOrEmpty(LPCWSTR text)
{
    return text ? text : L"";
}

} // namespace

HRESULT OpenCallLog(HANDLE* log)
{
    if (!log)
        return E_POINTER;
    *log = nullptr;
    auto cursor = std::make_unique<CallLogCursor>();
    std::wstring error;
    if (!ReadCallLog(CallLogPath(), cursor->calls, error))
        return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    // Calls with the same start time keep their order from the file, because the sort is stable.
    std::stable_sort(cursor->calls.begin(), cursor->calls.end(),
                     [](const CallLogCall& a, const CallLogCall& b) {
                         return CompareFileTime(&a.start, &b.start) > 0;
                     });
    // Reading and sorting are finished before the lock is taken, so a large log does not hold up
    // other handles. The cursor is released only after the insert, so it is still freed if the
    // insert throws.
    std::lock_guard<std::mutex> lock(g_cursorsLock);
    g_cursors.insert(cursor.get());
    *log = cursor.release();
    return S_OK;
}

// The caller must set cbSize beforehand. The entry is filled only on success, and its four texts
// then belong to the caller. The end of the log is reported as a failure code, so a loop on
// SUCCEEDED stops there.
HRESULT GetCallLogEntry(HANDLE log, CALLLOGENTRY* entry)
{
    if (!entry)
        return E_POINTER;
    if (entry->cbSize != sizeof(CALLLOGENTRY))
        return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(g_cursorsLock);
    CallLogCursor* cursor = FindCursor(log);
    if (!cursor)
        return E_HANDLE;
    if (cursor->next >= cursor->calls.size())
        return HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS);
    const CallLogCall& call = cursor->calls[cursor->next];

    bool failed = false;
    LPWSTR number = AllocText(call.number, failed);
    LPWSTR name = AllocText(call.name, failed);
    LPWSTR nameType = AllocText(call.nameType, failed);
    LPWSTR note = AllocText(call.note, failed);
    // LocalFree accepts null, so the texts that were never allocated need no test. The cursor has
    // not moved, and the next attempt gets the same call.
    if (failed) {
        LocalFree(number);
        LocalFree(name);
        LocalFree(nameType);
        LocalFree(note);
        return E_OUTOFMEMORY;
    }
    ZeroMemory(entry, sizeof *entry);
    entry->cbSize = sizeof(CALLLOGENTRY);
    entry->ftStartTime = call.start;
    entry->ftEndTime = call.end;
    entry->iom = call.direction;
    entry->fOutgoing = call.outgoing ? 1 : 0;
    entry->fConnected = call.connected ? 1 : 0;
    entry->fEnded = call.ended ? 1 : 0;
    entry->fRoam = call.roam ? 1 : 0;
    entry->cidt = call.callerId;
    entry->pszNumber = number;
    entry->pszName = name;
    entry->pszNameType = nameType;
    entry->pszNote = note;
    ++cursor->next;
    return S_OK;
}

HRESULT CloseCallLog(HANDLE log)
{
    std::lock_guard<std::mutex> lock(g_cursorsLock);
    CallLogCursor* cursor = FindCursor(log);
    if (!cursor)
        return E_HANDLE;
    // Once out of the set the handle is refused with E_HANDLE, so closing it a second time does
    // not free it twice.
    g_cursors.erase(cursor);
    delete cursor;
    return S_OK;
}

namespace {

// A setting of "yes" or "no" answers without showing a box; other values, and the default "ask",
// bring up the question.
bool AskBeforeCalling(const PHONEMAKECALLINFO& info)
{
    std::wstring answer = devfiles::DeviceSettings::Load().Get(L"Phone.CallPrompt", L"ask");
    if (devfiles::EqualsNoCase(answer, L"yes"))
        return true;
    if (devfiles::EqualsNoCase(answer, L"no"))
        return false;
    // Reads "Call Ann at 555?" with a called party and "Call 555?" without one.
    std::wstring question = L"Call ";
    if (info.pszCalledParty && *info.pszCalledParty)
        question += std::wstring(info.pszCalledParty) + L" at ";
    question += info.pszDestAddress;
    question += L"?";
    return DeviceMessageBoxW(GetActiveWindow(), question.c_str(), L"Phone",
                             MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND) == IDYES;
}

} // namespace

std::wstring CallRequestsPath()
{
    return devfiles::DeviceFile(L"calls.txt");
}

// Without the prompt flag the call counts as placed at once. A declined call is recorded too and
// returns E_ABORT; if the record cannot be written the result is E_FAIL, whatever the answer was.
LONG MakeCall(const PHONEMAKECALLINFO* info)
{
    if (!info || info->cbSize != sizeof(PHONEMAKECALLINFO) || !info->pszDestAddress ||
        !*info->pszDestAddress)
        return E_INVALIDARG;
    bool asked = (info->dwFlags & PMCF_PROMPTBEFORECALLING) != 0;
    bool placed = !asked || AskBeforeCalling(*info);
    // The largest 32-bit value, 4294967295, takes 10 digits and the terminator, so 16 characters
    // are enough.
    wchar_t flags[16];
    swprintf(flags, 16, L"%lu", static_cast<unsigned long>(info->dwFlags));
    // ReadCallRequests picks these eight fields by position, so the order must stay the same in
    // both places.
    devfiles::Record record = {devfiles::FormatUtcTime(devfiles::UtcNow()),
                               flags,
                               info->pszDestAddress,
                               TextOrEmpty(info->pszAppName),
                               TextOrEmpty(info->pszCalledParty),
                               TextOrEmpty(info->pszComment),
                               asked ? L"asked" : L"",
                               placed ? L"placed" : L"declined"};
    if (!devfiles::AppendRecord(CallRequestsPath(), record))
        return E_FAIL;
    return placed ? 0 : E_ABORT;
}

bool ReadCallRequests(std::vector<CallRequest>& requests)
{
    requests.clear();
    std::vector<devfiles::Record> records;
    if (!devfiles::ReadRecords(CallRequestsPath(), records))
        return false;
    for (devfiles::Record& record : records) {
        // Pads a short record with empty texts, so the fixed indexes below stay in range, and cuts
        // off extra fields.
        record.resize(8);
        CallRequest request;
        devfiles::ParseUtcTime(record[0], request.time);
        request.flags = wcstoul(record[1].c_str(), nullptr, 10);
        request.destination = record[2];
        request.appName = record[3];
        request.calledParty = record[4];
        request.comment = record[5];
        // Only the exact lower-case word counts; other text, including an empty field, reads as
        // false.
        request.asked = record[6] == L"asked";
        request.placed = record[7] == L"placed";
        requests.push_back(std::move(request));
    }
    return true;
}

} // namespace tarvel::phone
