#pragma once

#include <string>

// Text helpers of the profile reader.
bool ReadWholeFile(const std::wstring& path, std::string& bytes);
// UTF-16 LE with a byte-order mark, or UTF-8 with or without one.
bool DecodeProfileText(const std::string& bytes, std::wstring& text);
std::string WideToUtf8(const std::wstring& text);
