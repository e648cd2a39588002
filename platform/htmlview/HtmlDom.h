#pragma once

#include "platform/htmlview/HtmlStyle.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvel::htmlview {

// One node of a parsed page: an element with attributes and children, or a run of text.
class HtmlNode {
public:
    enum class Kind { Element, Text };

    static std::unique_ptr<HtmlNode> MakeElement(std::wstring name);
    static std::unique_ptr<HtmlNode> MakeText(std::wstring text);

    Kind kind = Kind::Element;
    std::wstring name; // lower-case tag name of an element
    std::wstring text; // decoded text of a text node
    std::vector<std::pair<std::wstring, std::wstring>> attributes; // lower-case names, decoded
    std::vector<std::unique_ptr<HtmlNode>> children;
    HtmlNode* parent = nullptr;

    ComputedStyle style;       // filled by the style resolver
    int link = -1;             // index of the link this node belongs to
    DWORD image = 0;           // cookie of an <img>'s picture
    DWORD backgroundImage = 0; // cookie of a "background" attribute's picture

    bool IsElement() const { return kind == Kind::Element; }
    bool Is(std::wstring_view tag) const { return kind == Kind::Element && name == tag; }
    // The attribute's value, or null when the element has none of that name.
    const std::wstring* Attribute(std::wstring_view attribute) const;
    HtmlNode* Append(std::unique_ptr<HtmlNode> child);
    // The node's style, or its parent's for a text node.
    const ComputedStyle& EffectiveStyle() const;
};

struct HtmlLinkRef {
    std::wstring target; // the href, entity-decoded and trimmed
    HtmlNode* element = nullptr;
};

struct HtmlImageRef {
    DWORD cookie = 0;    // index in page order, from 1
    std::wstring source; // the src or background, entity-decoded and trimmed
};

// A parsed page. The root is the "html" element; head and body always exist.
struct HtmlDocument {
    std::unique_ptr<HtmlNode> root;
    HtmlNode* head = nullptr;
    HtmlNode* body = nullptr;
    std::vector<HtmlLinkRef> links;
    std::vector<HtmlImageRef> images;
    std::vector<std::wstring> styleTexts; // contents of <style> elements, in page order
};

// A URL attribute as a browser takes it: surrounding blanks dropped, tabs and
// line breaks inside removed.
std::wstring CleanUrl(std::wstring_view value);

} // namespace tarvel::htmlview
