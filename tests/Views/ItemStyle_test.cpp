/*
 * Checks which colour an appointment, task or contact event gets and how the indicator bar is
 * painted. The fixture installs its own category table and gives the scheme colours distinct
 * values, so a result shows which rule produced it. The table-driven tests set an option, build an
 * item and compare the answers with the row's expected values, the text colour tests with the
 * current time fixed at kEleven. Options, scheme, environment and DPI are process-wide, so
 * TearDown resets them after each test.
 */
#include <gtest/gtest.h>

#include "Views/list/ItemStyle.h"
#include "core/BaseServices.h"
#include "settings/SettingsServices.h"
#include "core/DateTime.h"
#include "core/ScreenScaling.h"
#include "pim/AppointmentItem.h"
#include "pim/CategoryTable.h"
#include "pim/PimEnvironment.h"
#include "pim/TaskItem.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "tests/pim/PimTestFixture.h"
#include "tests/support/Canvas.h"

namespace tarvel::test {
namespace {

constexpr double kMonday = 39510; // 2008-03-03
// Dates count days and the fraction is the time of day, so 11 / 24.0 is eleven in the morning.
constexpr double kEleven = kMonday + 11 / 24.0;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kNone = RGB(1, 2, 3); // "_NoCategories_"

// Every colour of the scheme that the rules read gets a value of its own.
struct SchemeColors {
    // Appointments use the red channel, tasks the green and events the blue, so a colour taken
    // from the wrong group stands out in a failure.
    COLORREF appt = RGB(10, 0, 0), free = RGB(11, 0, 0), tentative = RGB(12, 0, 0),
             busy = RGB(13, 0, 0), away = RGB(14, 0, 0), todayPast = RGB(15, 0, 0);
    COLORREF normal = RGB(0, 20, 0), overdue = RGB(0, 21, 0), undated = RGB(0, 22, 0),
             future = RGB(0, 23, 0), complete = RGB(0, 24, 0);
    COLORREF event = RGB(0, 0, 30);
};

class ItemStyle : public PimTest {
protected:
    void SetUp() override
    {
        PimTest::SetUp();
        // Both must be read before SetPimEnvironment below replaces them, because TearDown hands
        // them back.
        m_previousOptions = GetPimOptions();
        m_previousCategories = GetPimCategories();
        table.Load(icons.Path().c_str(), &connection);
        // Red gets a colour and Plain stays without one, which lets the tests tell an uncoloured
        // category from no category at all.
        table.Add(L"Red", false);
        table.Add(L"Plain", false);
        table.SetColorByName(L"Red", kRed);
        table.SetSpecialColor(CategoryTable::kSpecialNoCategories, kNone);
        SetPimEnvironment(GetOptions(), &table);
        CColorScheme* scheme = GetColorScheme();
        scheme->Appt.Text.SetValue(c.appt);
        scheme->Appt.Free.SetValue(c.free);
        scheme->Appt.Tentative.SetValue(c.tentative);
        scheme->Appt.Busy.SetValue(c.busy);
        scheme->Appt.OutOfOffice.SetValue(c.away);
        scheme->Appt.TodayPast.SetValue(c.todayPast);
        scheme->Task.Normal.SetValue(c.normal);
        scheme->Task.Overdue.SetValue(c.overdue);
        scheme->Task.Undated.SetValue(c.undated);
        scheme->Task.Future.SetValue(c.future);
        scheme->Task.Complete.SetValue(c.complete);
        scheme->ContactEvent.SetValue(c.event);
    }
    void TearDown() override
    {
        GetOptions()->App.TextColors.SetValue(0);
        GetOptions()->App.IndicatorColors.SetValue(0);
        // The environment points at the member table, which is destroyed after this method, so the
        // earlier pointers have to return first.
        SetPimEnvironment(m_previousOptions, m_previousCategories);
        SetScreenDpiForTesting(0, 0);
        CColorScheme* scheme = GetColorScheme();
        for (ColorSetting* color :
             {&scheme->Appt.Text, &scheme->Appt.Free, &scheme->Appt.Tentative, &scheme->Appt.Busy,
              &scheme->Appt.OutOfOffice, &scheme->Appt.TodayPast, &scheme->Task.Normal,
              &scheme->Task.Overdue, &scheme->Task.Undated, &scheme->Task.Future,
              &scheme->Task.Complete, &scheme->ContactEvent})
            color->RevertToDefault();
        PimTest::TearDown();
    }

    // Slots are reused in turn: a reference keeps its values until the fourth call after it, which
    // writes the same slot. Fields other than these four keep what earlier use left in them.
    AppointmentItem& Appointment(double start, double end, int busy, const wchar_t* categories)
    {
        AppointmentItem& a = m_appointments[m_used++ % 4];
        a.start = start;
        a.end = end;
        a.busyStatus = busy;
        a.Categories().Parse(categories);
        return a;
    }

    SchemeColors c;
    TempDir icons;
    CategoryTable table;
    AppointmentItem m_appointments[4];
    int m_used = 0;
    const COptions* m_previousOptions = nullptr;
    CategoryTable* m_previousCategories = nullptr;
};

// Mode 0 gives the standard colour, 1 goes by busy status and 2 by category; 7 acts like 0. Having
// ended earlier today overrides all of these, yet an appointment that ended yesterday does not
// count as past. The time colour follows neither status nor category: it is the past colour or the
// standard one.
TEST_F(ItemStyle, AppointmentTextColours)
{
    constexpr double kYesterday = kMonday - 1;
    struct Case {
        const char* name;
        int mode;
        double start, end;
        int busy;
        const wchar_t* categories;
        COLORREF text;
        bool past;
        COLORREF time;
    };
    // On the clock 0.375 is 9:00 and 0.41 about 9:50, both before eleven, while 0.6 is 14:24 and
    // still ahead. For "Plain, Red" the uncoloured Plain is passed over and Red decides.
    const Case cases[] = {
        {"ended this morning, standard", 0, kMonday + 0.375, kMonday + 0.41, 2, L"", c.todayPast,
         true, c.todayPast},
        {"ended this morning beats busy status", 1, kMonday + 0.375, kMonday + 0.41, 3, L"Red",
         c.todayPast, true, c.todayPast},
        {"ended this morning beats category", 2, kMonday + 0.375, kMonday + 0.41, 2, L"Red",
         c.todayPast, true, c.todayPast},
        {"ended yesterday keeps its colour", 0, kYesterday + 0.375, kYesterday + 0.41, 2, L"",
         c.appt, false, c.appt},
        {"out of office", 1, kMonday + 0.6, kMonday + 0.7, 3, L"", c.away, false, c.appt},
        {"free", 1, kMonday + 0.6, kMonday + 0.7, 0, L"", c.free, false, c.appt},
        {"unknown status", 1, kMonday + 0.6, kMonday + 0.7, 9, L"", c.appt, false, c.appt},
        {"second category has the colour", 2, kMonday + 0.6, kMonday + 0.7, 2, L"Plain, Red", kRed,
         false, c.appt},
        {"no category coloured", 2, kMonday + 0.6, kMonday + 0.7, 2, L"Plain", c.appt, false,
         c.appt},
        {"no categories at all", 2, kMonday + 0.6, kMonday + 0.7, 2, L"", kNone, false, c.appt},
        {"option out of range", 7, kMonday + 0.6, kMonday + 0.7, 3, L"Red", c.appt, false, c.appt},
    };
    for (const Case& k : cases) {
        GetOptions()->App.TextColors.SetValue(k.mode);
        AppointmentItem& a = Appointment(k.start, k.end, k.busy, k.categories);
        // Starts as the opposite of the expected value, so the check fails if the function leaves
        // it unwritten.
        bool past = !k.past;
        EXPECT_EQ(k.text, GetAppointmentTextColor(&a, kEleven, &past)) << k.name;
        EXPECT_EQ(k.past, past) << k.name;
        EXPECT_EQ(k.time, GetAppointmentTimeColor(&a, kEleven)) << k.name;
    }
    // Without categories and without a "_NoCategories_" colour: the standard one.
    table.SetSpecialColor(CategoryTable::kSpecialNoCategories, kNoColor);
    GetOptions()->App.TextColors.SetValue(2);
    EXPECT_EQ(c.appt,
              GetAppointmentTextColor(&Appointment(kMonday + 0.6, kMonday + 0.7, 2, L""), kEleven));
}

// In mode 1 completion wins over overdue. For a task due on Tuesday the start date decides: begun
// on Sunday it is normal, with no start it is future. Due dates compare by day, so a task due
// today, stored as midnight, is not overdue at eleven.
TEST_F(ItemStyle, TaskTextColours)
{
    struct Case {
        const char* name;
        int mode;
        double start, due;
        bool complete;
        const wchar_t* categories;
        COLORREF expected;
    };
    const Case cases[] = {
        {"overdue", 1, kNoDate, kMonday - 1, false, L"", c.overdue},
        {"completed wins over overdue", 1, kNoDate, kMonday - 1, true, L"", c.complete},
        {"starts later", 1, kMonday + 2, kMonday + 3, false, L"", c.future},
        {"due later, no start", 1, kNoDate, kMonday + 1, false, L"", c.future},
        {"started, due later", 1, kMonday - 1, kMonday + 1, false, L"", c.normal},
        {"undated", 1, kNoDate, kNoDate, false, L"", c.undated},
        {"due today", 1, kNoDate, kMonday, false, L"", c.normal},
        {"by category", 2, kNoDate, kMonday - 1, false, L"Red", kRed},
        {"category without colour", 2, kNoDate, kMonday - 1, false, L"Plain", c.normal},
        {"standard", 0, kNoDate, kMonday - 1, false, L"Red", c.normal},
    };
    for (const Case& k : cases) {
        GetOptions()->App.TextColors.SetValue(k.mode);
        TaskItem task;
        task.SetStartDate(k.start);
        task.SetDueDate(k.due);
        task.SetFlags(kItemComplete, k.complete);
        task.Categories().Parse(k.categories);
        EXPECT_EQ(k.expected, GetTaskTextColor(&task, kEleven)) << k.name;
        // The due date keeps the normal colour in every row, even where the text turns overdue or
        // complete.
        EXPECT_EQ(c.normal, GetTaskDueColor(&task, kEleven)) << k.name;
    }
}

TEST_F(ItemStyle, EventColourFromTheEventCategoryElseTheScheme)
{
    // Relies on the table having no event colour yet. It is a fixture member and so new for each
    // test, which is why the colour set below needs no undoing.
    EXPECT_EQ(c.event, GetContactEventColor());
    table.SetSpecialColor(CategoryTable::kSpecialEvent, kRed);
    EXPECT_EQ(kRed, GetContactEventColor());
}

// The bar at 96 and 192 DPI: a black frame around the colour, the margin
// reserved even when there is nothing to draw.
TEST_F(ItemStyle, IndicatorBarReservesItsMarginAndDrawsItsColour)
{
    // At 96 DPI the bar is 4 wide in a margin of 6, at 192 it is 6 in 10. The gap after the bar
    // thus doubles from 2 to 4, while the bar itself does not double.
    struct Case {
        int dpi;
        int mode;
        const wchar_t* categories;
        int margin;
        int bar;
        COLORREF fill; // kNoColor: nothing drawn
    };
    const Case cases[] = {
        {96, 0, L"Red", 0, 0, kNoColor},      {96, 1, L"", 6, 4, c.busy},
        {192, 1, L"", 10, 6, c.busy},         {96, 2, L"Plain", 6, 4, kNoColor},
        {192, 2, L"Plain, Red", 10, 6, kRed}, {96, 9, L"Red", 0, 0, kNoColor},
    };
    const COLORREF white = RGB(255, 255, 255);
    for (const Case& k : cases) {
        SetScreenDpiForTesting(k.dpi, k.dpi);
        GetOptions()->App.IndicatorColors.SetValue(k.mode);
        AppointmentItem& a = Appointment(kMonday + 0.6, kMonday + 0.7, 2, k.categories);
        // No valid width, so the rows that expect 0 also prove that the function writes the value
        // when the bar is off.
        int bar = -1;
        EXPECT_EQ(k.margin, GetIndicatorWidth(&bar)) << k.dpi << " " << k.mode;
        EXPECT_EQ(k.bar, bar);
        EXPECT_EQ(k.margin != 0, IsIndicatorOn());

        Canvas canvas(40, 20);
        RECT row = {2, 0, 39, 19};
        // Painting also moves row.left past the margin, from 2 to 8 at 96 DPI and to 12 at 192, so
        // that later drawing starts clear of the bar. Plain in mode 2 shifts it without drawing
        // anything.
        PaintIndicatorBar(&a, canvas.Dc(), &row, true);
        EXPECT_EQ(2 + k.margin, row.left);
        if (k.fill == kNoColor) {
            EXPECT_EQ(40 * 20, canvas.Count(white)) << k.dpi << " " << k.mode;
            continue;
        }
        // With top 0 and bottom 19 the bar covers y 1 to 18: it starts one pixel down, and the
        // bottom of the rectangle is exclusive.
        EXPECT_EQ(white, canvas.Pixel(2, 0));                 // one pixel below the top
        EXPECT_EQ(RGB(0, 0, 0), canvas.Pixel(2, 1));          // the frame
        EXPECT_EQ(k.fill, canvas.Pixel(3, 10));               // the colour
        // For a bar of 4 the right edge lies at x 5 and x 6 is white again; for 6 these are x 7
        // and 8.
        EXPECT_EQ(RGB(0, 0, 0), canvas.Pixel(1 + k.bar, 10)); // its right edge
        EXPECT_EQ(white, canvas.Pixel(2 + k.bar, 10));        // bar-only: not the whole margin
        EXPECT_EQ(RGB(0, 0, 0), canvas.Pixel(3, 18));
        EXPECT_EQ(white, canvas.Pixel(3, 19));
    }
}

} // namespace
} // namespace tarvel::test
