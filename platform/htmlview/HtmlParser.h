#pragma once

#include "platform/htmlview/HtmlDom.h"

#include <string_view>

namespace tarvel::htmlview {

// Elements nest at most this deep; deeper start tags are ignored and their
// text joins the deepest element, so a hostile page cannot exhaust the stack.
constexpr size_t kMaxNesting = 128;

// Builds the tree of a page the way a browser forgives: unclosed elements are
// closed where the next one needs it, stray end tags are ignored, table parts
// outside a table are dropped and text stray inside a table lands before it.
// Unknown elements stay in the tree as inline elements, so their text shows.
HtmlDocument ParseHtml(std::wstring_view text);

} // namespace tarvel::htmlview
