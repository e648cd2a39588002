#pragma once

#include <windows.h>

// Web pages open in the device's browser.

// Starts the browser with the text as its command line; false for a null
// text or when the browser cannot be started.
bool StartBrowser(const wchar_t* url);
// The same for an address that may lack its scheme: one that does not begin
// with "ht" gets "http://" in front.
bool OpenUrlInBrowser(const wchar_t* text);
