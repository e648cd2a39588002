/*
 * Checks how a command line is cut into tokens, decoded into a verb with its view, item, kind and
 * date, and turned into a message for a window. The CommandLine tests call Parse and read the
 * getters; the HandOver tests pass the parsed line to HandOverCommandLine and take the posted
 * messages off the queue again. The options matter twice there: they supply the startup view and
 * carry the handed-over mark.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AppMessages.h"
#include "app/CCommandLine.h"
#include "settings/COptions.h"

namespace {

std::vector<std::wstring> Tokens(const CCommandLine& line)
{
    std::vector<std::wstring> tokens;
    for (int i = 0; i < line.GetTokenCount(); ++i)
        tokens.emplace_back(line.GetToken(i));
    return tokens;
}

// A quote opens a quoted token at the token's start but is an ordinary character inside one, as
// a"b shows. A missing closing quote lets the token run to the end, and an empty pair gives an
// empty token. Parse returns true when there is at least one token.
TEST(CommandLine, SplitsAtBlanksAndQuotes)
{
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> tokens;
    };
    const Case cases[] = {
        {L"goto week", {L"goto", L"week"}},
        {L"  new \"task\" 39500.5 ", {L"new", L"task", L"39500.5"}},
        {L"find \"two words\" after", {L"find", L"two words", L"after"}},
        {L"find \"runs to the end", {L"find", L"runs to the end"}},
        {L"a\"b c", {L"a\"b", L"c"}},
        {L"\t a \r\n b\v", {L"a", L"b"}},
        {L"\"\" x", {L"", L"x"}},
        {L"   ", {}},
        {L"", {}},
    };
    for (const Case& c : cases) {
        CCommandLine line;
        EXPECT_EQ(!c.tokens.empty(), line.Parse(c.text)) << c.text;
        EXPECT_EQ(c.tokens, Tokens(line)) << c.text;
        EXPECT_EQ(nullptr, line.GetToken(line.GetTokenCount()));
    }
    CCommandLine none;
    EXPECT_FALSE(none.Parse(nullptr));
}

TEST(CommandLine, KeepsAt31TokensAnd259Characters)
{
    // Forty tokens go in, t0 to t39; t0 to t30 stay and the rest are dropped without making Parse
    // fail.
    std::wstring many;
    for (int i = 0; i < 40; ++i)
        many += L"t" + std::to_wstring(i) + L" ";
    CCommandLine line;
    ASSERT_TRUE(line.Parse(many.c_str()));
    EXPECT_EQ(31, line.GetTokenCount());
    EXPECT_STREQ(L"t30", line.GetToken(30));

    // The text has 5 + 300 = 305 characters. Cut at 259, it leaves 259 - 5 = 254 of the x's.
    std::wstring longLine = L"find " + std::wstring(300, L'x');
    CCommandLine cut;
    ASSERT_TRUE(cut.Parse(longLine.c_str()));
    EXPECT_EQ(254u, wcslen(cut.GetToken(1)));
    EXPECT_EQ(std::wstring(254, L'x'), cut.GetSearchText());
}

// Case does not matter, and surplus words do no harm, as in "load now". A verb without its needed
// argument, or goto with an unknown view, gives kVerbNone.
TEST(CommandLine, VerbsNeedTheirMinimumArguments)
{
    struct Case {
        const wchar_t* text;
        int verb;
    };
    const Case cases[] = {
        {L"goto today", kVerbGoto},   {L"goto", kVerbNone},          {L"NEXT", kVerbNext},
        {L"prev", kVerbPrev},         {L"viewsel", kVerbViewSelect}, {L"about", kVerbAbout},
        {L"ver", kVerbVersion},       {L"open 5", kVerbOpen},        {L"open", kVerbNone},
        {L"edit 5", kVerbEdit},       {L"edit", kVerbNone},          {L"new task", kVerbNew},
        {L"new", kVerbNone},          {L"config", kVerbConfig},      {L"exit", kVerbExit},
        {L"find x", kVerbFind},       {L"find", kVerbNone},          {L"refresh", kVerbRefresh},
        {L"Save", kVerbSave},         {L"load now", kVerbLoad},      {L"unknown", kVerbNone},
        {L"goto nowhere", kVerbNone}, {L"gotoweek", kVerbNone},
    };
    for (const Case& c : cases) {
        CCommandLine line;
        line.Parse(c.text);
        EXPECT_EQ(c.verb, line.GetVerb()) << c.text;
    }
}

// Fields that a line does not set stay 0. A date that is no number, negative or out of range also
// becomes 0, while the rest of the line still counts; an unknown kind after new drops the date as
// well. Item ids may be decimal or hexadecimal: 3221225498 and C000001A are the same id, yet the
// all-digit 40000012 is read as hexadecimal and 12345678 as decimal.
TEST(CommandLine, DecodesViewsItemsKindsAndDates)
{
    struct Case {
        const wchar_t* text;
        int viewId;
        DWORD itemId;
        int kind;
        double date;
    };
    const Case cases[] = {
        {L"GOTO Week 39500", 3, 0, 0, 39500.0},
        {L"goto calendar", 12, 0, 0, 0.0},
        {L"goto hrday", 5, 0, 0, 0.0},
        {L"goto month abc", 6, 0, 0, 0.0},
        {L"goto week 4294967295", 3, 0, 0, 0.0}, // no day the calendar shows
        {L"goto week 401769", 3, 0, 0, 0.0},
        {L"open 123 39500", 0, 123, 0, 39500.0},
        // The device tool's hexadecimal form of an oid, and the decimal one.
        {L"open C000001A", 0, 0xC000001A, 0, 0.0},
        {L"edit 0x8000002b", 0, 0x8000002B, 0, 0.0},
        {L"open 40000012", 0, 0x40000012, 0, 0.0},
        {L"open 3221225498", 0, 0xC000001A, 0, 0.0},
        {L"open 12345678", 0, 12345678, 0, 0.0},
        {L"edit abc", 0, 0, 0, 0.0},
        {L"new \"task\" 39500.5", 0, 0, kNewTask, 39500.5},
        {L"new Appointment", 0, 0, kNewAppointment, 0.0},
        {L"new voice 39500", 0, 0, kNewVoice, 39500.0},
        {L"new lunch 39500", 0, 0, kNewNone, 0.0},
        {L"new task nan", 0, 0, kNewTask, 0.0},
        {L"new task -5", 0, 0, kNewTask, 0.0},
    };
    for (const Case& c : cases) {
        CCommandLine line;
        line.Parse(c.text);
        EXPECT_EQ(c.viewId, line.GetViewId()) << c.text;
        EXPECT_EQ(c.itemId, line.GetItemId()) << c.text;
        EXPECT_EQ(c.kind, line.GetItemKind()) << c.text;
        EXPECT_EQ(c.date, line.GetDate()) << c.text;
    }
    CCommandLine find;
    find.Parse(L"find \"Anna Smith\"");
    EXPECT_STREQ(L"Anna Smith", find.GetSearchText());
    find.Parse(L"next");
    EXPECT_EQ(nullptr, find.GetSearchText()) << "a new parse starts afresh";
}

// A window that keeps what was posted to it.
class HandOver : public testing::Test {
protected:
    struct Posted {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    void SetUp() override
    {
        // A message-only window is enough, since posted messages just wait in this thread's queue
        // until Drain takes them.
        m_window =
            CreateWindowW(L"STATIC", L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_window);
        m_options.DefineOptions(nullptr, nullptr, nullptr, OptionsEnvironment{});
    }
    void TearDown() override { DestroyWindow(m_window); }

    // The filter covers the WM_APP range, so system messages are passed over. Removing what it
    // finds lets the next case start with none left.
    std::vector<Posted> Drain()
    {
        std::vector<Posted> posted;
        MSG msg;
        while (PeekMessageW(&msg, m_window, 0x8000, 0xBFFF, PM_REMOVE))
            posted.push_back({msg.message, msg.wParam, msg.lParam});
        return posted;
    }

    // The day number is the whole part of the variant time; the casts cut off the time of day.
    static LPARAM Today()
    {
        SYSTEMTIME st;
        GetLocalTime(&st);
        double now = 0;
        SystemTimeToVariantTime(&st, &now);
        return static_cast<LPARAM>(static_cast<long>(now));
    }

    HWND m_window = nullptr;
    COptions m_options;
};

// A goto without a date posts today's, and goto today ignores a given date. The verbs about, find
// and exit post nothing and return false, yet the options are still marked as handed over.
TEST_F(HandOver, EachVerbBecomesItsMessage)
{
    struct Case {
        const wchar_t* text;
        bool posted;
        UINT message;
        WPARAM wParam;
        LPARAM lParam; // -1: today's day number
    };
    const Case cases[] = {
        {L"goto week 39500", true, WM_SWITCH_VIEW, 3, 39500},
        {L"goto week", true, WM_SWITCH_VIEW, 3, -1},
        {L"goto today 39500", true, WM_SWITCH_VIEW, 2, -1},
        {L"goto calendar 39500", true, WM_SWITCH_VIEW, 2, 39500},
        {L"next", true, WM_STEP_VIEW, 1, 0},
        {L"prev", true, WM_STEP_VIEW, static_cast<WPARAM>(-1), 0},
        {L"viewsel", true, WM_VIEW_SELECT, 0, 0},
        {L"refresh", true, WM_RELOAD_COLORS, 1, 0},
        {L"save", true, WM_SAVE_SETTINGS, 0, 0},
        {L"load", true, WM_RELOAD_OPTIONS, 0, 0},
        {L"about", false, 0, 0, 0},
        {L"find x", false, 0, 0, 0},
        {L"exit", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CCommandLine line;
        line.Parse(c.text);
        // Cleared for each case; otherwise the mark from the case before would satisfy the check.
        m_options.SetHandedOver(false);
        EXPECT_EQ(c.posted, HandOverCommandLine(line, m_options, m_window, true, nullptr))
            << c.text;
        EXPECT_TRUE(m_options.IsHandedOver()) << c.text;
        std::vector<Posted> posted = Drain();
        if (!c.posted) {
            EXPECT_TRUE(posted.empty()) << c.text;
            continue;
        }
        ASSERT_EQ(1u, posted.size()) << c.text;
        EXPECT_EQ(c.message, posted[0].message) << c.text;
        EXPECT_EQ(c.wParam, posted[0].wParam) << c.text;
        EXPECT_EQ(c.lParam == -1 ? Today() : c.lParam, posted[0].lParam) << c.text;
    }
}

// Startup values 1, 3, 4, 6 and 7 are used as the view id; 0, 5, 8 and 11 fall back to view 2.
TEST_F(HandOver, CalendarStandsForTheStartupView)
{
    struct Case {
        int startup;
        WPARAM view;
    };
    const Case cases[] = {{0, 2}, {1, 1}, {3, 3}, {4, 4}, {6, 6}, {7, 7}, {5, 2}, {8, 2}, {11, 2}};
    for (const Case& c : cases) {
        m_options.App.ViewStartup.SetValue(c.startup);
        CCommandLine line;
        line.Parse(L"goto calendar");
        HandOverCommandLine(line, m_options, m_window, true, nullptr);
        std::vector<Posted> posted = Drain();
        ASSERT_EQ(1u, posted.size());
        EXPECT_EQ(c.view, posted[0].wParam) << c.startup;
    }
}

TEST_F(HandOver, AnEmptyCommandLineReadsTheSettingsAndGoesToTheStartupView)
{
    CCommandLine line;
    line.Parse(L"");
    bool read = false;
    // The callback changes the startup view to 6, and 6 is what gets posted, so the settings must
    // be read before the view is chosen.
    EXPECT_TRUE(HandOverCommandLine(line, m_options, m_window, true, [&] {
        read = true;
        m_options.App.ViewStartup.SetValue(6);
    }));
    EXPECT_TRUE(read);
    std::vector<Posted> posted = Drain();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(WM_SWITCH_VIEW, posted[0].message);
    EXPECT_EQ(6u, posted[0].wParam);
    EXPECT_EQ(Today(), posted[0].lParam);
}

// The fourth argument is false here: goto is still posted, while next, save and the empty line are
// not, and the mark stays unset in every case.
TEST_F(HandOver, WithoutTheFlagOnlyGotoIsPostedAndTheOptionsStayTheirs)
{
    struct Case {
        const wchar_t* text;
        bool posted;
    };
    const Case cases[] = {
        {L"goto month 39500", true}, {L"next", false}, {L"save", false}, {L"", false}};
    for (const Case& c : cases) {
        CCommandLine line;
        line.Parse(c.text);
        EXPECT_EQ(c.posted, HandOverCommandLine(line, m_options, m_window, false, nullptr))
            << c.text;
        EXPECT_EQ(c.posted ? 1u : 0u, Drain().size()) << c.text;
        EXPECT_FALSE(m_options.IsHandedOver()) << c.text;
    }
    CCommandLine line;
    line.Parse(L"save");
    EXPECT_FALSE(HandOverCommandLine(line, m_options, nullptr, true, nullptr));
    EXPECT_FALSE(m_options.IsHandedOver()) << "no window, nothing handed over";
}

} // namespace
