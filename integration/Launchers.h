#pragma once

#include <windows.h>

#include <phone.h>

// Handing addresses and numbers to the device: its shell opens documents,
// web pages and mail addresses, its phone places calls.

// Hands a path or URL (a "mailto:" address, a web page, a program) to the
// shell's "Open" verb; true when the shell took it.
bool ShellOpen(const wchar_t* path);

// Places a call with the caller's record through the phone library, which is
// loaded only for the call. False on a device without a phone, when the
// library lacks the call, or when the call failed or was declined.
bool MakePhoneCall(PHONEMAKECALLINFO* callInfo);
