#pragma once

#include <string>
#include <string_view>

namespace tarvel::htmlview {

// Replaces character references ("&amp;", "&#233;", "&#xE9;") by their
// characters. A reference that names nothing is kept as written; a number that
// is no character becomes U+FFFD. In attribute values the old forms without a
// semicolon are only taken where a browser takes them, so that "?a=1&copy=2"
// in a link stays as written.
std::wstring DecodeEntities(std::wstring_view text, bool inAttribute);

} // namespace tarvel::htmlview
