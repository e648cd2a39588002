/*
 * Turns plain text into HTML by escaping it, replacing line breaks and then running four
 * recognisers over the same string. Each recogniser scans forward from a position, tests a
 * candidate stretch and either steps past it or replaces it by a link through ReplaceByLink. The
 * contact, web and e-mail recognisers record their links in a LinkRanges list, which later ones
 * consult so that no link is made inside another's markup; the order of the steps therefore
 * matters. With conversion off the recognisers stop at the first hit, and DetectLinks uses that to
 * report kinds from a copy.
 */
#include "HTML Preview Control/TextToHtml.h"

#include "HTML Preview Control/PreviewLog.h"
#include "core/BaseServices.h"
#include "core/CDeviceInfo.h"

#include <cwchar>

namespace {

constexpr const wchar_t* kSource = L".\\HTML Preview Control\\HtmlPreviewDialog";

bool IsLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// The zero test is needed because wcschr also finds the set's terminator, so a null character
// would otherwise belong to every set.
bool IsIn(wchar_t c, const wchar_t* set)
{
    return c != 0 && std::wcschr(set, c) != nullptr;
}

// Holds "&" and ";" so that entities made by EscapeHtml stay inside a run, and "@" so that a run
// with an e-mail address is seen whole and can be left to the e-mail recogniser.
bool IsWebChar(wchar_t c)
{
    return IsLetter(c) || IsDigit(c) || IsIn(c, L"-:;&%?.,#*+/=@^_|~`");
}

bool IsEmailChar(wchar_t c)
{
    return IsLetter(c) || IsDigit(c) || IsIn(c, L"@.!#$%&'*+-/=?^_{|}~`");
}

bool IsDomainChar(wchar_t c)
{
    return IsLetter(c) || IsDigit(c) || c == L'-' || c == L'_';
}

bool IsPhoneStart(wchar_t c)
{
    return IsIn(c, L"0123456789+(*");
}

bool IsPhoneRun(wchar_t c)
{
    return IsIn(c, L"0123456789-.+() ,#PpWw*");
}

// A closing bracket, "#" and "*" are not trimmed, so a number may end in them.
bool IsPhoneTrim(wchar_t c)
{
    return IsIn(c, L"-.+( ,PpWw");
}

bool IsNumericHostChar(wchar_t c)
{
    return IsDigit(c) || c == L'.';
}

int Length(const std::wstring& text)
{
    return static_cast<int>(text.size());
}

// Replaces text[start, start + count) by a link and moves the ranges behind
// it; the link's length.
int ReplaceByLink(std::wstring& text, int start, int count, const std::wstring& target,
                  const std::wstring& linkText, LinkRanges& ranges)
{
    // Target and link text go in as they are, so they must already be escaped; a raw double quote
    // would end the href attribute early.
    std::wstring link = L"<a href=\"" + target + L"\">" + linkText + L"</a>";
    text.replace(start, count, link);
    // The caller adds the new link's range after this shift, otherwise that range would be moved
    // too. The delta is the growth: a 3-character name that becomes a 29-character link moves
    // later ranges by 26.
    ranges.Shift(start, Length(link) - count);
    return Length(link);
}

// Links the text between "[" and the next "]" and leaves the brackets on the page. "[Ann]" has its
// name at 1 to 3; the link is 29 characters long, is recorded as 1 to 29, and the scan goes on at
// 30, the closing bracket.
bool LinkContactNamesImpl(std::wstring& text, bool convert, bool* found, LinkRanges& ranges)
{
    int position = 0;
    for (;;) {
        size_t open = text.find(L'[', position);
        if (open == std::wstring::npos)
            return true;
        size_t close = text.find(L']', open + 1);
        if (close == std::wstring::npos)
            return true;
        const int nameStart = static_cast<int>(open) + 1;
        const int nameLength = static_cast<int>(close) - nameStart;
        // Names under three characters are passed over, as are those inside a recorded link.
        // Continuing at the "]" keeps the scan moving, since that character cannot open a name.
        if (nameLength < 3 || ranges.Covers(nameStart, static_cast<int>(close) - 1)) {
            position = static_cast<int>(close);
            continue;
        }
        if (found)
            *found = true;
        if (!convert)
            return true;
        const std::wstring name = text.substr(nameStart, nameLength);
        int linkLength = ReplaceByLink(text, nameStart, nameLength, L"contact:" + name, name, ranges);
        // Recorded so that a name that also reads as an address or a number
        // gets no second link inside this one's markup.
        ranges.Add(nameStart, nameStart + linkLength - 1);
        position = nameStart + linkLength;
    }
}

// The start of the first run of at least four address characters from the
// position on; the last run's start when none is that long.
int FindWebAnchor(const std::wstring& text, int position)
{
    const int n = Length(text);
    int lastRun = position;
    int i = position;
    while (i < n) {
        while (i < n && !IsWebChar(text[i]))
            ++i;
        if (i >= n)
            break;
        const int start = i;
        while (i < n && IsWebChar(text[i]))
            ++i;
        lastRun = start;
        if (i - start >= 4)
            return start;
    }
    return lastRun;
}

bool IsWebCandidate(const std::wstring& text, int anchor, int dot, int runStart, int runEnd)
{
    // Starting two past the anchor skips the "//" itself, so the slash found is the one that ends
    // the host.
    const size_t slash = text.find(L'/', anchor + 2);
    int hostEnd = runEnd;
    if (slash != std::wstring::npos && static_cast<int>(slash) >= runStart &&
        static_cast<int>(slash) <= runEnd)
        hostEnd = static_cast<int>(slash) - 1;
    int labelStart = dot + 1;
    if (hostEnd >= 0) {
        const size_t lastDot = text.rfind(L'.', hostEnd);
        if (lastDot != std::wstring::npos && static_cast<int>(lastDot) >= anchor)
            labelStart = static_cast<int>(lastDot) + 1;
    }
    const int labelLength = hostEnd - labelStart + 1;
    if (labelLength < 2 || labelLength > 6)
        return false;
    const int hostStart = anchor + 2;
    bool numeric = hostStart <= hostEnd;
    int dots = 0;
    for (int i = hostStart; numeric && i <= hostEnd; ++i) {
        numeric = IsNumericHostChar(text[i]);
        dots += text[i] == L'.';
    }
    // A host of digits and dots needs "//" before it and three dots. "1.2.2024" passes the length
    // test with "2024" but has no "//", so such a date stays plain text.
    if (numeric)
        return text.compare(anchor, 2, L"//") == 0 && dots == 3;
    for (int i = labelStart; i <= hostEnd; ++i)
        if (!IsLetter(text[i]))
            return false;
    return true;
}

// Grows a run of address characters around the next dot in both directions and judges it as a
// whole. A rejected run is left behind entirely, so its further dots are not tried again.
bool LinkWebAddressesImpl(std::wstring& text, bool convert, bool* found, LinkRanges& ranges)
{
    int position = 0;
    for (;;) {
        const size_t dotAt = text.find(L'.', position);
        if (dotAt == std::wstring::npos)
            return true;
        const int dot = static_cast<int>(dotAt);
        const int n = Length(text);
        int anchor = FindWebAnchor(text, position);
        int runStart = dot;
        while (runStart > 0 && IsWebChar(text[runStart - 1]))
            --runStart;
        int runEnd = dot;
        while (runEnd + 1 < n && IsWebChar(text[runEnd + 1]))
            ++runEnd;
        // A "//" up to the run's end marks the start of the host more exactly than the first long
        // run does, so it replaces the anchor.
        const size_t slashes = text.find(L"//", anchor);
        if (slashes != std::wstring::npos && static_cast<int>(slashes) <= runEnd)
            anchor = static_cast<int>(slashes);

        const std::wstring run = text.substr(runStart, runEnd - runStart + 1);
        // Runs with "@" are left for the e-mail recogniser. Runs inside a contact link are
        // skipped, because its markup holds the name both as target and as text.
        if (run.find(L'@') != std::wstring::npos || ranges.Covers(runStart, runEnd) ||
            !IsWebCandidate(text, anchor, dot, runStart, runEnd)) {
            position = runEnd + 1;
            continue;
        }
        if (found)
            *found = true;
        if (!convert)
            return true;
        // An address written in angle brackets is linked without them.
        std::wstring linkText = run;
        size_t lt = linkText.find(L"&lt;");
        if (lt != std::wstring::npos) {
            linkText.erase(lt, 4);
            size_t gt = linkText.find(L"&gt;");
            if (gt != std::wstring::npos)
                linkText.erase(gt, 4);
        }
        std::wstring target = linkText.compare(0, 4, L"http") == 0 ||
                                      linkText.compare(0, 4, L"HTTP") == 0
                                  ? linkText
                                  : L"http://" + linkText;
        const int linkLength =
            ReplaceByLink(text, runStart, Length(run), target, linkText, ranges);
        ranges.Add(runStart, runStart + linkLength - 1);
        position = runStart + linkLength;
    }
}

bool LinkEmailAddressesImpl(std::wstring& text, bool convert, bool* found, LinkRanges& ranges)
{
    int position = 0;
    for (;;) {
        const size_t atFound = text.find(L'@', position);
        if (atFound == std::wstring::npos)
            return true;
        const int at = static_cast<int>(atFound);
        const size_t firstDotFound = text.find(L'.', at + 1);
        // No dot after this "@" means none after a later one either, so the scan can end.
        if (firstDotFound == std::wstring::npos)
            return true;
        const int firstDot = static_cast<int>(firstDotFound);
        const int n = Length(text);
        int end = firstDot;
        while (end + 1 < n && IsEmailChar(text[end + 1]))
            ++end;
        int lastDot = static_cast<int>(text.rfind(L'.', end));
        if (lastDot == end)
            lastDot = firstDot;
        bool domainOk = true;
        for (int i = at + 1; i < lastDot && domainOk; ++i)
            domainOk = IsEmailChar(text[i]);
        // The dot may belong to later text, as in "meet @ noon. Bye"; the blank before it rules
        // the candidate out.
        if (!domainOk) {
            position = at + 2;
            continue;
        }
        int label = end - lastDot;
        if (label >= 2 && label <= 6) {
            for (int i = lastDot + 1; i <= end; ++i) {
                if (!IsDomainChar(text[i])) {
                    end = i - 1;
                    break;
                }
            }
            label = end - lastDot;
        }
        if (label < 2 || label > 6) {
            position = end + 1;
            continue;
        }
        int localStart = at;
        while (localStart > 0 && IsEmailChar(text[localStart - 1]))
            --localStart;
        // An "@" with nothing usable before it is no address, and a covered one already stands in
        // a recorded link.
        if (localStart == at || ranges.Covers(localStart, end)) {
            position = end + 1;
            continue;
        }
        if (found)
            *found = true;
        if (!convert)
            return true;
        const int count = end - localStart + 1;
        const std::wstring address = text.substr(localStart, count);
        const int linkLength =
            ReplaceByLink(text, localStart, count, L"mailto:" + address, address, ranges);
        ranges.Add(localStart, localStart + linkLength - 1);
        position = localStart + linkLength;
    }
}

bool LinkPhoneNumbersImpl(std::wstring& text, bool convert, bool* found, LinkRanges& ranges)
{
    int position = 0;
    for (;;) {
        const int n = Length(text);
        int start = position;
        while (start < n && !IsPhoneStart(text[start]))
            ++start;
        if (start >= n)
            return true;
        int end = start;
        while (end + 1 < n && IsPhoneRun(text[end + 1]))
            ++end;
        // Two blanks separate two numbers written side by side.
        const size_t doubleBlank = text.find(L"  ", start);
        if (doubleBlank != std::wstring::npos && static_cast<int>(doubleBlank) <= end)
            end = static_cast<int>(doubleBlank);
        // Set before the tests, so each continue below moves past the run; an accepted number sets
        // it again, behind its link.
        position = end + 1;
        if (end - start + 1 <= 5)
            continue;
        int last = end;
        while (last > start && IsPhoneTrim(text[last]))
            --last;
        if (last == start)
            continue;
        const int length = last - start + 1;
        int digits = 0;
        for (int i = start; i <= last; ++i)
            digits += IsDigit(text[i]);
        // Asks for at least six digits and a share of at least 60 per cent. "(030) 123-456" has 9
        // digits in 13 characters, 45 against 39, and passes; "1, 2, 3, 4, 5, 6" has 6 in 16, 30
        // against 48, and does not.
        if (digits < 6 || 5 * digits < 3 * length || ranges.Covers(start, last))
            continue;
        if (found)
            *found = true;
        if (!convert)
            return true;
        const std::wstring number = text.substr(start, length);
        // The link is not added to ranges, which holds as long as this recogniser runs last; one
        // placed behind it would need the range.
        position = start + ReplaceByLink(text, start, length, L"tel:" + number, number, ranges);
    }
}

using Recogniser = bool (*)(std::wstring&, bool, bool*, LinkRanges&);

// Runs a recogniser with the catch block every recogniser has.
bool RunRecogniser(Recogniser recogniser, std::wstring& text, bool convert, bool* found,
                   LinkRanges& ranges, int line)
{
    // Reset for each recogniser, which lets DetectLinks pass the same flag several times without
    // clearing it.
    if (found)
        *found = false;
    try {
        return recogniser(text, convert, found, ranges);
    } catch (...) {
        // The line is the calling wrapper's, so the log entry tells which recogniser failed.
        LogPreviewException(kSource, line);
        return false;
    }
}

bool DevicePhone()
{
    // A missing device object counts as having no phone.
    CDeviceInfo* device = GetDeviceInfo();
    return device && device->HasPhone();
}

} // namespace

void LinkRanges::Shift(int from, int delta)
{
    for (Range& range : m_ranges) {
        if (range.start >= from) {
            range.start += delta;
            range.end += delta;
        }
    }
}

// A stretch that overlaps a range only in part is not covered.
bool LinkRanges::Covers(int start, int end) const
{
    for (const Range& range : m_ranges)
        if (start >= range.start && end <= range.end)
            return true;
    return false;
}

LinkRanges& LinkedRanges()
{
    thread_local LinkRanges ranges;
    return ranges;
}

// Builds a second string in one pass, so the "&" of a new entity is not read again. There is no
// catch block here: an exception leaves the text unchanged and goes to the caller.
bool EscapeHtml(std::wstring& text)
{
    std::wstring escaped;
    escaped.reserve(text.size() + text.size() / 8);
    for (wchar_t c : text) {
        switch (c) {
        case L'&':
            escaped += L"&amp;";
            break;
        case L'<':
            escaped += L"&lt;";
            break;
        case L'>':
            escaped += L"&gt;";
            break;
        case L'"':
            escaped += L"&quot;";
            break;
        default:
            escaped += c;
        }
    }
    text.swap(escaped);
    return true;
}

// Must run after EscapeHtml, which would turn the "<br>" tags into visible text. The result is
// swapped in at the end, so a caught error leaves the text as it was. A CR without an LF is
// copied.
bool LineBreaksToHtml(std::wstring& text)
{
    try {
        std::wstring out;
        out.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
                out += L"<br>";
                ++i;
            } else if (text[i] == L'\n') {
                out += L"<br>";
            } else {
                out += text[i];
            }
        }
        text.swap(out);
        return true;
    } catch (...) {
        LogPreviewException(kSource, __LINE__);
        return false;
    }
}

bool LinkContactNames(std::wstring& text, bool convert, bool* found, LinkRanges& ranges)
{
    return RunRecogniser(LinkContactNamesImpl, text, convert, found, ranges, __LINE__);
}

bool LinkWebAddresses(std::wstring& text, bool convert, bool* found, LinkRanges& ranges)
{
    return RunRecogniser(LinkWebAddressesImpl, text, convert, found, ranges, __LINE__);
}

bool LinkEmailAddresses(std::wstring& text, bool convert, bool* found, LinkRanges& ranges)
{
    return RunRecogniser(LinkEmailAddressesImpl, text, convert, found, ranges, __LINE__);
}

bool LinkPhoneNumbers(std::wstring& text, bool convert, bool* found, LinkRanges& ranges)
{
    return RunRecogniser(LinkPhoneNumbersImpl, text, convert, found, ranges, __LINE__);
}

bool ConvertTextToHtml(std::wstring& text, bool convert, int* kinds)
{
    return ConvertTextToHtml(text, convert, kinds, DevicePhone());
}

bool ConvertTextToHtml(std::wstring& text, bool convert, int* kinds, bool withPhone)
{
    // Written before the return for empty text, so the caller does not read an old value.
    if (kinds)
        *kinds = 0;
    LinkRanges& ranges = LinkedRanges();
    ranges.Clear();
    if (text.empty())
        return false;
    bool ok = true;
    // Escaping comes before linking, or the link tags would be escaped too. With convert off the
    // text is searched as it was passed.
    if (convert)
        ok = EscapeHtml(text) && LineBreaksToHtml(text);
    struct Step {
        Recogniser recogniser;
        int kind;
    };
    // Contact names go first, so that an address or number within a name is covered before its own
    // recogniser runs. The kinds are bits: a contact and a phone link give 8 | 4 = 12.
    const Step steps[] = {{LinkContactNames, kLinkContact},
                          {LinkWebAddresses, kLinkWeb},
                          {LinkEmailAddresses, kLinkEmail},
                          {LinkPhoneNumbers, kLinkPhone}};
    for (const Step& step : steps) {
        if (step.kind == kLinkPhone && !withPhone)
            continue;
        bool found = false;
        // The step stands left of the &&, so it runs even when an earlier one failed.
        ok = step.recogniser(text, convert, &found, ranges) && ok;
        if (found && kinds)
            *kinds |= step.kind;
    }
    return ok;
}

int DetectLinks(const wchar_t* text)
{
    return DetectLinks(text, DevicePhone());
}

// Searches an escaped copy, so that entities count as address characters just as in a conversion.
// Contact names are not looked for. Line breaks can stay, as CR and LF belong to none of the
// character sets.
int DetectLinks(const wchar_t* text, bool withPhone)
{
    if (!text || !*text)
        return 0;
    try {
        std::wstring copy = text;
        LinkRanges& ranges = LinkedRanges();
        ranges.Clear();
        EscapeHtml(copy);
        int kinds = 0;
        bool found = false;
        LinkWebAddresses(copy, false, &found, ranges);
        kinds |= found ? kLinkWeb : 0;
        LinkEmailAddresses(copy, false, &found, ranges);
        kinds |= found ? kLinkEmail : 0;
        if (withPhone) {
            LinkPhoneNumbers(copy, false, &found, ranges);
            kinds |= found ? kLinkPhone : 0;
        }
        return kinds;
    } catch (...) {
        LogPreviewException(kSource, __LINE__);
        // Unlike the other catch blocks here, this one passes the exception on, so callers have to
        // expect it.
        throw;
    }
}
