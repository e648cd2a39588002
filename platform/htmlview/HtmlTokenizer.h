#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvel::htmlview {

struct HtmlToken {
    enum class Type { StartTag, EndTag, Text };
    Type type = Type::Text;
    std::wstring name;                                             // lower-case tag name
    std::vector<std::pair<std::wstring, std::wstring>> attributes; // first of a name wins
    bool selfClosing = false;
    std::wstring text; // decoded text
};

// Splits page text into tags and text the way a browser does, forgivingly:
// comments, declarations and processing instructions are dropped, a '<' that
// starts no tag is text, and a tag cut off by the end of the text is dropped.
// The contents of <script> and <style> are taken as they stand up to their end
// tag, never as markup.
class HtmlTokenizer {
public:
    explicit HtmlTokenizer(std::wstring_view text) : m_text(text) {}

    // The next token; false at the end of the text.
    bool Next(HtmlToken& token);

private:
    bool ReadTag(HtmlToken& token);
    bool ReadAttributes(HtmlToken& token);
    void SkipMarkupDeclaration();
    bool ReadRawText(HtmlToken& token);
    void ReadText(HtmlToken& token);

    std::wstring_view m_text;
    size_t m_pos = 0;
    std::wstring m_rawTextEnd; // tag name whose end tag closes raw text, when inside one
    bool m_rawDecode = false;  // raw text with character references (title, textarea)
};

} // namespace tarvel::htmlview
