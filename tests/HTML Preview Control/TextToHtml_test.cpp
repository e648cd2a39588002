/*
 * Runs plain text through the conversion to HTML and compares the escaped and linked result with
 * literal expectations. Convert hands ConvertTextToHtml a string of its own, because that function
 * changes the text in place, and Link spells out the expected anchor. Further tests go to the
 * parts below: LinkRanges, which records where links stand while the text moves, the recognisers
 * in report-only mode, and DetectLinks. No window or device is needed, since phone support is a
 * plain argument.
 */
#include <gtest/gtest.h>

#include "HTML Preview Control/TextToHtml.h"

#include <string>
#include <thread>
#include <vector>

namespace {

// Puts both strings in without escaping, so it suits only targets and texts that hold no special
// characters.
std::wstring Link(const std::wstring& target, const std::wstring& text)
{
    return L"<a href=\"" + target + L"\">" + text + L"</a>";
}

// Takes the text by value, so the caller's string stays as it was. A test that does not care about
// the kinds found may leave that pointer null.
std::wstring Convert(std::wstring text, bool withPhone, int* kinds = nullptr)
{
    ConvertTextToHtml(text, true, kinds, withPhone);
    return text;
}

} // namespace

TEST(TextToHtml, EscapesOnceAndTurnsLineBreaksIntoBr)
{
    // An entity in the input is ordinary text, so its ampersand is escaped again. CR LF and a
    // single LF each give one br tag, while a single CR is left alone.
    struct Case {
        const wchar_t* input;
        const wchar_t* expected;
    } cases[] = {
        {L"a < b & c", L"a &lt; b &amp; c"},
        {L"&amp;", L"&amp;amp;"},
        {L"say \"hi\" <b>", L"say &quot;hi&quot; &lt;b&gt;"},
        {L"one\r\ntwo\nthree", L"one<br>two<br>three"},
        {L"lone\rreturn", L"lone\rreturn"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Convert(c.input, true)) << c.input;
}

TEST(TextToHtml, LinksEachKindAsTheRecognisersFindThem)
{
    // The phone cases mark the edges: "1 2 3 4 56" is linked but "1 2 3 4 5 6" is not, a date such
    // as 2008-01-16 counts as a number, and two spaces end one, so "555  1234567" links only its
    // last seven digits.
    struct Case {
        const wchar_t* input;
        bool withPhone;
        std::wstring expected;
        int kinds;
    } cases[] = {
        // Contact names in brackets: at least three characters, brackets outside the link.
        {L"[Jo]", true, L"[Jo]", 0},
        {L"[Jones]", true, L"[" + Link(L"contact:Jones", L"Jones") + L"]", kLinkContact},
        {L"lunch [room", true, L"lunch [room", 0},
        // Web addresses.
        {L"see www.example.org today", true,
         L"see " + Link(L"http://www.example.org", L"www.example.org") + L" today", kLinkWeb},
        {L"http://example.com/x", true, Link(L"http://example.com/x", L"http://example.com/x"),
         kLinkWeb},
        {L"HTTPS://secure.example.com", true,
         Link(L"HTTPS://secure.example.com", L"HTTPS://secure.example.com"), kLinkWeb},
        {L"pi is 3.14", true, L"pi is 3.14", 0},
        {L"go to http://192.168.1.10 now", true,
         L"go to " + Link(L"http://192.168.1.10", L"http://192.168.1.10") + L" now", kLinkWeb},
        {L"go to http://192.168.1.1 now", false, L"go to http://192.168.1.1 now", 0},
        {L"ip 192.168.1.10 bare", false, L"ip 192.168.1.10 bare", 0},
        // Angle brackets around an address with a path stay out of the link.
        {L"<http://example.org/a>", true, Link(L"http://example.org/a", L"http://example.org/a"),
         kLinkWeb},
        // E-mail addresses: the whole address is target and text; no web link.
        {L"mail ann.lee@example.co.uk please", true,
         L"mail " + Link(L"mailto:ann.lee@example.co.uk", L"ann.lee@example.co.uk") + L" please",
         kLinkEmail},
        {L"x@host.toolongtld", true, L"x@host.toolongtld", 0},
        {L"@example.com", true, L"@example.com", 0},
        // Phone numbers, on a device with a phone only.
        {L"+49 (30) 1234567", true, Link(L"tel:+49 (30) 1234567", L"+49 (30) 1234567"),
         kLinkPhone},
        {L"+49 (30) 1234567", false, L"+49 (30) 1234567", 0},
        {L"12345", true, L"12345", 0},
        {L"1 2 3 4 56", true, Link(L"tel:1 2 3 4 56", L"1 2 3 4 56"), kLinkPhone},
        {L"1 2 3 4 5 6", true, L"1 2 3 4 5 6", 0},
        {L"on 2008-01-16", true, L"on " + Link(L"tel:2008-01-16", L"2008-01-16"), kLinkPhone},
        {L"555  1234567", true, L"555  " + Link(L"tel:1234567", L"1234567"), kLinkPhone},
        {L"call 0301234567, soon", true,
         L"call " + Link(L"tel:0301234567", L"0301234567") + L", soon", kLinkPhone},
    };
    for (const Case& c : cases) {
        // No case expects -1, so a call that failed to write the kinds could not pass as one that
        // found none.
        int kinds = -1;
        EXPECT_EQ(c.expected, Convert(c.input, c.withPhone, &kinds)) << c.input;
        EXPECT_EQ(c.kinds, kinds) << c.input;
    }
}

TEST(TextToHtml, NoLinkIsMadeInsideAnother)
{
    // A number in a web address stays part of that link.
    EXPECT_EQ(Link(L"http://www.example.org/1234567890", L"www.example.org/1234567890"),
              Convert(L"www.example.org/1234567890", true));
    // A bracketed name that also reads as an address or a number is one
    // contact link, not links nested in its markup.
    EXPECT_EQ(L"[" + Link(L"contact:www.example.org", L"www.example.org") + L"]",
              Convert(L"[www.example.org]", true));
    // The contact link is made first and its range is then closed to the other recognisers;
    // otherwise the address inside the href would be linked again and break the tag.
    EXPECT_EQ(L"[" + Link(L"contact:a@example.com", L"a@example.com") + L"]",
              Convert(L"[a@example.com]", true));
    EXPECT_EQ(L"[" + Link(L"contact:Desk 0301234567", L"Desk 0301234567") + L"]",
              Convert(L"[Desk 0301234567]", true));
    // Later links still move with the text before them.
    EXPECT_EQ(L"[" + Link(L"contact:Ann", L"Ann") + L"] " +
                  Link(L"http://www.example.org", L"www.example.org") + L" " +
                  Link(L"tel:0301234567", L"0301234567"),
              Convert(L"[Ann] www.example.org 0301234567", true));
}

TEST(TextToHtml, RangesMoveWithTheTextBeforeThem)
{
    // Shift(5, 7) moves what lies behind position 5 by 7: 10 to 20 becomes 17 to 27, while 2 to 4
    // stays. The ranges keep the order in which they were added, not the order in the text.
    LinkRanges ranges;
    ranges.Add(10, 20);
    ranges.Add(2, 4);
    ranges.Shift(5, 7);
    ASSERT_EQ(2u, ranges.Ranges().size());
    EXPECT_EQ(17, ranges.Ranges()[0].start);
    EXPECT_EQ(27, ranges.Ranges()[0].end);
    EXPECT_EQ(2, ranges.Ranges()[1].start);
    // A span counts as covered only when it lies wholly inside a range, whose end may be shared.
    // 16 to 20 starts one before 17 and so is not covered.
    EXPECT_TRUE(ranges.Covers(18, 27));
    EXPECT_FALSE(ranges.Covers(16, 20));
}

TEST(TextToHtml, ReportOnlyModeChangesNothingAndStopsAtTheFirst)
{
    std::wstring text = L"a www.example.org b www.example.com";
    bool found = false;
    LinkRanges ranges;
    // The return value is true although the text is unchanged; whether there was a link is told by
    // the flag alone.
    EXPECT_TRUE(LinkWebAddresses(text, false, &found, ranges));
    EXPECT_TRUE(found);
    EXPECT_EQ(L"a www.example.org b www.example.com", text);
    // No link was written, so there is no range to keep others out of.
    EXPECT_TRUE(ranges.Ranges().empty());

    std::wstring none = L"nothing here";
    // The flag is still true from the call above, so this also shows that a search without a hit
    // sets it back.
    EXPECT_TRUE(LinkPhoneNumbers(none, false, &found, ranges));
    EXPECT_FALSE(found);

    std::wstring empty;
    int kinds = -1;
    // Empty text gives false, but the kinds are written all the same.
    EXPECT_FALSE(ConvertTextToHtml(empty, true, &kinds, true));
    EXPECT_EQ(0, kinds);
}

TEST(TextToHtml, DetectLinksReportsKindsWithoutTouchingTheText)
{
    // A bracketed name reports no kind here, although the conversion would turn it into a contact
    // link.
    struct Case {
        const wchar_t* text;
        bool withPhone;
        int kinds;
    } cases[] = {
        {L"call 0301234567 soon", false, 0},
        {L"call 0301234567 soon", true, kLinkPhone},
        {L"www.example.org or ann@example.com", true, kLinkWeb | kLinkEmail},
        {L"[Jones] only", true, 0},
        {L"", true, 0},
    };
    for (const Case& c : cases) {
        const std::wstring before = c.text;
        EXPECT_EQ(c.kinds, DetectLinks(c.text, c.withPhone)) << c.text;
        EXPECT_EQ(before, c.text);
    }
    EXPECT_EQ(0, DetectLinks(nullptr, true));
}

TEST(TextToHtml, ThreadsConvertAtTheSameTimeWithoutSharingRanges)
{
    const std::wstring input = L"[Ann] www.example.org 0301234567 ann@example.com";
    const std::wstring expected = Convert(input, true);
    std::vector<std::thread> threads;
    // One slot for each thread, made before they start, so no two threads write the same element
    // and no lock is needed. The slots are read only after the joins.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        // The index is captured by value because the loop goes on changing its variable while the
        // threads run.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                if (Convert(input, true) != expected)
                    ++failures[t];
                if (DetectLinks(input.c_str(), true) != (kLinkWeb | kLinkEmail | kLinkPhone))
                    ++failures[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int f : failures)
        EXPECT_EQ(0, f);
}
