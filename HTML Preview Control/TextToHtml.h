#pragma once

#include <string>
#include <vector>

// Plain item texts (subjects, locations, notes, call-log numbers) made into
// page text: escaped for HTML, line breaks as "<br>", and four recognisers
// that wrap contact names in square brackets, web addresses, e-mail
// addresses and phone numbers in links. In report-only mode the same
// recognisers tell the item lists which kinds of link a text holds.
//
// Every function changes the text in place. None keeps state between calls,
// so the views' loader threads and the UI thread may convert at the same time.

// Kinds of link, as reported to callers.
constexpr int kLinkWeb = 1;
constexpr int kLinkEmail = 2;
constexpr int kLinkPhone = 4;
constexpr int kLinkContact = 8;

// Stretches of a text already turned into links, as character positions
// (end inclusive). A recogniser that replaces a stretch by a longer link
// moves every range at or after it, so the positions stay those of the text
// as it is now.
class LinkRanges {
public:
    struct Range {
        int start;
        int end;
    };

    void Clear() { m_ranges.clear(); }
    void Add(int start, int end) { m_ranges.push_back({start, end}); }
    // Moves the ranges that start at or after `from` by `delta` characters.
    void Shift(int from, int delta);
    // Whether [start, end] lies inside one recorded range.
    bool Covers(int start, int end) const;
    const std::vector<Range>& Ranges() const { return m_ranges; }

private:
    std::vector<Range> m_ranges;
};

// The list that ConvertTextToHtml and DetectLinks work with: one per thread,
// emptied at the start of every conversion, its storage kept for the next one
// and freed when the thread (or, for the UI thread, the process) ends.
LinkRanges& LinkedRanges();

// "&", "<", ">" and the double quote as entities; an entity made here is
// never escaped again. Always true.
bool EscapeHtml(std::wstring& text);
// CR LF and a lone LF become "<br>". False only when an error was caught and logged.
bool LineBreaksToHtml(std::wstring& text);

// The recognisers. With convert on they link every candidate; with it off
// they change nothing and stop at the first candidate. `found` (optional) is
// set when a candidate was seen. False when an error was caught and logged;
// the text keeps what was changed before it.
bool LinkContactNames(std::wstring& text, bool convert, bool* found, LinkRanges& ranges);
bool LinkWebAddresses(std::wstring& text, bool convert, bool* found, LinkRanges& ranges);
bool LinkEmailAddresses(std::wstring& text, bool convert, bool* found, LinkRanges& ranges);
bool LinkPhoneNumbers(std::wstring& text, bool convert, bool* found, LinkRanges& ranges);

// With convert on: escapes, turns line breaks into "<br>" and links contact
// names, web and e-mail addresses and, on a device with a phone, phone
// numbers. `kinds` (optional) receives the kinds found. False for an empty
// text or when a step failed.
bool ConvertTextToHtml(std::wstring& text, bool convert, int* kinds);
// The same with the phone question answered by the caller.
bool ConvertTextToHtml(std::wstring& text, bool convert, int* kinds, bool withPhone);

// The kinds of web, e-mail and (with a phone) phone links a text would get;
// the text itself is not changed. 0 for a null or empty text.
int DetectLinks(const wchar_t* text);
int DetectLinks(const wchar_t* text, bool withPhone);
