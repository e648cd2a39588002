#pragma once

#include <phone.h>

#include <string>
#include <vector>

// What "phone.dll" does, kept in a library so that tests and the device tool
// use the same code; the DLL's exports only forward here.
namespace tarvel::phone {

HRESULT OpenCallLog(HANDLE* log);
HRESULT GetCallLogEntry(HANDLE log, CALLLOGENTRY* entry);
HRESULT CloseCallLog(HANDLE log);

// Records the request in the device folder (the emulated phone never dials).
// Fails with E_INVALIDARG for a bad record or no number, E_ABORT when the
// user (or the scripted answer Phone.CallPrompt=no) declines, and E_FAIL
// when the request cannot be recorded.
LONG MakeCall(const PHONEMAKECALLINFO* info);

// A call request as the phone recorded it in "calls.txt" of the device folder.
struct CallRequest {
    FILETIME time{}; // UTC
    DWORD flags = 0;
    std::wstring destination;
    std::wstring appName;
    std::wstring calledParty;
    std::wstring comment;
    bool asked = false;  // the user was asked before calling
    bool placed = false; // false: the user declined
};

std::wstring CallRequestsPath();
bool ReadCallRequests(std::vector<CallRequest>& requests);

} // namespace tarvel::phone
