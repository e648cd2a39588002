#pragma once

// The phone library of the emulated device, "phone.dll". Programs load it by
// name at run time (a device without a phone has none) and find these
// functions with GetProcAddress; the pointer types below match them.

#include <windows.h>

// Direction of a call in the call log.
typedef enum {
    IOM_MISSED = 0,
    IOM_INCOMING = 1,
    IOM_OUTGOING = 2,
} IOM;

// What the network told about the other party's number.
typedef enum {
    CALLERIDTYPE_UNAVAILABLE = 0,
    CALLERIDTYPE_BLOCKED = 1,
    CALLERIDTYPE_AVAILABLE = 2,
} CALLERIDTYPE;

// One call of the call log. The caller sets cbSize; the library fills the
// rest. The four texts are allocated with LocalAlloc and belong to the
// caller, who frees each with LocalFree; a text the log does not know is null.
typedef struct {
    DWORD cbSize;
    FILETIME ftStartTime; // UTC
    FILETIME ftEndTime;   // UTC
    IOM iom;
    DWORD fOutgoing : 1;  // flag bit 0
    DWORD fConnected : 1; // flag bit 1
    DWORD fEnded : 1;
    DWORD fRoam : 1;
    CALLERIDTYPE cidt;
    LPWSTR pszNumber;
    LPWSTR pszName;
    LPWSTR pszNameType; // which of the contact's numbers it was, as a short text
    LPWSTR pszNote;
} CALLLOGENTRY, *PCALLLOGENTRY;

// PHONEMAKECALLINFO flags.
#define PMCF_DEFAULT 0x00000001
#define PMCF_PROMPTBEFORECALLING 0x00000002

typedef struct {
    DWORD cbSize;
    DWORD dwFlags;
    LPCWSTR pszDestAddress; // the number to call
    LPCWSTR pszAppName;
    LPCWSTR pszCalledParty; // the name shown while calling
    LPCWSTR pszComment;
} PHONEMAKECALLINFO, *PPHONEMAKECALLINFO;

#ifdef __cplusplus
extern "C" {
#endif

// Opens the call log for reading, newest call first.
HRESULT WINAPI PhoneOpenCallLog(HANDLE* phLog);
// Fills the next call; fails (HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS)) after the last.
HRESULT WINAPI PhoneGetCallLogEntry(HANDLE hLog, PCALLLOGENTRY pEntry);
HRESULT WINAPI PhoneCloseCallLog(HANDLE hLog);
// Places a call; 0 on success. With PMCF_PROMPTBEFORECALLING the user is
// asked first, and a "no" fails the call.
LONG WINAPI PhoneMakeCall(PHONEMAKECALLINFO* pCallInfo);

#ifdef __cplusplus
}
#endif

typedef HRESULT(WINAPI* PFN_PhoneOpenCallLog)(HANDLE*);
typedef HRESULT(WINAPI* PFN_PhoneGetCallLogEntry)(HANDLE, PCALLLOGENTRY);
typedef HRESULT(WINAPI* PFN_PhoneCloseCallLog)(HANDLE);
typedef LONG(WINAPI* PFN_PhoneMakeCall)(PHONEMAKECALLINFO*);
