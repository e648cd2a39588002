#pragma once

#include <string>

namespace bench {

// Splits the open of the store of the folder, whose journal is full, into
// reading the store file, reading the journal, checking and decoding its
// records, and applying them, and prints each part's median time.
int JournalOpenSplit(const std::wstring& folder);

} // namespace bench
