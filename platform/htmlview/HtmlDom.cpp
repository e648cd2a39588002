/*
 * Builds and queries the nodes of a page tree. A parent owns its children through unique_ptr,
 * while the parent link and the pointers handed out are plain, so they hold only as long as the
 * tree does.
 */
#include "platform/htmlview/HtmlDom.h"

namespace tarvel::htmlview {

std::unique_ptr<HtmlNode> HtmlNode::MakeElement(std::wstring name)
{
    auto node = std::make_unique<HtmlNode>();
    node->kind = Kind::Element;
    node->name = std::move(name);
    return node;
}

std::unique_ptr<HtmlNode> HtmlNode::MakeText(std::wstring text)
{
    auto node = std::make_unique<HtmlNode>();
    node->kind = Kind::Text;
    node->text = std::move(text);
    return node;
}

// Compares exactly, so ask with a lower-case name. The first of duplicate attributes wins.
const std::wstring* HtmlNode::Attribute(std::wstring_view attribute) const
{
    for (const auto& [key, value] : attributes) {
        if (key == attribute)
            return &value;
    }
    return nullptr;
}

// The returned pointer stays good when `children` grows, since only the owning pointers move.
// `child` must not be null.
HtmlNode* HtmlNode::Append(std::unique_ptr<HtmlNode> child)
{
    child->parent = this;
    children.push_back(std::move(child));
    return children.back().get();
}

const ComputedStyle& HtmlNode::EffectiveStyle() const
{
    if (kind == Kind::Text && parent)
        return parent->style;
    return style;
}

// Spaces and form feeds inside stay: " /a\nb c " becomes "/ab c".
std::wstring CleanUrl(std::wstring_view value)
{
    auto isBlank = [](wchar_t c) {
        return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f';
    };
    size_t begin = 0;
    size_t end = value.size();
    while (begin < end && isBlank(value[begin]))
        ++begin;
    while (end > begin && isBlank(value[end - 1]))
        --end;
    std::wstring url;
    url.reserve(end - begin);
    for (size_t i = begin; i < end; ++i) {
        wchar_t c = value[i];
        if (c != L'\t' && c != L'\r' && c != L'\n')
            url.push_back(c);
    }
    return url;
}

} // namespace tarvel::htmlview
