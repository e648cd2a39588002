/*
 * Checks recurrence rules on their way from an item's fields to the store and back, and the
 * English sentences made from them. The first test saves a series, opens it into a second item,
 * and then describes the pattern the store hands out, so a value lost on either way shows up. The
 * second works on the pattern of an unsaved appointment to check how odd values are mended and
 * when a write counts as a change. The last covers the word helpers alone, without a store.
 */
#include "tests/pim/PimTestFixture.h"

#include "core/DateText.h"
#include "core/LanguageModule.h"
#include "pim/AppointmentItem.h"
#include "pim/RecurrenceInfo.h"

#include <string>

using namespace tarvel::test;

namespace {

std::wstring LongDate(double date)
{
    wchar_t text[64] = L"";
    FormatLongDateShort(date, text, 64);
    return text;
}

std::wstring Time(double date)
{
    wchar_t text[32] = L"";
    FormatTime(date, text, false, 32);
    return text;
}

// A RefString may hold a null pointer, from which a std::wstring must not be built; null becomes
// an empty text here.
std::wstring Str(const RefString& text)
{
    return text.c_str() ? text.c_str() : L"";
}

std::wstring Describe(IRecurrencePattern* pattern, bool allDay, bool withTimes)
{
    RefString sentence;
    DescribeRecurrence(pattern, sentence, allDay, withTimes);
    return Str(sentence);
}

class RecurrenceTest : public PimTest {
protected:
    // 0x409 is US English, the language of the expected sentences. The handle is set once for the
    // suite and stays set between its tests.
    static void SetUpTestSuite() { SetLanguageModuleHandle(LoadLanguageModule(0x409)); }

    // The pattern of a new appointment at 9:00 to 10:00 on the series' first day.
    ComPtr<IRecurrencePattern> NewPattern(ComPtr<IAppointment>& holder)
    {
        // The caller keeps the appointment in holder, so it stays alive while the returned pattern
        // is in use.
        holder.Reset(connection.CreateAppointment());
        // A date counts days, so an hour is 1/24. The divisor must be a double: 9 / 24 in integers
        // is 0 and would put the start at midnight.
        holder->put_Start(kFirst + 9 / 24.0);
        holder->put_End(kFirst + 10 / 24.0);
        ComPtr<IRecurrencePattern> pattern;
        EXPECT_EQ(holder->GetRecurrencePattern(pattern.Out()), S_OK);
        return pattern;
    }

    // Several cases rely on this date: the yearly one repeats on March 4, and the weekly one with
    // an end date counts its weeks from this Monday.
    const double kFirst = Day(2030, 3, 4); // a Monday
};

} // namespace

// Each type written through a saved appointment, read back when it is
// opened again, and described from the store's own pattern.
TEST_F(RecurrenceTest, EveryTypeRoundTripsAndReadsAsASentence)
{
    // The mask has one bit per weekday, from Sunday = 1 and Monday = 2 up to Saturday = 64. So 62
    // is Monday to Friday (2+4+8+16+32), 0x2A is Monday, Wednesday and Friday (2+8+32), 65 is the
    // weekend and 127 the whole week. An instance of 5 means the last one in the month. The read
    // fields differ from the written ones where the store keeps a rule in another form.
    struct Case {
        int type, interval;
        DWORD mask;
        int dayOfMonth, instance, month;
        int occurrences; // 0: no count
        double endDate;  // 0: never ends, unless counted
        int readType, readInterval;
        const wchar_t* words; // the sentence before the range
    } cases[] = {
        {olRecursDaily, 1, 0, 0, 0, 0, 0, 0, olRecursDaily, 1, L"Every day effective "},
        {olRecursDaily, 3, 0, 0, 0, 0, 10, 0, olRecursDaily, 3, L"Every 3 days effective "},
        // Every weekday is kept as a weekly pattern of Monday to Friday.
        {olRecursDaily, 0, 62, 0, 0, 0, 0, 0, olRecursWeekly, 1,
         L"Every Monday, Tuesday, Wednesday, Thursday & Friday effective "},
        // Every day of every week reads as the daily pattern it is.
        {olRecursWeekly, 1, 127, 0, 0, 0, 0, 0, olRecursWeekly, 1, L"Every day effective "},
        {olRecursWeekly, 2, 127, 0, 0, 0, 0, 0, olRecursWeekly, 2,
         L"Every 2 weeks on Sunday, Monday, Tuesday, Wednesday, Thursday, Friday & Saturday "
         L"effective "},
        {olRecursWeekly, 1, 0x2A, 0, 0, 0, 0, 0, olRecursWeekly, 1,
         L"Every Monday, Wednesday & Friday effective "},
        {olRecursWeekly, 2, 0x02, 0, 0, 0, 0, Day(2030, 6, 24), olRecursWeekly, 2,
         L"Every 2 weeks on Monday effective "},
        {olRecursMonthly, 1, 0, 15, 0, 0, 0, 0, olRecursMonthly, 1,
         L"Day 15 of every 1 months effective "},
        {olRecursMonthNth, 2, 62, 0, 1, 0, 0, 0, olRecursMonthNth, 2,
         L"The first work day of every 2 months effective "},
        {olRecursMonthNth, 1, 127, 0, 2, 0, 0, 0, olRecursMonthNth, 1,
         L"The second day of every 1 months effective "},
        {olRecursYearly, 1, 0, 4, 0, 3, 0, 0, olRecursYearly, 1, L"Every March 4 effective "},
        {olRecursYearNth, 1, 65, 0, 5, 11, 0, 0, olRecursYearNth, 1,
         L"The last weekday of November effective "},
        {olRecursYearNth, 1, 0x0A, 0, 3, 2, 0, 0, olRecursYearNth, 1,
         L"The third Monday & Wednesday of February effective "},
    };
    const std::wstring times =
        L"from " + Time(kFirst + 9 / 24.0) + L" - " + Time(kFirst + 10 / 24.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        AppointmentItem item;
        item.SetSubject(L"Series");
        item.start = kFirst + 9 / 24.0;
        item.end = kFirst + 10 / 24.0;
        // The item's flag and the recurring field below are set together, so that both say this is
        // a series.
        item.SetFlags(kItemRecurring, true);
        RecurrenceInfo& r = item.Recurrence();
        r.recurring = 1;
        r.type = c.type;
        r.interval = c.interval;
        r.dayOfWeekMask = c.mask;
        r.dayOfMonth = c.dayOfMonth;
        r.instance = c.instance;
        r.monthOfYear = c.month;
        VariantTimeToSystemTime(kFirst, &r.patternStart);
        // A series is endless only if it has neither a count nor an end date. A case gives at most
        // one of the two, and patternEnd is filled only for an end date.
        r.noEndDate = c.occurrences == 0 && c.endDate == 0;
        r.occurrences = c.occurrences;
        if (c.endDate)
            VariantTimeToSystemTime(c.endDate, &r.patternEnd);
        ASSERT_EQ(item.Save(&connection, nullptr, true), S_OK);

        // A second item is opened by id, so the values compared below come from the store and not
        // from the item that wrote them.
        AppointmentItem read;
        read.openOptions = 0;
        ASSERT_TRUE(read.Open(&connection, nullptr, item.GetOid(), 0));
        const RecurrenceInfo& back = read.Recurrence();
        EXPECT_EQ(back.recurring, 1);
        EXPECT_EQ(back.type, c.readType);
        // The interval is not compared for the two yearly types.
        if (c.readType != olRecursYearly && c.readType != olRecursYearNth) {
            EXPECT_EQ(back.interval, c.readInterval);
        }
        // A field is compared only where the type that was read uses it. Weekdays written as daily
        // with mask 62 come back as weekly, so their mask is checked here although the written
        // type was daily.
        if (c.readType == olRecursWeekly || c.readType == olRecursMonthNth ||
            c.readType == olRecursYearNth) {
            EXPECT_EQ(back.dayOfWeekMask, c.mask);
        }
        if (c.readType == olRecursMonthly || c.readType == olRecursYearly) {
            EXPECT_EQ(back.dayOfMonth, c.dayOfMonth);
        }
        if (c.readType == olRecursMonthNth || c.readType == olRecursYearNth) {
            EXPECT_EQ(back.instance, c.instance);
        }
        if (c.readType == olRecursYearly || c.readType == olRecursYearNth) {
            EXPECT_EQ(back.monthOfYear, c.month);
        }
        // The start stays on March 4 even when the rule does not fall on that day, as with day 15
        // of every month.
        EXPECT_EQ(back.patternStart.wDay, 4);
        EXPECT_EQ(back.patternStart.wMonth, 3);
        EXPECT_EQ(back.noEndDate, r.noEndDate);
        if (c.occurrences) {
            EXPECT_EQ(back.occurrences, c.occurrences);
        }

        auto stored = Open<IAppointment>(item.GetOid(), IID_IAppointment);
        ASSERT_TRUE(stored);
        ComPtr<IRecurrencePattern> pattern;
        ASSERT_EQ(stored->GetRecurrencePattern(pattern.Out()), S_OK);
        DATE last = 0;
        // For a counted series the store works out the end: ten times every 3 days runs 27 days
        // past March 4, to March 31.
        pattern->get_PatternEndDate(&last);
        if (c.endDate) {
            // June 24 is 112 days after March 4, eight steps of two weeks, so the end falls on an
            // occurrence and comes back unchanged.
            EXPECT_DOUBLE_EQ(last, c.endDate);
        }
        std::wstring range = LongDate(kFirst) + L" ";
        if (!r.noEndDate)
            range += L"until " + LongDate(last) + L" ";
        EXPECT_EQ(Describe(pattern.Get(), false, true), c.words + range + times);
        // All-day items and tasks leave the times out.
        EXPECT_EQ(Describe(pattern.Get(), true, true), c.words + range);
        EXPECT_EQ(Describe(pattern.Get(), false, false), c.words + range);
    }
}

TEST_F(RecurrenceTest, ReadingMendsOddStoresAndWritingReportsChanges)
{
    ComPtr<IAppointment> holder;
    ComPtr<IRecurrencePattern> pattern = NewPattern(holder);
    ASSERT_TRUE(pattern);

    // Every weekday as the store may keep it: daily with interval 0.
    pattern->put_RecurrenceType(olRecursDaily);
    pattern->put_Interval(0);
    pattern->put_DayOfWeekMask(62);
    // Unsaved, the pattern is still daily and reads as every weekday. Once saved, as in the test
    // above, the same rule is weekly and its five days are listed by name.
    EXPECT_EQ(Describe(pattern.Get(), false, false),
              L"Every weekday effective " + LongDate(kFirst) + L" ");

    // A weekly interval kept in minutes, and no weekday at all.
    pattern->put_RecurrenceType(olRecursWeekly);
    pattern->put_Interval(10080);
    pattern->put_DayOfWeekMask(0);
    RecurrenceInfo read;
    EXPECT_TRUE(RecurrenceInfo::ReadFromPattern(&read, pattern.Get()));
    // 10080 minutes divided by 1440 a day gives 7. The empty mask becomes Sunday, although the
    // series starts on a Monday, so a weekly rule that was read has at least one day.
    EXPECT_EQ(read.interval, 7);
    EXPECT_EQ(read.dayOfWeekMask, static_cast<DWORD>(olSunday));

    // Written back as read, a pattern reports no change, whether it ends or
    // not; a new count or end date is a change.
    RecurrenceInfo::WriteToPattern(&read, pattern.Get());
    RecurrenceInfo again;
    RecurrenceInfo::ReadFromPattern(&again, pattern.Get());
    EXPECT_FALSE(RecurrenceInfo::WriteToPattern(&again, pattern.Get()));
    // Endless has to be switched off along with setting the count, since the two contradict each
    // other.
    again.noEndDate = 0;
    again.occurrences = 10;
    EXPECT_TRUE(RecurrenceInfo::WriteToPattern(&again, pattern.Get()));
    long occurrences = 0;
    pattern->get_Occurrences(&occurrences);
    EXPECT_EQ(occurrences, 10);

    RecurrenceInfo counted;
    RecurrenceInfo::ReadFromPattern(&counted, pattern.Get());
    EXPECT_FALSE(RecurrenceInfo::WriteToPattern(&counted, pattern.Get()));
    // The count is cleared so that the end date decides where the series ends; the date lies ten
    // weeks after the start.
    counted.occurrences = 0;
    VariantTimeToSystemTime(kFirst + 70, &counted.patternEnd);
    EXPECT_TRUE(RecurrenceInfo::WriteToPattern(&counted, pattern.Get()));
    RecurrenceInfo dated;
    RecurrenceInfo::ReadFromPattern(&dated, pattern.Get());
    // Cleared again as for the write before, so that the same end date is compared and found
    // unchanged.
    dated.occurrences = 0;
    EXPECT_FALSE(RecurrenceInfo::WriteToPattern(&dated, pattern.Get()));
}

TEST(RecurrenceWords, DayListAndInstanceWords)
{
    // This test does not use the fixture, so it has to load the language itself to pass when run
    // alone.
    SetLanguageModuleHandle(LoadLanguageModule(0x409));
    struct Case {
        DWORD mask;
        const wchar_t* days;
    } lists[] = {{0x02, L"Monday"},
                 {0x41, L"Sunday & Saturday"},
                 {0x2A, L"Monday, Wednesday & Friday"},
                 {0, L""}};
    for (const Case& c : lists) {
        // The old text must be gone afterwards: DayList replaces what it is given, and a mask of 0
        // leaves it empty.
        RefString text(L"old");
        DayList(c.mask, text);
        EXPECT_EQ(Str(text), c.days);
    }
    // Instances outside 1 to 5, here 0 and 6, give no ordinal, but the day still follows after a
    // space. A mask of 0x7E, Monday to Saturday, reads as work day just as 62 does.
    struct Words {
        int instance;
        DWORD mask;
        const wchar_t* words;
    } words[] = {{2, 127, L"The second day "},
                 {4, 65, L"The fourth weekday "},
                 {1, 0x7E, L"The first work day "},
                 {0, 0x04, L" Tuesday "},
                 {6, 0x04, L" Tuesday "}};
    for (const Words& w : words) {
        // InstanceWords appends, unlike DayList, so the mark must still stand in front of the
        // words.
        RefString text(L">");
        InstanceWords(w.instance, w.mask, text);
        EXPECT_EQ(Str(text), std::wstring(L">") + w.words);
    }
}
