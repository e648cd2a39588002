/*
 * Checks the hour bar that shows a day's busy times, from its geometry to the painted pixels.
 * ComputeTimeStatusLayout fits the hours into a rectangle, ChooseTimeStatusFill picks what one
 * part of an hour shows, and PaintTimeStatusBar draws both with the brushes that a TimeStatusBar
 * makes from its style. The tests start from one fixed style, so expected widths and colours can
 * be worked out by hand; the last test loads a style from the program's options and colours
 * instead. The fill and paint tests share a fixture whose day list, categories and options must be
 * in place before appointments are added.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Views/bars/TimeStatusBar.h"
#include "app/CApplication.h"
#include "core/ScreenScaling.h"
#include "pim/AppointmentItem.h"
#include "pim/CategoryTable.h"
#include "pim/DayItemList.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"
#include "tests/pim/PimTestFixture.h"

namespace tarvel::test {
namespace {

constexpr int kDay = 39510; // 2008-03-03

// Shows 6:00 to 20:00 with working hours from 8 to 17. The colours differ from one another, so
// that a pixel or brush read back identifies the field it came from.
TimeStatusStyle DefaultStyle()
{
    TimeStatusStyle style{};
    style.alwaysDraw = 1;
    style.firstHour = 6;
    style.hourCount = 14;
    style.divisions = 1;
    style.workBegin = 8;
    style.workEnd = 17;
    style.borderWidth = 1;
    style.busyColor = RGB(0, 0, 200);
    style.freeColor = RGB(250, 250, 250);
    style.outOfOfficeColor = RGB(128, 0, 128);
    style.tentativeColor = RGB(100, 100, 255);
    style.borderColor = RGB(0, 0, 0);
    style.backgroundColor = RGB(255, 255, 255);
    style.divisionsColor = RGB(192, 192, 192);
    style.workHoursColor = RGB(255, 255, 200);
    return style;
}

// The right and bottom edges are inclusive here, unlike in usual Win32 rectangles: a width of 240
// gives right = 239. The layout's bar uses the same convention.
RECT Span(int width, int height = 15)
{
    return {0, 0, width - 1, height - 1};
}

TEST(TimeStatusLayout, HourWidthAndSplitFollowTheRoom)
{
    // With 14 hours and divisions the fixed part is 16 pixels: 12 ordinary lines, 2 for noon and 2
    // for the borders. What is left is shared among the hours, and the bar is centred in the
    // pixels that rounding leaves over. At width 114, 98 / 14 = 7 is rounded to 6, the bar takes 6
    // * 14 + 16 = 100 pixels, and the remaining 14 put its left edge at 7 and its right edge at
    // 106.
    struct Case {
        int hourCount;
        int divisions;
        int width;
        int hoursShown, hourWidth, parts, barLeft, barRight;
    };
    // F = hours + 2 + 2 - 2 with divisions, 2 + 2 without.
    const Case cases[] = {
        {14, 1, 240, 14, 16, 4, 0, 239},         // the defaults on a 240-pixel screen
        {14, 1, 16 + 14 * 7, 14, 6, 2, 7, 106},  // 7 is odd: 6, halves of 3
        {14, 1, 16 + 14 * 5, 14, 4, 4, 7, 78},   // 5 becomes 4: quarters of 1
        {14, 1, 16 + 14 * 3, 14, 3, 1, 0, 57},   // 3 stays: whole hours
        {14, 1, 16 + 14 * 2, 14, 2, 2, 0, 43},   // halves of 1
        {14, 0, 4 + 14 * 10, 14, 10, 2, 0, 143}, // no division lines in the fixed width
        {14, 1, 16 + 9, 9, 1, 1, 0, 24},         // too narrow: the first 9 hours only
    };
    for (const Case& c : cases) {
        TimeStatusStyle style = DefaultStyle();
        style.hourCount = c.hourCount;
        style.divisions = c.divisions;
        TimeStatusLayout layout{};
        ASSERT_TRUE(ComputeTimeStatusLayout(style, Span(c.width), &layout)) << c.width;
        EXPECT_EQ(c.hoursShown, layout.hourCount) << c.width;
        EXPECT_EQ(c.hourWidth, layout.hourWidth) << c.width;
        EXPECT_EQ(c.parts, layout.partsPerHour) << c.width;
        EXPECT_EQ(c.barLeft, layout.bar.left) << c.width;
        EXPECT_EQ(c.barRight, layout.bar.right) << c.width;
        // These hold for each case because the border is one pixel wide: noon takes one pixel more
        // than the border, and the inner area starts one pixel inside the bar.
        EXPECT_EQ(2, layout.noonWidth);
        EXPECT_EQ(layout.bar.left + 1, layout.inner.left);
        EXPECT_EQ(layout.bar.bottom - 1, layout.inner.bottom);
    }
}

TEST(TimeStatusLayout, NothingWithoutRoomOrHours)
{
    TimeStatusStyle style = DefaultStyle();
    TimeStatusLayout layout{};
    // The fixed part alone takes 16 pixels, so 16 leaves nothing for an hour, while 17 leaves one
    // pixel and thus one hour.
    EXPECT_FALSE(ComputeTimeStatusLayout(style, Span(16), &layout));
    EXPECT_TRUE(ComputeTimeStatusLayout(style, Span(17), &layout));
    // An options file that puts the end on or before the first hour.
    style.hourCount = 0;
    EXPECT_FALSE(ComputeTimeStatusLayout(style, Span(240), &layout));
    // A negative count arises when the end lies before the first hour, as 0 - 8 = -8 does, and is
    // refused like zero.
    style.hourCount = -8;
    EXPECT_FALSE(ComputeTimeStatusLayout(style, Span(240), &layout));
}

TEST(TimeStatusLayout, TwoPixelBordersWidenTheFixedPart)
{
    TimeStatusStyle style = DefaultStyle();
    style.borderWidth = 2; // 192 DPI: N = 3, F = 14 + 3 + 4 - 2 = 19
    TimeStatusLayout layout{};
    // The width is 19 + 126 = 145. Nine pixels an hour become 8, the bar takes 8 * 14 + 19 = 131,
    // and half of the 14 spare pixels gives a left edge of 7.
    ASSERT_TRUE(ComputeTimeStatusLayout(style, Span(19 + 14 * 9), &layout));
    EXPECT_EQ(3, layout.noonWidth);
    EXPECT_EQ(8, layout.hourWidth);
    EXPECT_EQ(7, layout.bar.left);
    EXPECT_EQ(7 + 8 * 14 + 19 - 1, layout.bar.right);
    EXPECT_EQ(layout.bar.left + 2, layout.inner.left);
}

TEST(TimeStatusLayout, WorkingHoursMayRunPastMidnight)
{
    struct Case {
        int begin, end;
        std::vector<int> hours;
    };
    // The end hour is exclusive, so 8 to 17 stops with hour 16. A begin after the end wraps over
    // midnight, and equal hours mean no working time rather than a whole day.
    const Case cases[] = {
        {8, 17, {8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {22, 6, {0, 1, 2, 3, 4, 5, 22, 23}},
        {9, 9, {}},
    };
    for (const Case& c : cases) {
        TimeStatusStyle style = DefaultStyle();
        style.workBegin = c.begin;
        style.workEnd = c.end;
        std::vector<int> hours;
        for (int h = 0; h < 24; ++h)
            if (IsTimeStatusWorkHour(style, h))
                hours.push_back(h);
        EXPECT_EQ(c.hours, hours) << c.begin << "-" << c.end;
    }
}

// A day list with appointments of its own, the data layer reading the
// test's options and categories.
class TimeStatusFillTest : public PimTest {
protected:
    // The environment gets pointers to this fixture's options and category table. It is set before
    // any appointment is made, since parsing and colouring categories depend on them.
    void SetUp() override
    {
        PimTest::SetUp();
        table.Load(icons.Path().c_str(), &connection);
        SetPimEnvironment(&options, &table);
        red = table.Add(L"Red", false);
        plain = table.Add(L"Plain", false);
        table.SetColorByName(L"Red", RGB(255, 0, 0));
        ASSERT_TRUE(day.Reserve(4));
        day.SetDay(kDay, kDay);
    }
    void TearDown() override
    {
        // The environment is cleared first because it points to members of this fixture, which do
        // not outlive the test.
        SetPimEnvironment(nullptr, nullptr);
        PimTest::TearDown();
    }

    // Times are fractions of a day added to the day number: 10:10 is 610 / 1440. An end of 24:00
    // gives exactly the next midnight, which is how the all-day items here are made.
    void Add(int h1, int m1, int h2, int m2, int busy, const wchar_t* categories = nullptr,
             bool allDay = false)
    {
        auto a = std::make_unique<AppointmentItem>();
        a->start = kDay + (h1 * 60 + m1) / 1440.0;
        a->end = kDay + (h2 * 60 + m2) / 1440.0;
        a->busyStatus = busy;
        a->SetFlags(kItemAllDay, allDay);
        if (categories)
            a->Categories().Parse(categories);
        day.AddBusyTime(a.get());
        // The list was given a bare pointer, so the fixture takes the ownership and keeps the item
        // alive for the rest of the test.
        m_items.push_back(std::move(a));
    }

    TimeStatusFill Fill(int mode, int hour, int minute, int parts)
    {
        return ChooseTimeStatusFill(style, mode, &table, &day, hour, minute, parts);
    }

    TempDir icons;
    COptions options;
    CategoryTable table;
    DayItemList day;
    TimeStatusStyle style = DefaultStyle();
    int red = -1;
    int plain = -1;
    std::vector<std::unique_ptr<AppointmentItem>> m_items;
};

TEST_F(TimeStatusFillTest, ShortAppointmentColoursThePartsItTouches)
{
    Add(10, 10, 10, 20, 2);
    // Equal begin and end switch the working hours off, so that an untouched part can only be
    // background.
    style.workBegin = style.workEnd = 0;
    struct Case {
        int parts;
        int minute;
        TimeStatusFill::Kind kind;
    };
    // The appointment from 10:10 to 10:20 crosses 10:15 and so touches the first two quarters, but
    // only the first half. One touched minute is enough to colour a whole part.
    const Case cases[] = {
        {4, 0, TimeStatusFill::kStatus},      {4, 15, TimeStatusFill::kStatus},
        {4, 30, TimeStatusFill::kBackground}, {4, 45, TimeStatusFill::kBackground},
        {2, 0, TimeStatusFill::kStatus},      {2, 30, TimeStatusFill::kBackground},
        {1, 0, TimeStatusFill::kStatus},
    };
    for (const Case& c : cases) {
        TimeStatusFill fill = Fill(kTimeStatusByStatus, 10, c.minute, c.parts);
        EXPECT_EQ(c.kind, fill.kind) << c.parts << " parts, minute " << c.minute;
        if (fill.kind == TimeStatusFill::kStatus) {
            EXPECT_EQ(2, fill.status);
        }
    }
    EXPECT_EQ(TimeStatusFill::kBackground, Fill(kTimeStatusByStatus, 9, 0, 1).kind);
}

TEST_F(TimeStatusFillTest, FreePartsInsideWorkingHoursGetTheirColour)
{
    // The appointment ends at 10:00 sharp and leaves the hour from 10 free. That hour shows the
    // working colour, whereas hour 17 is already past the exclusive end of work.
    Add(9, 0, 10, 0, 1);
    TimeStatusFill busy = Fill(kTimeStatusByStatus, 9, 0, 1);
    EXPECT_EQ(TimeStatusFill::kStatus, busy.kind);
    EXPECT_EQ(1, busy.status);
    TimeStatusFill work = Fill(kTimeStatusByStatus, 10, 0, 1);
    EXPECT_EQ(TimeStatusFill::kColor, work.kind);
    EXPECT_EQ(style.workHoursColor, work.color);
    EXPECT_EQ(TimeStatusFill::kBackground, Fill(kTimeStatusByStatus, 17, 0, 1).kind);
    // Without a day only the working hours show.
    EXPECT_EQ(TimeStatusFill::kColor,
              ChooseTimeStatusFill(style, kTimeStatusByStatus, &table, nullptr, 9, 0, 1).kind);
}

TEST_F(TimeStatusFillTest, ByCategoryFallsBackAsTheColoursAllow)
{
    // The mode is set in the options, which the data layer reads, as well as passed to each Fill
    // call. The three appointments fill one hour each, so every hour tests one fallback.
    options.Cal.HrStatColorMode.SetValue(kTimeStatusByCategory);
    Add(6, 0, 7, 0, 2, L"Red");
    Add(7, 0, 8, 0, 3, L"Plain");
    Add(8, 0, 9, 0, 2);

    TimeStatusFill categorised = Fill(kTimeStatusByCategory, 6, 0, 1);
    EXPECT_EQ(TimeStatusFill::kColor, categorised.kind);
    EXPECT_EQ(RGB(255, 0, 0), categorised.color);
    // A category without a colour falls back to the busy status.
    TimeStatusFill uncoloured = Fill(kTimeStatusByCategory, 7, 0, 1);
    EXPECT_EQ(TimeStatusFill::kStatus, uncoloured.kind);
    EXPECT_EQ(3, uncoloured.status);
    // No category: "_NoCategories_" has no colour yet, so not even the
    // working hours show through.
    EXPECT_EQ(TimeStatusFill::kBackground, Fill(kTimeStatusByCategory, 8, 0, 1).kind);
    // Giving the special entry a colour changes the answer for hour 8 without adding the
    // appointment again.
    table.SetSpecialColor(CategoryTable::kSpecialNoCategories, RGB(0, 255, 0));
    TimeStatusFill special = Fill(kTimeStatusByCategory, 8, 0, 1);
    EXPECT_EQ(TimeStatusFill::kColor, special.kind);
    EXPECT_EQ(RGB(0, 255, 0), special.color);
    // The same slots by busy status ignore the colours.
    EXPECT_EQ(TimeStatusFill::kStatus, Fill(kTimeStatusByStatus, 6, 0, 1).kind);
}

TEST_F(TimeStatusFillTest, AllDayBandColour)
{
    options.Cal.HrStatColorMode.SetValue(kTimeStatusByCategory);
    Add(0, 0, 24, 0, 2, L"Red", true);
    EXPECT_EQ(RGB(255, 0, 0), TimeStatusAllDayColor(&table, day));
    // Setting the same day again empties the list, so the Red band no longer decides the colour.
    day.SetDay(kDay, kDay);
    Add(0, 0, 24, 0, 2, nullptr, true);
    // CLR_INVALID reports that no category colour applies; black would not do, being a valid
    // colour.
    EXPECT_EQ(CLR_INVALID, TimeStatusAllDayColor(&table, day));
    table.SetSpecialColor(CategoryTable::kSpecialNoCategories, RGB(0, 255, 0));
    EXPECT_EQ(RGB(0, 255, 0), TimeStatusAllDayColor(&table, day));
}

TEST(TimeStatusBar, OwnsOneBrushPerBusyState)
{
    TimeStatusBar bar;
    // No brushes exist until a style is set. Afterwards the states 0 to 3 have one each, and an
    // index on either side of that range gives null instead of reading past the brushes.
    EXPECT_EQ(nullptr, bar.GetStatusBrush(2));
    bar.SetStyle(DefaultStyle());
    for (int status = 0; status < 4; ++status)
        EXPECT_NE(nullptr, bar.GetStatusBrush(status)) << status;
    EXPECT_EQ(nullptr, bar.GetStatusBrush(4));
    EXPECT_EQ(nullptr, bar.GetStatusBrush(-1));
    LOGBRUSH logBrush{};
    ASSERT_NE(0, GetObjectW(bar.GetStatusBrush(2), sizeof(logBrush), &logBrush));
    EXPECT_EQ(RGB(0, 0, 200), logBrush.lbColor);

    // A new style replaces the brushes and deletes the old ones.
    HBRUSH old = bar.GetStatusBrush(2);
    TimeStatusStyle other = DefaultStyle();
    other.busyColor = RGB(1, 2, 3);
    bar.SetStyle(other);
    ASSERT_NE(0, GetObjectW(bar.GetStatusBrush(2), sizeof(logBrush), &logBrush));
    EXPECT_EQ(RGB(1, 2, 3), logBrush.lbColor);
    // GDI may hand out a freed handle value again, and then the old handle names the new brush.
    // Only when the values differ does a failing GetObjectW show that the old brush was deleted.
    if (old != bar.GetStatusBrush(2)) {
        EXPECT_EQ(0, GetObjectW(old, sizeof(logBrush), &logBrush));
    }
}

// Paints into a 32-bit bitmap and reads pixels back.
class PaintedBar {
public:
    PaintedBar(int width, int height) : m_width(width), m_height(height)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        // A negative height makes the bitmap top-down, so row 0 in memory is the top row and At
        // can index with y * width. At 32 bits a pixel the rows need no padding.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        m_old = SelectObject(m_dc, m_bitmap);
        RECT all = {0, 0, width, height};
        // The bitmap starts in a colour that the test style does not use, so a pixel that was
        // never painted can be recognised.
        HBRUSH grey = CreateSolidBrush(RGB(1, 1, 1));
        FillRect(m_dc, &all, grey);
        DeleteObject(grey);
    }
    ~PaintedBar()
    {
        // The bitmap has to leave the device context before it can be deleted, so the original one
        // is selected back first.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    HDC Dc() const { return m_dc; }
    COLORREF At(int x, int y) const
    {
        // GDI may batch its drawing calls; without the flush the memory could still hold the
        // pixels from before the last ones.
        GdiFlush();
        // A DIB pixel has red in bits 16 to 23 and blue in the lowest byte, the reverse of a
        // COLORREF, so the channels are taken apart and put together again.
        DWORD pixel = static_cast<const DWORD*>(m_bits)[y * m_width + x];
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }
    int Height() const { return m_height; }

private:
    int m_width;
    int m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    void* m_bits = nullptr;
};

TEST_F(TimeStatusFillTest, PaintPutsCellsDividersAndBandWhereTheLayoutSays)
{
    // A timed item of status 2 and an all-day item of status 3 have different colours. This shows
    // that the all-day item colours only its band and leaves the hour cells below it alone.
    Add(10, 10, 10, 20, 2);
    Add(0, 0, 24, 0, 3, nullptr, true);
    TimeStatusBar bar;
    bar.SetStyle(style);
    PaintedBar canvas(240, 16);
    PaintTimeStatusBar(&bar, canvas.Dc(), Span(240, 16), &day);

    // 6:00 to 20:00 in 16-pixel hours with one-pixel lines between them.
    auto hourX = [](int hour) {
        // Starts at 1 to step over the left border. Each hour adds its 16 pixels and the line
        // after it, which is two pixels wide between 11 and 12: hour 10 starts at 1 + 4 * 17 = 69,
        // and hour 12 at 104.
        int x = 1;
        for (int h = 6; h < hour; ++h)
            x += 16 + (h == 11 ? 2 : 1);
        return x;
    };
    const int y = 12; // below the all-day band
    EXPECT_EQ(style.borderColor, canvas.At(0, y));
    EXPECT_EQ(style.borderColor, canvas.At(239, y));
    EXPECT_EQ(style.backgroundColor, canvas.At(hourX(6), y));
    EXPECT_EQ(style.divisionsColor, canvas.At(hourX(6) + 16, y));
    EXPECT_EQ(style.workHoursColor, canvas.At(hourX(8), y));
    EXPECT_EQ(style.busyColor, canvas.At(hourX(10), y));          // 10:00
    // A quarter is 4 pixels wide, so offset 7 is the last pixel of the 10:15 quarter and offset 8
    // the first of 10:30, which the appointment does not reach.
    EXPECT_EQ(style.busyColor, canvas.At(hourX(10) + 7, y));      // 10:15
    EXPECT_EQ(style.workHoursColor, canvas.At(hourX(10) + 8, y)); // 10:30
    EXPECT_EQ(style.borderColor, canvas.At(hourX(11) + 16, y));   // the noon divider
    EXPECT_EQ(style.borderColor, canvas.At(hourX(11) + 17, y));
    EXPECT_EQ(style.workHoursColor, canvas.At(hourX(12), y));
    // This is x = 223 + 15 = 238, the last pixel inside the bar, next to the right border at 239.
    EXPECT_EQ(style.backgroundColor, canvas.At(hourX(19) + 15, y));

    // The all-day band covers the top third of the inner bar (rows 1 to 5),
    // with the border line on its last row.
    EXPECT_EQ(style.outOfOfficeColor, canvas.At(hourX(6), 1));
    EXPECT_EQ(style.outOfOfficeColor, canvas.At(hourX(6), 4));
    EXPECT_EQ(style.borderColor, canvas.At(hourX(6), 5));
    EXPECT_EQ(style.backgroundColor, canvas.At(hourX(6), 6));
}

TEST_F(TimeStatusFillTest, QuietDaysAreSkippedOnlyWhenTheStyleSaysSo)
{
    PaintedBar canvas(240, 16);
    TimeStatusStyle quiet = style;
    quiet.alwaysDraw = 0;
    TimeStatusBar bar;
    bar.SetStyle(quiet);
    PaintTimeStatusBar(&bar, canvas.Dc(), Span(240, 16), &day);
    // The list has a day but no appointments, so nothing is drawn and the canvas keeps its
    // starting colour even where the border would be.
    EXPECT_EQ(RGB(1, 1, 1), canvas.At(0, 8));
    // Without a day the empty bar is drawn all the same.
    PaintTimeStatusBar(&bar, canvas.Dc(), Span(240, 16), nullptr);
    EXPECT_EQ(style.borderColor, canvas.At(0, 8));
}

TEST(TimeStatusStyle, ComesFromTheOptionsAndColours)
{
    COptions& options = GetApp()->GetOptions();
    // Defines the options and colours first, so that the values this test leaves alone, such as
    // the working hours, have their defaults when the style is loaded.
    options.DefineOptions(nullptr, nullptr, nullptr, OptionsEnvironment{});
    CColorScheme& colors = GetApp()->GetColors();
    colors.DefineColors(nullptr, nullptr, nullptr);
    options.Cal.HrStatBegin.SetValue(7);
    options.Cal.HrStatEnd.SetValue(22);
    options.Cal.HrStatDivisions.SetValue(0);
    colors.TimeStat.WorkHours.SetValue(RGB(9, 8, 7));
    colors.Appt.Tentative.SetValue(RGB(7, 8, 9));

    TimeStatusStyle style{};
    LoadTimeStatusStyle(&style);
    EXPECT_EQ(1, style.alwaysDraw);
    EXPECT_EQ(7, style.firstHour);
    // The options hold a first and an end hour, the style a count: 22 - 7 = 15.
    EXPECT_EQ(15, style.hourCount);
    EXPECT_EQ(0, style.divisions);
    EXPECT_EQ(8, style.workBegin);
    EXPECT_EQ(17, style.workEnd);
    // The border is one pixel scaled to the screen, so the expected width is computed with the
    // same scaling rather than fixed at 1.
    EXPECT_EQ(ScaleForDpi(1, ScreenDpiX()), style.borderWidth);
    EXPECT_EQ(RGB(9, 8, 7), style.workHoursColor);
    EXPECT_EQ(RGB(7, 8, 9), style.tentativeColor);
    EXPECT_EQ(colors.TimeStat.Border.GetValue(), style.borderColor);
}

} // namespace
} // namespace tarvel::test
