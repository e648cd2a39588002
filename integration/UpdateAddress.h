#pragma once

// The addresses the update path reaches: the version record and the package.
// Both must come over https; plain http is taken only from the loopback
// address, where a local server stands in for the maker's.

// The address as the update path uses it: a text that names no scheme is an
// https address.
void FormatUpdateAddress(const wchar_t* text, wchar_t* url, int size);
// True for an https address, and for an http address whose host is the
// loopback address ("127.0.0.1", "[::1]" or "localhost").
bool IsUpdateAddressAllowed(const wchar_t* url);
