#pragma once

#include <string>

namespace tarvel::devfiles {

std::string ToUtf8(const std::wstring& text);
// Bytes that are not UTF-8 come back as U+FFFD rather than failing the file.
std::wstring FromUtf8(const std::string& bytes);

// Reads a whole UTF-8 file (a byte-order mark is skipped). False when the
// file cannot be opened or read.
bool ReadTextFile(const std::wstring& path, std::wstring& text);
bool ReadBinaryFile(const std::wstring& path, std::string& bytes);

// Writes the file through a temporary file beside it that then replaces it,
// so that a reader sees the old or the new content and never half of it.
// On failure the old file is left as it was.
bool WriteTextFileAtomic(const std::wstring& path, const std::wstring& text);
bool WriteBinaryFileAtomic(const std::wstring& path, const std::string& bytes);

} // namespace tarvel::devfiles
