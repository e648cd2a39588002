/*
 * Checks the texts and sizes used to show an appointment's details: its time lines, subject line,
 * show-time-as string id and header icon size. The fixture sets up the language module first,
 * because the expected words are English. The time cases pass a fixed "now", 8:00 on 16 January
 * 2008, so Today, Tomorrow and Yesterday do not depend on the clock. Long dates are expected
 * through LongDate, so a case checks their place in the text and not their format.
 */
#include <gtest/gtest.h>

#include "Dialogs/previews/ItemDetailsText.h"
#include "core/DateText.h"
#include "core/DateTime.h"
#include "core/LanguageModule.h"

#include <string>

namespace {

std::wstring LongDate(double date)
{
    wchar_t text[128] = {};
    FormatLongDateShort(date, text, 128);
    return text;
}

class ItemDetailsText : public testing::Test {
protected:
    void SetUp() override
    {
        // A module set earlier in the process is kept. 0x0409 is US English.
        if (!GetLanguageModuleHandle())
            SetLanguageModuleHandle(LoadLanguageModule(0x0409));
    }
};

} // namespace

TEST_F(ItemDetailsText, TimeLinesOfEachKindOfAppointment)
{
    const double jan16 = DateFromParts(1, 16, 2008);
    const double now = DateFromParts(1, 16, 2008, 8, 0);
    struct Case {
        const char* name;
        // Dates count in days and an all-day end is exclusive: jan16 to jan16 + 3 covers three
        // days, so the last one shown is jan16 + 2.
        double start, end;
        bool allDay;
        std::wstring expected;
    } cases[] = {
        {"all day, one day", jan16, jan16 + 1, true, L"All day\r\n" + LongDate(jan16)},
        {"all day, three days", jan16, jan16 + 3, true,
         L"All day\r\n" + LongDate(jan16) + L"-" + LongDate(jan16 + 2)},
        {"today", DateFromParts(1, 16, 2008, 9, 0), DateFromParts(1, 16, 2008, 10, 0), false,
         L"9:00 AM-10:00 AM\r\nToday"},
        {"no length, tomorrow", DateFromParts(1, 17, 2008, 9, 0),
         DateFromParts(1, 17, 2008, 9, 0), false, L"9:00 AM\r\nTomorrow"},
        {"yesterday", DateFromParts(1, 15, 2008, 9, 0), DateFromParts(1, 15, 2008, 9, 30), false,
         L"9:00 AM-9:30 AM\r\nYesterday"},
        {"another day", DateFromParts(1, 20, 2008, 9, 0), DateFromParts(1, 20, 2008, 9, 30),
         false, L"9:00 AM-9:30 AM\r\n" + LongDate(DateFromParts(1, 20, 2008))},
        {"over midnight", DateFromParts(1, 16, 2008, 22, 0), DateFromParts(1, 17, 2008, 1, 0),
         false,
         L"10:00 PM " + LongDate(jan16) + L" until\r\n1:00 AM " + LongDate(jan16 + 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, AppointmentTimeText(c.start, c.end, c.allDay, now)) << c.name;
}

TEST_F(ItemDetailsText, SubjectShowTimeAsAndIconSize)
{
    EXPECT_EQ(L"Review (Ann Lee)", AppointmentSubjectText(L"Review", true, L"Ann Lee"));
    EXPECT_EQ(L"Review", AppointmentSubjectText(L"Review", false, L"Ann Lee"));
    EXPECT_EQ(L"Review", AppointmentSubjectText(L"Review", true, L""));
    EXPECT_EQ(L"(No subject)", AppointmentSubjectText(nullptr, false, nullptr));
    // The suffix would make 3004 characters; the result is cut to 2047.
    const std::wstring longSubject(3000, L's');
    EXPECT_EQ(2047u, AppointmentSubjectText(longSubject.c_str(), true, L"x").size());

    // The ids do not follow the order of the values, and 7 gives 0.
    EXPECT_EQ(445u, ShowTimeAsStringId(0));
    EXPECT_EQ(447u, ShowTimeAsStringId(1));
    EXPECT_EQ(444u, ShowTimeAsStringId(2));
    EXPECT_EQ(446u, ShowTimeAsStringId(3));
    EXPECT_EQ(0u, ShowTimeAsStringId(7));

    // The size is not a plain scale of the resolution: 128 and 131 give 22, but 130 between them
    // gives 16.
    EXPECT_EQ(16, HeaderIconSizeForDpi(96));
    EXPECT_EQ(22, HeaderIconSizeForDpi(128));
    EXPECT_EQ(22, HeaderIconSizeForDpi(131));
    EXPECT_EQ(16, HeaderIconSizeForDpi(130));
    EXPECT_EQ(32, HeaderIconSizeForDpi(192));
}
