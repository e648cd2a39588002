/*
 * Turns markup into a tree of nodes, coping with missing and misplaced tags as it goes. Each token
 * passes through TreeBuilder, whose stack of open elements decides where the next node goes: its
 * last entry is the parent. Start tags may first close elements that markup leaves open, and stray
 * content inside a table is moved in front of it. When the tokens run out, one walk over the
 * finished tree numbers links and pictures and collects style sheets, so this must come last.
 */
#include "platform/htmlview/HtmlParser.h"

#include "platform/htmlview/HtmlTokenizer.h"

#include <algorithm>
#include <initializer_list>

namespace tarvel::htmlview {

namespace {

// The match is exact and the lists are in lower case, so names have to arrive in lower case too.
bool OneOf(std::wstring_view name, std::initializer_list<std::wstring_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// These elements have no end tag and are not put on the open stack; there they would swallow all
// that follows as their children.
bool IsVoid(std::wstring_view name)
{
    return OneOf(name,
                 {L"area", L"base", L"basefont", L"br", L"col", L"embed", L"frame", L"hr", L"img",
                  L"input", L"keygen", L"link", L"meta", L"param", L"source", L"track", L"wbr"});
}

bool IsHeadElement(std::wstring_view name)
{
    return OneOf(name, {L"title", L"meta", L"link", L"style", L"base", L"script"});
}

// Start tags that end an open paragraph (the page is in quirks mode, so a
// table does not).
bool ClosesParagraph(std::wstring_view name)
{
    return OneOf(name, {L"address", L"article", L"aside",    L"blockquote", L"center", L"dir",
                        L"div",     L"dl",      L"fieldset", L"figure",     L"footer", L"form",
                        L"h1",      L"h2",      L"h3",       L"h4",         L"h5",     L"h6",
                        L"header",  L"hr",      L"menu",     L"nav",        L"ol",     L"p",
                        L"pre",     L"section", L"ul",       L"li",         L"dd",     L"dt"});
}

bool IsHeading(std::wstring_view name)
{
    return OneOf(name, {L"h1", L"h2", L"h3", L"h4", L"h5", L"h6"});
}

bool IsTableSection(std::wstring_view name)
{
    return OneOf(name, {L"thead", L"tbody", L"tfoot"});
}

// Empty text counts as blank.
bool IsBlank(const std::wstring& text)
{
    return std::all_of(text.begin(), text.end(), [](wchar_t c) {
        return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f';
    });
}

// The open stack holds the html element at index 0 and the head or body at index 1. No end tag or
// implied close removes these two, so Current() has an element to return at any time.
class TreeBuilder {
public:
    // The three basic elements exist whether or not the markup names them, and parsing starts
    // inside the head.
    TreeBuilder()
    {
        m_doc.root = HtmlNode::MakeElement(L"html");
        m_doc.head = m_doc.root->Append(HtmlNode::MakeElement(L"head"));
        m_doc.body = m_doc.root->Append(HtmlNode::MakeElement(L"body"));
        m_open = {m_doc.root.get(), m_doc.head};
    }

    // Handling a token may move its text, name and attributes away, so they are not to be read
    // afterwards.
    void Process(HtmlToken& token)
    {
        switch (token.type) {
        case HtmlToken::Type::Text:
            OnText(token.text);
            break;
        case HtmlToken::Type::StartTag:
            OnStartTag(token);
            break;
        case HtmlToken::Type::EndTag:
            OnEndTag(token.name);
            break;
        }
    }

    HtmlDocument Finish()
    {
        // -1 stands for "not inside a link". The document is moved out, so the builder is used up
        // after this call.
        Index(m_doc.root.get(), -1);
        return std::move(m_doc);
    }

private:
    HtmlNode* Current() const { return m_open.back(); }

    void EnterBody()
    {
        if (m_inBody)
            return;
        // The stack is replaced as a whole, so a head element left open, such as a title without
        // its end tag, does not capture the body. There is no way back to the head.
        m_inBody = true;
        m_open = {m_doc.root.get(), m_doc.body};
    }

    // The innermost open table, or npos when none is open.
    size_t InnermostTable() const
    {
        // The index is tested before it is lowered, so element 0 is still visited and the unsigned
        // count does not wrap.
        for (size_t i = m_open.size(); i-- > 0;) {
            if (m_open[i]->Is(L"table"))
                return i;
        }
        return std::string::npos;
    }

    bool CurrentIsTableStructure() const
    {
        const HtmlNode* node = Current();
        // Cells and captions are left out because ordinary content may go straight into them.
        return node->Is(L"table") || node->Is(L"tr") || IsTableSection(node->name);
    }

    // Where stray content inside a table goes: before the innermost table.
    void Foster(std::unique_ptr<HtmlNode> node, bool push)
    {
        // Needs an open table. Callers make sure of it by testing CurrentIsTableStructure first,
        // since rows and sections are opened only within one.
        HtmlNode* table = m_open[InnermostTable()];
        HtmlNode* parent = table->parent;
        auto at = std::find_if(parent->children.begin(), parent->children.end(),
                               [table](const auto& child) { return child.get() == table; });
        // The node goes straight into the parent's list, so its parent pointer is set by hand.
        // Each stray goes directly before the table, which keeps several of them in their order.
        node->parent = parent;
        HtmlNode* raw = parent->children.insert(at, std::move(node))->get();
        // The element now stands above the table on the stack though it lies outside it in the
        // tree. Its text lands in it until the next row or cell tag pops it.
        if (push)
            m_open.push_back(raw);
    }

    void OnText(std::wstring& text)
    {
        if (!m_inBody) {
            // Text of a <title>, <style> or <script> in the head stays there.
            if (Current() != m_doc.head) {
                Current()->Append(HtmlNode::MakeText(std::move(text)));
                return;
            }
            // Blanks between head tags are dropped; the first other text opens the body even
            // without a <body> tag.
            if (IsBlank(text))
                return;
            EnterBody();
        }
        if (CurrentIsTableStructure()) {
            // Line ends and indentation between rows and cells are not content, and moving them
            // out would leave blanks before the table.
            if (IsBlank(text))
                return;
            Foster(HtmlNode::MakeText(std::move(text)), false);
            return;
        }
        HtmlNode* parent = Current();
        // The newline right after <pre> belongs to the markup, not the text. The flag lasts for
        // one text only, and Insert clears it when another element comes first.
        if (m_dropLeadingNewline) {
            m_dropLeadingNewline = false;
            if (parent->Is(L"pre") && parent->children.empty() && !text.empty() && text[0] == L'\n')
                text.erase(0, 1);
        }
        // Text that follows text extends the same node, as happens when a dropped tag stood
        // between the two.
        if (!parent->children.empty() && parent->children.back()->kind == HtmlNode::Kind::Text)
            parent->children.back()->text += text;
        else if (!text.empty())
            parent->Append(HtmlNode::MakeText(std::move(text)));
    }

    void MergeAttributes(HtmlNode* node, const HtmlToken& token)
    {
        for (const auto& [name, value] : token.attributes) {
            // The first value of an attribute wins: a second <body> tag can add attributes but not
            // change any.
            if (!node->Attribute(name))
                node->attributes.emplace_back(name, value);
        }
    }

    // Pops up to and including the element at `index` of the open stack.
    void PopThrough(size_t index) { m_open.resize(index); }

    // Index of the open element `name` reachable without crossing a cell or
    // table (or any of `boundaries`), or npos.
    size_t FindInScope(std::wstring_view name,
                       std::initializer_list<std::wstring_view> boundaries) const
    {
        // Stops above index 2, so the html element and the head or body are not candidates.
        for (size_t i = m_open.size(); i-- > 2;) {
            const HtmlNode* node = m_open[i];
            if (node->name == name)
                return i;
            if (OneOf(node->name, {L"td", L"th", L"table", L"caption"}) ||
                OneOf(node->name, boundaries))
                return std::string::npos;
        }
        return std::string::npos;
    }

    void Insert(HtmlToken& token, bool push)
    {
        // Past this depth the tag is dropped and its text goes to the current element. This bounds
        // the depth of the tree and so of the recursion in Index. Void elements still go in, as
        // they hold no children.
        if (push && m_open.size() >= kMaxNesting)
            return;
        // The name is moved out here, so callers that hold a reference to token.name must not read
        // it after this call.
        auto node = HtmlNode::MakeElement(std::move(token.name));
        node->attributes = std::move(token.attributes);
        if (CurrentIsTableStructure() && !IsTableStructureElement(node->name)) {
            Foster(std::move(node), push);
            return;
        }
        HtmlNode* raw = Current()->Append(std::move(node));
        if (push)
            m_open.push_back(raw);
        m_dropLeadingNewline = raw->Is(L"pre");
    }

    // Elements that belong inside a table's structure rather than before it.
    static bool IsTableStructureElement(std::wstring_view name)
    {
        return OneOf(name, {L"tr", L"td", L"th", L"thead", L"tbody", L"tfoot", L"caption", L"col",
                            L"colgroup"});
    }

    void OnStartTag(HtmlToken& token)
    {
        const std::wstring& name = token.name;
        if (name == L"html") {
            MergeAttributes(m_doc.root.get(), token);
            return;
        }
        if (name == L"head")
            return;
        if (name == L"body") {
            MergeAttributes(m_doc.body, token);
            EnterBody();
            return;
        }
        // In the head, elements such as <title> are opened so that their text is kept inside them.
        // Once the body has begun, the same tags are inserted where they stand.
        if (!m_inBody && IsHeadElement(name)) {
            Insert(token, !IsVoid(name));
            return;
        }
        EnterBody();
        if (OnTableStartTag(token))
            return;
        if (ClosesParagraph(name)) {
            // "<p>a<div>b" makes the div a sibling of the paragraph. A paragraph outside the
            // current cell stays open, because the search stops at the cell.
            size_t p = FindInScope(L"p", {});
            if (p != std::string::npos)
                PopThrough(p);
        }
        // A heading directly inside another replaces it: "<h1>a<h2>b" gives two siblings.
        if (IsHeading(name) && IsHeading(Current()->name))
            m_open.pop_back();
        if (name == L"li" || name == L"dd" || name == L"dt") {
            // The list elements bound the search, so "<li>a<li>b" gives two items side by side,
            // while an item in a nested list leaves the outer one open.
            std::initializer_list<std::wstring_view> lists = {L"ul", L"ol", L"dl"};
            for (std::wstring_view item : {L"li", L"dd", L"dt"}) {
                size_t open = FindInScope(item, lists);
                if (open != std::string::npos)
                    PopThrough(open);
            }
        }
        // Links do not nest, so a new one ends the open one along with everything opened inside
        // it.
        if (name == L"a") {
            size_t open = FindInScope(L"a", {});
            if (open != std::string::npos)
                PopThrough(open);
        }
        Insert(token, !IsVoid(name));
    }

    // Table parts. True when the token was handled (inserted or dropped).
    bool OnTableStartTag(HtmlToken& token)
    {
        const std::wstring& name = token.name;
        bool cell = name == L"td" || name == L"th";
        if (!cell && name != L"tr" && !IsTableSection(name) && name != L"caption" &&
            name != L"col" && name != L"colgroup")
            return false;
        size_t table = InnermostTable();
        if (table == std::string::npos)
            return true; // a table part outside any table: the tag is dropped, its text stays
        // Neither is put on the stack, so the columns of a group end up beside it, not inside it.
        if (name == L"col" || name == L"colgroup") {
            Insert(token, false);
            return true;
        }
        if (IsTableSection(name) || name == L"caption") {
            // Keeps the table itself and closes whatever is open in it, be it section, row or
            // cell.
            PopThrough(table + 1);
            Insert(token, true);
            return true;
        }
        // Close an open cell or row of this table first.
        while (m_open.size() > table + 1) {
            const HtmlNode* node = Current();
            // With table, tbody, tr and td open, a new cell pops only the td, while a new row pops
            // td and tr and stops at the tbody.
            if (node->Is(L"tr") && cell)
                break;
            if (IsTableSection(node->name))
                break;
            m_open.pop_back();
        }
        // A cell directly in a table or section gets the row it lacks. If the nesting limit kept
        // that row out, the cell is dropped as well.
        if (cell && !Current()->Is(L"tr")) {
            HtmlToken row;
            row.type = HtmlToken::Type::StartTag;
            row.name = L"tr";
            Insert(row, true);
            if (!Current()->Is(L"tr"))
                return true;
        }
        Insert(token, true);
        return true;
    }

    void OnEndTag(const std::wstring& name)
    {
        // Content after </body> still goes to the body, and the head ends only when something for
        // the body arrives.
        if (name == L"html" || name == L"body" || name == L"head")
            return;
        // A stray </br> counts as a line break.
        if (name == L"br") {
            HtmlToken br;
            br.type = HtmlToken::Type::StartTag;
            br.name = L"br";
            OnStartTag(br);
            return;
        }
        if (name == L"table") {
            size_t table = InnermostTable();
            if (table != std::string::npos)
                PopThrough(table);
            return;
        }
        if (OneOf(name, {L"tr", L"td", L"th", L"thead", L"tbody", L"tfoot", L"caption"})) {
            size_t table = InnermostTable();
            if (table == std::string::npos)
                return;
            // Only elements above the innermost table are searched, so a </tr> in a nested table
            // cannot close a row of the outer one.
            for (size_t i = m_open.size(); i-- > table + 1;) {
                if (m_open[i]->name == name) {
                    PopThrough(i);
                    return;
                }
            }
            return;
        }
        // An end tag closes its element and all opened within it: in "<b><i>x</b>" the i ends too.
        // Without a match before a cell, caption or table, the tag is ignored, so a </b> in a cell
        // leaves a <b> around the table open.
        for (size_t i = m_open.size(); i-- > 1;) {
            const HtmlNode* node = m_open[i];
            if (node->name == name) {
                PopThrough(i);
                return;
            }
            if (OneOf(node->name, {L"td", L"th", L"table", L"caption", L"body", L"head"}))
                return;
        }
    }

    void AddImage(const std::wstring* source, DWORD& cookie)
    {
        if (!source)
            return;
        std::wstring url = CleanUrl(*source);
        if (url.empty())
            return;
        // Cookies start at 1, which leaves 0 for "no picture"; the painter tests the page's
        // picture this way. Two uses of one address get two cookies.
        cookie = static_cast<DWORD>(m_doc.images.size() + 1);
        m_doc.images.push_back({cookie, std::move(url)});
    }

    // Parents come before their children, so links and pictures are numbered in document order.
    // The link number is passed by value and thus ends with the subtree of its <a>.
    void Index(HtmlNode* node, int link)
    {
        if (node->IsElement()) {
            if (node->Is(L"a")) {
                // An anchor without href is no link, so its content keeps the number from outside.
                if (const std::wstring* href = node->Attribute(L"href")) {
                    link = static_cast<int>(m_doc.links.size());
                    m_doc.links.push_back({CleanUrl(*href), node});
                }
            }
            if (node->Is(L"body") || node->Is(L"table") || node->Is(L"tr") || node->Is(L"td") ||
                node->Is(L"th"))
                AddImage(node->Attribute(L"background"), node->backgroundImage);
            if (node->Is(L"img"))
                AddImage(node->Attribute(L"src"), node->image);
            if (node->Is(L"style")) {
                std::wstring css;
                for (const auto& child : node->children) {
                    if (child->kind == HtmlNode::Kind::Text)
                        css += child->text;
                }
                m_doc.styleTexts.push_back(std::move(css));
            }
        }
        // Text nodes get the number as well, so text knows its link without a search up the tree.
        node->link = link;
        for (auto& child : node->children)
            Index(child.get(), link);
    }

    HtmlDocument m_doc;
    // Plain pointers into the tree that m_doc owns; no node is removed from it while parsing.
    std::vector<HtmlNode*> m_open;
    bool m_inBody = false;
    bool m_dropLeadingNewline = false;
};

} // namespace

// Works for any input: empty text still yields a document with its html, head and body elements.
HtmlDocument ParseHtml(std::wstring_view text)
{
    TreeBuilder builder;
    HtmlTokenizer tokenizer(text);
    HtmlToken token;
    while (tokenizer.Next(token))
        builder.Process(token);
    return builder.Finish();
}

} // namespace tarvel::htmlview
