/*
 * Checks the choice list that offers date formats, each shown as a sample date written in that
 * format. A format type number is turned into a picture string, the list is built from such types
 * and an option's current picture, and storing writes the picture of the chosen entry back to the
 * option. The device clock is pinned for the list tests, as the sample is derived from the current
 * day.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <devicehooks.h>

#include "Dialogs/pages/DateFormatChoice.h"
#include "core/AppServices.h"
#include "app/CApplication.h"
#include "core/DateText.h"
#include "core/DateTime.h"
#include "settings/DateWithWeek.h"
#include "settings/TextChoiceSetting.h"
#include "settings/TextSetting.h"
#include "PageFixture.h"

namespace {

// The hour is set to 9 so that the sample date's hour of 0 proves the time of day is dropped.
SYSTEMTIME Day(int year, int month, int day)
{
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = 9;
    return time;
}

std::wstring Picture(int type)
{
    wchar_t picture[64] = {};
    BuildDatePicture(type, picture, 64);
    return picture;
}

// Builds the expected text straight from the type, without going through the choice list under
// test.
std::wstring Sample(double date, int type)
{
    wchar_t text[128] = {};
    FormatDateWithWeek(date, Picture(type).c_str(), text, 128, false, false);
    return text;
}

TEST(DateFormatSample, DayIsAlwaysThirteenOrMore)
{
    struct Case {
        int day;
        int sampleDay;
    };
    // Days below 13 move on by 12, so 1 becomes 13 and 12 becomes 24, while 13 and later stay. A
    // day above 12 cannot be read as a month.
    const Case cases[] = {{1, 13}, {5, 17}, {12, 24}, {13, 13}, {28, 28}, {31, 31}};
    for (const Case& c : cases) {
        SYSTEMTIME sample;
        DateToSystemTime(DateFormatSampleDate(Day(2009, 3, c.day)), sample);
        EXPECT_EQ(c.sampleDay, sample.wDay) << c.day;
        EXPECT_EQ(0, sample.wHour);
    }
}

// The choices are built on a pinned day in an English (US) locale.
class DateFormatChoiceTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        SYSTEMTIME pinned = Day(2009, 3, 5);
        PinDeviceClock(&pinned);
        // The pinned 5 March gives the 17th as its sample day, 5 + 12. The arguments here are
        // month, day, year.
        sample = DateFromParts(3, 17, 2009);
    }
    void TearDown() override
    {
        // The clock is released here because the pin reaches beyond this fixture object and would
        // carry over into later tests.
        PinDeviceClock(nullptr);
        PageTest::TearDown();
    }

    std::unique_ptr<TextChoiceSetting> Build(const wchar_t* current, const int* types, int count)
    {
        // The builder hands over a raw pointer, which is null when there are no types to offer;
        // the unique_ptr takes ownership of it.
        return std::unique_ptr<TextChoiceSetting>(
            BuildDateFormatChoice(L"Date", kDateFormatSettingId, current, types, count, 1));
    }

    double sample = 0;
};

TEST_F(DateFormatChoiceTest, EachEntryShowsTheSampleInItsPicture)
{
    auto choice = Build(Picture(23).c_str(), kDayDateFormatTypes, kDayDateFormatTypeCount);
    ASSERT_TRUE(choice);
    EXPECT_EQ(kDayDateFormatTypeCount, choice->GetChoiceCount());
    EXPECT_EQ(kDateFormatSettingId, choice->GetId());
    EXPECT_STREQ(L"Date", choice->GetLabel());
    EXPECT_TRUE(choice->ShowsValueWhenFits());
    for (int i = 0; i < kDayDateFormatTypeCount; ++i) {
        wchar_t text[128] = {};
        choice->GetChoiceText(i, text, 128);
        EXPECT_EQ(Sample(sample, kDayDateFormatTypes[i]), text) << i;
    }
    // The 17th of March: no picture can mistake the day for the month.
    EXPECT_NE(std::wstring::npos, Sample(sample, 23).find(L"17")) << Sample(sample, 23);
    // The current picture's entry is current, and storing gives it back.
    EXPECT_EQ(23u, choice->GetCurrentExtra());
    TextSetting option;
    option.Define(nullptr, false, 1, L"Agenda.Date", L"Date", L"", false, false);
    StoreDateFormatChoice(*choice, option);
    EXPECT_EQ(Picture(23), option.GetText());

    // The user steps to the next entry.
    choice->SelectNextChoice();
    StoreDateFormatChoice(*choice, option);
    EXPECT_EQ(Picture(kDayDateFormatTypes[6]), option.GetText());
}

TEST_F(DateFormatChoiceTest, UnmatchedOrMissingPictureStartsAtTheFirstType)
{
    auto unmatched = Build(L"'odd' yyyy", kDayDateFormatTypes, kDayDateFormatTypeCount);
    ASSERT_TRUE(unmatched);
    EXPECT_EQ(0, unmatched->GetCurrentIndex());
    wchar_t shown[128] = {};
    // Index -1 asks for the text to show at present. For an unmatched picture that is the sample
    // in the option's own picture, with the quoted word taken literally, although entry 0 is
    // current.
    unmatched->GetChoiceText(-1, shown, 128);
    EXPECT_STREQ(L"odd 2009", shown);
    TextSetting option;
    option.Define(nullptr, false, 1, L"Agenda.Date", L"Date", L"", false, false);
    StoreDateFormatChoice(*unmatched, option);
    // Storing writes the current entry's picture, here type 28 at index 0, so the unmatched
    // picture is replaced even without a step by the user.
    EXPECT_EQ(Picture(28), option.GetText());

    auto titles = Build(nullptr, kTitleDateFormatTypes, kTitleDateFormatTypeCount);
    ASSERT_TRUE(titles);
    // With no picture at all, the first title type is current and also supplies the text shown.
    EXPECT_EQ(0u, titles->GetCurrentExtra());
    titles->GetChoiceText(-1, shown, 128);
    EXPECT_EQ(Sample(sample, 0), shown);
}

TEST_F(DateFormatChoiceTest, NothingWithoutTypes)
{
    // A missing type array and a count of zero each give null, whatever the other argument says.
    EXPECT_EQ(nullptr, BuildDateFormatChoice(L"Date", 9999, nullptr, nullptr, 12, 1));
    EXPECT_EQ(nullptr, BuildDateFormatChoice(L"Date", 9999, nullptr, kTitleDateFormatTypes, 0, 1));
}

} // namespace
