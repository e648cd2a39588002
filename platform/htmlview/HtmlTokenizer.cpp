/*
 * Cuts the text of a page into tags and runs of text, one for each call to Next, and carries on
 * over malformed markup instead of reporting an error. Besides the position, the state kept
 * between calls is the raw text mode: after a script, style, title or textarea start tag, the next
 * call takes what comes before the matching end tag as plain text. Comments and declarations yield
 * no token. Tag and attribute names come out in lower case, which callers can compare directly.
 */
#include "platform/htmlview/HtmlTokenizer.h"

#include "platform/htmlview/HtmlEntities.h"

namespace tarvel::htmlview {

namespace {

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f';
}

bool IsAsciiLetter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

wchar_t Lower(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

std::wstring LowerCopy(std::wstring_view text)
{
    std::wstring out(text);
    for (auto& c : out)
        c = Lower(c);
    return out;
}

// Case-blind search for "</name" followed by a blank, '/' or '>'.
size_t FindEndTag(std::wstring_view text, size_t from, const std::wstring& name)
{
    for (size_t i = text.find(L"</", from); i != std::wstring_view::npos;
         i = text.find(L"</", i + 1)) {
        size_t j = i + 2;
        size_t k = 0;
        while (k < name.size() && j + k < text.size() && Lower(text[j + k]) == name[k])
            ++k;
        if (k < name.size())
            continue;
        size_t after = j + k;
        // Without this test "</styles>" would end a style element. A name cut off by the end of
        // the text counts as a match.
        if (after >= text.size() || IsBlank(text[after]) || text[after] == L'/' ||
            text[after] == L'>')
            return i;
    }
    return std::wstring_view::npos;
}

} // namespace

bool HtmlTokenizer::Next(HtmlToken& token)
{
    token = HtmlToken{};
    if (!m_rawTextEnd.empty())
        return ReadRawText(token);
    while (m_pos < m_text.size()) {
        if (m_text[m_pos] != L'<') {
            ReadText(token);
            return true;
        }
        // Characters past the end read as 0, which fits none of the tests below, so a lone '<' at
        // the end becomes text.
        wchar_t next = m_pos + 1 < m_text.size() ? m_text[m_pos + 1] : 0;
        wchar_t afterSlash = m_pos + 2 < m_text.size() ? m_text[m_pos + 2] : 0;
        if (IsAsciiLetter(next) || (next == L'/' && IsAsciiLetter(afterSlash))) {
            // A failed ReadTag has moved to the end of the text, so the loop stops and Next
            // returns false.
            if (ReadTag(token))
                return true;
            continue;
        }
        // "</>" is dropped whole, while the '<' in "a < b" falls through and stays text.
        if (next == L'!' || next == L'?' || (next == L'/' && afterSlash == L'>')) {
            SkipMarkupDeclaration();
            continue;
        }
        ReadText(token);
        return true;
    }
    return false;
}

void HtmlTokenizer::ReadText(HtmlToken& token)
{
    // A '<' at the start is text (it starts no tag); the run goes on to the next '<'.
    size_t end = m_text.find(L'<', m_pos + 1);
    if (end == std::wstring_view::npos)
        end = m_text.size();
    token.type = HtmlToken::Type::Text;
    token.text = DecodeEntities(m_text.substr(m_pos, end - m_pos), false);
    m_pos = end;
}

// A comment or declaration that is not closed takes the rest of the text with it.
void HtmlTokenizer::SkipMarkupDeclaration()
{
    if (m_text.substr(m_pos, 4) == L"<!--") {
        size_t end = m_text.find(L"-->", m_pos + 4);
        m_pos = end == std::wstring_view::npos ? m_text.size() : end + 3;
        return;
    }
    size_t end = m_text.find(L'>', m_pos);
    m_pos = end == std::wstring_view::npos ? m_text.size() : end + 1;
}

// Next has checked that a letter follows '<' or "</", so the name is not empty.
bool HtmlTokenizer::ReadTag(HtmlToken& token)
{
    size_t i = m_pos + 1;
    bool endTag = m_text[i] == L'/';
    if (endTag)
        ++i;
    size_t nameStart = i;
    while (i < m_text.size() && !IsBlank(m_text[i]) && m_text[i] != L'/' && m_text[i] != L'>')
        ++i;
    token.type = endTag ? HtmlToken::Type::EndTag : HtmlToken::Type::StartTag;
    token.name = LowerCopy(m_text.substr(nameStart, i - nameStart));
    m_pos = i;
    if (!ReadAttributes(token)) {
        // Cut off by the end of the text: the unfinished tag is dropped.
        m_pos = m_text.size();
        return false;
    }
    if (endTag) {
        // End tags run through the attribute reader just to find their '>'.
        token.attributes.clear();
        token.selfClosing = false;
        return true;
    }
    if (token.name == L"script" || token.name == L"style") {
        m_rawTextEnd = token.name;
        m_rawDecode = false;
    } else if (token.name == L"title" || token.name == L"textarea") {
        m_rawTextEnd = token.name;
        m_rawDecode = true;
    }
    // A self-closed "<title/>" has no content, and raw mode would take the markup after it as
    // text.
    if (!m_rawTextEnd.empty() && token.selfClosing)
        m_rawTextEnd.clear();
    return true;
}

// Starts right after the tag name. When the text ends before the closing '>' it returns false and
// leaves m_pos where it was.
bool HtmlTokenizer::ReadAttributes(HtmlToken& token)
{
    const size_t size = m_text.size();
    size_t i = m_pos;
    for (;;) {
        while (i < size && (IsBlank(m_text[i]) || m_text[i] == L'/')) {
            // A '/' marks the tag as self-closing only right before '>'; elsewhere it just parts
            // attributes.
            if (m_text[i] == L'/' && i + 1 < size && m_text[i + 1] == L'>')
                token.selfClosing = true;
            ++i;
        }
        if (i >= size)
            return false;
        if (m_text[i] == L'>') {
            m_pos = i + 1;
            return true;
        }
        // The first character is taken untested, so a stray '=' still moves the loop forward.
        size_t nameStart = i++;
        while (i < size && !IsBlank(m_text[i]) && m_text[i] != L'/' && m_text[i] != L'>' &&
               m_text[i] != L'=')
            ++i;
        std::wstring name = LowerCopy(m_text.substr(nameStart, i - nameStart));
        while (i < size && IsBlank(m_text[i]))
            ++i;
        std::wstring value;
        if (i < size && m_text[i] == L'=') {
            ++i;
            while (i < size && IsBlank(m_text[i]))
                ++i;
            if (i >= size)
                return false;
            if (m_text[i] == L'"' || m_text[i] == L'\'') {
                wchar_t quote = m_text[i];
                // The search goes for the same quote, so a '>' inside the value does not end the
                // tag.
                size_t end = m_text.find(quote, i + 1);
                if (end == std::wstring_view::npos)
                    return false;
                value = DecodeEntities(m_text.substr(i + 1, end - i - 1), true);
                i = end + 1;
            } else {
                size_t start = i;
                while (i < size && !IsBlank(m_text[i]) && m_text[i] != L'>')
                    ++i;
                value = DecodeEntities(m_text.substr(start, i - start), true);
            }
        }
        // The first of two equal names wins: "id=a id=b" keeps a.
        bool seen = false;
        for (const auto& attribute : token.attributes)
            seen = seen || attribute.first == name;
        if (!seen)
            token.attributes.emplace_back(std::move(name), std::move(value));
    }
}

bool HtmlTokenizer::ReadRawText(HtmlToken& token)
{
    size_t end = FindEndTag(m_text, m_pos, m_rawTextEnd);
    if (end == std::wstring_view::npos)
        end = m_text.size();
    std::wstring_view raw = m_text.substr(m_pos, end - m_pos);
    // The end tag itself is left for the following call.
    m_pos = end;
    // The mode must be off before Next is called below, or an empty element would recurse without
    // end.
    m_rawTextEnd.clear();
    if (raw.empty())
        return Next(token);
    token.type = HtmlToken::Type::Text;
    token.text = m_rawDecode ? DecodeEntities(raw, false) : std::wstring(raw);
    return true;
}

} // namespace tarvel::htmlview
