/*
 * Checks the filter texts that select items, such as a range of dates. A text is parsed for one
 * item type, and the result is then used in two ways: to give the bounds in time that it implies,
 * and to test a record's values term by term. Parsing fails for a field which the item type does
 * not have.
 */
#include "platform/pimstore/store/ItemRecords.h"
#include "platform/pimstore/store/OleDate.h"
#include "platform/pimstore/store/Props.h"
#include "platform/pimstore/store/Restriction.h"

#include "pimstore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tarvel::pimstore;

namespace {

// Writes an OLE date in quotes, in the short date and time formats of the user's locale, so the
// text follows the machine's settings. Seconds are dropped, so only dates on a whole minute keep
// their value.
std::wstring DateText(double date)
{
    SYSTEMTIME st;
    VariantTimeToSystemTime(date, &st);
    wchar_t day[64], time[64];
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, day, 64);
    GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &st, nullptr, time, 64);
    return std::wstring(L"\"") + day + L" " + time + L"\"";
}

} // namespace

TEST(Restriction, TheProgramsDateFormsBoundTheRange)
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::wstring forms[] = {
        L"[End] >= <39448.0 AND [Start] < <39449.0",
        L"[End] >= 39448.0 AND [Start] < 39449.0",
        L"[End]>=39448 and [Start]<39449",
        L"[End] >= " + DateText(39448.0) + L" AND [Start] < " + DateText(39449.0),
    };
    for (const std::wstring& text : forms) {
        auto r = Restriction::Parse(text, olAppointmentItem);
        ASSERT_TRUE(r.has_value()) << std::string(text.begin(), text.end());
        // The bounds start out infinite, so a form whose terms were not taken as dates would show.
        // The lower one comes from [End] and the upper one from [Start].
        double from = -inf, to = inf;
        r->TimeBounds(&from, &to);
        EXPECT_DOUBLE_EQ(from, 39448.0);
        EXPECT_DOUBLE_EQ(to, 39449.0);
    }
}

TEST(Restriction, TermsCompareTheRecordsValues)
{
    std::string record;
    SetText(record, PIMPR_SUBJECT, L"Lunch with Ann");
    SetDate(record, PIMPR_START, 39448.5);
    // The item runs from noon on day 39448 for one hour, so it ends at about 39448.54: inside the
    // first range below and before the second.
    SetDate(record, PIMPR_END, 39448.5 + 1.0 / 24);
    SetU32(record, PIMPR_BUSY_STATUS, 2);
    SetU32(record, PIMPR_ALL_DAY_EVENT, 0);
    struct Case {
        const wchar_t* text;
        bool matches;
    };
    const Case cases[] = {
        {L"[End] >= <39448.0 AND [Start] < <39449.0", true},
        {L"[End] >= <39449.0 AND [Start] < <39450.0", false},
        {L"[Start] = 39448.5", true},
        {L"[Subject] = \"lunch with ann\"", true},
        {L"[Subject] <> \"Lunch with Ann\"", false},
        {L"[BusyStatus] > 1 AND [AllDayEvent] = FALSE", true},
        {L"[Location] = \"anywhere\"", false}, // the record has no location
    };
    for (const Case& c : cases) {
        auto r = Restriction::Parse(c.text, olAppointmentItem);
        ASSERT_TRUE(r.has_value()) << std::wstring(c.text).size();
        // The restriction asks for each value by its tag through this callback and so needs no
        // knowledge of how the record is laid out.
        EXPECT_EQ(r->Matches([&](CEPROPID tag) { return FieldOf(record, tag); }), c.matches)
            << std::string(c.text, c.text + wcslen(c.text));
    }
    EXPECT_FALSE(
        Restriction::Parse(L"[Start] >= 1", olTaskItem).has_value()); // tasks have no Start
    EXPECT_TRUE(
        Restriction::Parse(L"[DueDate] < 40000 AND [Complete] = FALSE", olTaskItem).has_value());
}
