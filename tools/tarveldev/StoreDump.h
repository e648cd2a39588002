#pragma once

#include <string>

namespace tarvel::devtool {

// The store of the device folder as text: every database with its records,
// one line each, items with their oid and named properties. Reads through
// the database API, as the program's loaders do. False with the reason
// when the store cannot be read.
bool DumpStore(std::wstring& text, std::wstring& error);

} // namespace tarvel::devtool
