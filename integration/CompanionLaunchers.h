#pragma once

#include <windows.h>

#include <phone.h>

// Handing something to the device outside the program: the shell's "Open"
// verb for addresses and files, and the phone for a call.

// True when the shell accepted the path or address.
bool ShellOpen(const wchar_t* path);
// Places a call through the phone library, loaded for the call only. True
// when the library answered 0; false on a device without a phone.
bool MakePhoneCall(PHONEMAKECALLINFO* callInfo);
