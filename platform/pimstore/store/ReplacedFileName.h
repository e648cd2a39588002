#pragma once

#include <string>

namespace tarvel::pimstore {

// A second name for a file that a rename is about to replace, made before
// the store's lock is taken: the rename under the lock then only drops a
// name, and the old file's blocks are freed when this goes, after the lock.
// Freeing them was most of a checkpoint's renames (5-28 ms for the store
// file or its journal, against 0.3-1.7 ms with the second name). Where no
// second name can be made, the rename frees them as before.
//
// Its blocks are then freed on the thread that drops it. Under Wine an
// unlink runs in the server, which answers no other call of any thread until
// it is done: 9-11 ms for the fourfold device's 25 MB store file, which the
// commits beside a checkpoint waited for in their journal's open and close.
class ReplacedFileName {
public:
    explicit ReplacedFileName(const std::wstring& path);
    ~ReplacedFileName();
    ReplacedFileName(const ReplacedFileName&) = delete;
    ReplacedFileName& operator=(const ReplacedFileName&) = delete;

private:
    std::wstring m_name;
    bool m_made = false;
};

// The second name of path; one left by a killed process is removed by the
// next open.
std::wstring ReplacedFileNamePath(const std::wstring& path);

} // namespace tarvel::pimstore
