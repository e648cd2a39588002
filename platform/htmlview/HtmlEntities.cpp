/*
 * Replaces character references in page text in one pass from left to right. At each '&' the text
 * goes to the numeric or the named decoder, which appends what it finds and returns how many
 * characters it used. Zero means nothing was appended, and the '&' is then copied as it stands.
 * Both decoders write through AppendCodePoint, which keeps the output valid UTF-16 for the code
 * points it is given.
 */
#include "platform/htmlview/HtmlEntities.h"

#include <algorithm>
#include <iterator>

namespace tarvel::htmlview {

namespace {

struct NamedEntity {
    const wchar_t* name;
    char32_t value;
    bool legacy; // also recognised without the semicolon
};

// The characters 160-255 in order, whose names also work without a semicolon.
constexpr const wchar_t* kLatin1Names[] = {
    L"nbsp",   L"iexcl",  L"cent",   L"pound",  L"curren", L"yen",    L"brvbar", L"sect",
    L"uml",    L"copy",   L"ordf",   L"laquo",  L"not",    L"shy",    L"reg",    L"macr",
    L"deg",    L"plusmn", L"sup2",   L"sup3",   L"acute",  L"micro",  L"para",   L"middot",
    L"cedil",  L"sup1",   L"ordm",   L"raquo",  L"frac14", L"frac12", L"frac34", L"iquest",
    L"Agrave", L"Aacute", L"Acirc",  L"Atilde", L"Auml",   L"Aring",  L"AElig",  L"Ccedil",
    L"Egrave", L"Eacute", L"Ecirc",  L"Euml",   L"Igrave", L"Iacute", L"Icirc",  L"Iuml",
    L"ETH",    L"Ntilde", L"Ograve", L"Oacute", L"Ocirc",  L"Otilde", L"Ouml",   L"times",
    L"Oslash", L"Ugrave", L"Uacute", L"Ucirc",  L"Uuml",   L"Yacute", L"THORN",  L"szlig",
    L"agrave", L"aacute", L"acirc",  L"atilde", L"auml",   L"aring",  L"aelig",  L"ccedil",
    L"egrave", L"eacute", L"ecirc",  L"euml",   L"igrave", L"iacute", L"icirc",  L"iuml",
    L"eth",    L"ntilde", L"ograve", L"oacute", L"ocirc",  L"otilde", L"ouml",   L"divide",
    L"oslash", L"ugrave", L"uacute", L"ucirc",  L"uuml",   L"yacute", L"thorn",  L"yuml",
};

// Names are matched with their case, as "dagger" and "Dagger" differ. No legacy name in either
// table may be longer than six letters unless the limit in DecodeNamed grows with it.
constexpr NamedEntity kOtherNames[] = {
    {L"amp", U'&', true},          {L"lt", U'<', true},           {L"gt", U'>', true},
    {L"quot", U'"', true},         {L"apos", U'\'', false},       {L"euro", U'\u20AC', false},
    {L"hellip", U'\u2026', false}, {L"mdash", U'\u2014', false},  {L"ndash", U'\u2013', false},
    {L"lsquo", U'\u2018', false},  {L"rsquo", U'\u2019', false},  {L"sbquo", U'\u201A', false},
    {L"ldquo", U'\u201C', false},  {L"rdquo", U'\u201D', false},  {L"bdquo", U'\u201E', false},
    {L"bull", U'\u2022', false},   {L"trade", U'\u2122', false},  {L"dagger", U'\u2020', false},
    {L"Dagger", U'\u2021', false}, {L"permil", U'\u2030', false}, {L"lsaquo", U'\u2039', false},
    {L"rsaquo", U'\u203A', false}, {L"ensp", U'\u2002', false},   {L"emsp", U'\u2003', false},
    {L"thinsp", U'\u2009', false}, {L"larr", U'\u2190', false},   {L"rarr", U'\u2192', false},
    {L"uarr", U'\u2191', false},   {L"darr", U'\u2193', false},   {L"OElig", U'\u0152', false},
    {L"oelig", U'\u0153', false},  {L"Scaron", U'\u0160', false}, {L"scaron", U'\u0161', false},
    {L"Yuml", U'\u0178', false},   {L"fnof", U'\u0192', false},
};

// Numbers 128-159 name the characters of windows-1252 there, as in browsers.
constexpr char16_t kWindows1252[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// Bounds the scan after an '&', so a long run of letters is not walked to its end for each one.
constexpr size_t kMaxNameLength = 32;

bool IsAsciiAlnum(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
}

// The entity whose name is exactly `name`, or null.
const NamedEntity* FindEntity(std::wstring_view name, NamedEntity& latin1Slot)
{
    for (const auto& entity : kOtherNames) {
        if (name == entity.name)
            return &entity;
    }
    // The value follows from the position: "eacute" is at index 73, and 160 + 73 is 233. Inserting
    // or removing a name would shift all those after it.
    for (size_t i = 0; i < std::size(kLatin1Names); ++i) {
        if (name == kLatin1Names[i]) {
            // The Latin-1 table holds names alone, so the entry is built in the caller's slot. The
            // pointer returned is good until that slot is reused or goes out of scope.
            latin1Slot = {kLatin1Names[i], static_cast<char32_t>(160 + i), true};
            return &latin1Slot;
        }
    }
    return nullptr;
}

// Zero, surrogate halves and values past U+10FFFF are no characters and become U+FFFD. Numbers 128
// to 159 go through the table: 150 picks index 22, the en dash U+2013.
void AppendCodePoint(std::wstring& out, char32_t cp)
{
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    else if (cp >= 0x80 && cp <= 0x9F)
        cp = kWindows1252[cp - 0x80];
    // wchar_t holds 16 bits on Windows, so higher code points take a surrogate pair: U+1F600
    // leaves 0xF600, which splits into D83D and DE00.
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<wchar_t>(cp));
    }
}

// Decodes "&#...;" at text[pos] (pos at '&'). Returns the characters used, 0 if none.
size_t DecodeNumeric(std::wstring_view text, size_t pos, std::wstring& out)
{
    size_t i = pos + 2;
    bool hex = i < text.size() && (text[i] == L'x' || text[i] == L'X');
    if (hex)
        ++i;
    size_t digitsStart = i;
    char32_t value = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        wchar_t c = text[i];
        int digit;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (hex && c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else if (hex && c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        else
            break;
        // After an overflow the digits are still consumed but no longer added, so the whole number
        // is replaced by a single U+FFFD. Testing after each digit keeps the value well inside 32
        // bits: at most 0x10FFFF * 16 + 15.
        if (!overflow) {
            value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
            if (value > 0x10FFFF)
                overflow = true;
        }
    }
    // "&#;" and "&#x;" have no digits and stay as written.
    if (i == digitsStart)
        return 0;
    // The semicolon is optional for numbers, in text and attributes alike: "&#233 " decodes and
    // leaves the blank.
    if (i < text.size() && text[i] == L';')
        ++i;
    AppendCodePoint(out, overflow ? 0xFFFD : value);
    return i - pos;
}

// Decodes "&name;" at text[pos]. Returns the characters used, 0 if none.
size_t DecodeNamed(std::wstring_view text, size_t pos, bool inAttribute, std::wstring& out)
{
    size_t end = pos + 1;
    while (end < text.size() && end - pos - 1 < kMaxNameLength && IsAsciiAlnum(text[end]))
        ++end;
    std::wstring_view run = text.substr(pos + 1, end - pos - 1);
    if (run.empty())
        return 0;
    NamedEntity slot{};
    // With a semicolon the full run is tried first, and any name in the tables will do. If it is
    // unknown, the search for a legacy prefix below still runs.
    if (end < text.size() && text[end] == L';') {
        if (const NamedEntity* entity = FindEntity(run, slot)) {
            AppendCodePoint(out, entity->value);
            return end + 1 - pos;
        }
    }
    // Without a semicolon only the old names count, longest first.
    for (size_t length = std::min<size_t>(run.size(), 6); length >= 2; --length) {
        // In text "&notit;" fails as a whole, then at five and four letters, and matches "not" at
        // three. That gives the not sign, uses four characters and leaves "it;" to be copied.
        const NamedEntity* entity = FindEntity(run.substr(0, length), slot);
        if (!entity || !entity->legacy)
            continue;
        size_t next = pos + 1 + length;
        // A letter, digit or '=' after the name suggests a query parameter, as in "&copy=2", so
        // the reference is left alone and shorter names are not tried.
        if (inAttribute && next < text.size() && (IsAsciiAlnum(text[next]) || text[next] == L'='))
            return 0;
        AppendCodePoint(out, entity->value);
        return next - pos;
    }
    return 0;
}

} // namespace

// Decoded characters are not scanned again, so "&amp;lt;" gives "&lt;" and not "<". Running this
// twice over the same text would change its meaning.
std::wstring DecodeEntities(std::wstring_view text, bool inAttribute)
{
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        wchar_t c = text[i];
        if (c != L'&') {
            out.push_back(c);
            ++i;
            continue;
        }
        size_t used = 0;
        if (i + 1 < text.size() && text[i + 1] == L'#')
            used = DecodeNumeric(text, i, out);
        else
            used = DecodeNamed(text, i, inAttribute, out);
        if (used == 0) {
            out.push_back(L'&');
            ++i;
        } else {
            i += used;
        }
    }
    return out;
}

} // namespace tarvel::htmlview
