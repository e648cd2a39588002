#pragma once

#include <string>

namespace bench {

// Splits the open of the store of the folder, whose journal is full, into
// reading the store file, reading the journal, checking and decoding its
// records, and applying them, and prints each part's median time.
int JournalOpenSplit(const std::wstring& folder);

// Splits the opens of the store of the folder into the steps the store
// clocks, and prints each one's median time.
void OpenSteps(const std::wstring& folder, const char* title);

// Splits the checks of the segments of the folder's store file, all on
// one thread, into their checksums and the parse of their records.
void CheckSteps(const std::wstring& folder);

} // namespace bench
