/*
 * Draws list rows into memory canvases and judges them by counting pixels, since the painters
 * return no description of what they drew. Colours that occur nowhere else tell subject, time,
 * caption and date apart. The RowPainters fixture sets these colours and options, and its ListAt
 * must run for a DPI before anything is painted at it, because it builds the font, metrics and
 * context the painters read. Two further tests check the row texts without painting a row. Most
 * painter tests run at 96 and 192 DPI, which exposes a distance that was not scaled.
 */
#include <gtest/gtest.h>

#include <string>

#include "Views/list/CompactRowPainters.h"
#include "Views/list/ItemRowPainters.h"
#include "Views/list/ItemStyle.h"
#include "Views/list/RowPaintText.h"
#include "core/BaseServices.h"
#include "settings/SettingsServices.h"
#include "core/CFontCache.h"
#include "core/CImageCache.h"
#include "core/FitText.h"
#include "core/DateText.h"
#include "core/DrawHelpers.h"
#include "core/GdiHolders.h"
#include "core/LanguageModule.h"
#include "core/ScreenScaling.h"
#include "pim/AppointmentItem.h"
#include "pim/ContactItem.h"
#include "pim/DayQuery.h"
#include "pim/TaskGrouping.h"
#include "pim/ListEntry.h"
#include "pim/TaskItem.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "tests/support/Canvas.h"

namespace tarvel::test {
namespace {

constexpr double kMonday = 39510; // 2008-03-03
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kSubject = RGB(0, 160, 0); // Appt.Busy: subjects by busy status
constexpr COLORREF kTime = RGB(200, 0, 0);    // Appt: the time line
constexpr int kDpis[] = {96, 192};

// Uses the program's own formatter, so the expected texts follow the time format of the machine
// the test runs on.
std::wstring Time(double date)
{
    wchar_t text[32] = L"";
    FormatTimeShort(date, text, 32);
    return text;
}

TEST(RowPaintText, AppointmentTimeTexts)
{
    // The texts for all day and for an open end come from the language module. One already loaded
    // by another test is kept.
    if (!GetLanguageModuleHandle())
        SetLanguageModuleHandle(LoadLanguageModule(0x409));
    const std::wstring allDay = GetResString(2403);
    const std::wstring open = GetResString(2412);
    // If this text were missing, both the expected and the actual strings would lack it and the
    // comparison would prove nothing.
    ASSERT_FALSE(open.empty());
    const double monday22 = kMonday + 22 / 24.0;
    const double wednesday2 = kMonday + 2 + 2 / 24.0;
    wchar_t date[32] = L"";
    FormatShortDate(monday22, date, 32);
    wchar_t fullTime[32] = L"";
    FormatTime(monday22, fullTime, false, 32);
    struct Case {
        double start, end;
        bool allDay;
        double day;
        bool search;
        std::wstring expected;
    };
    // The case from Monday 22:00 to Wednesday 2:00 shows how the day decides: Monday has the start
    // and the open mark, Tuesday the all-day text, Wednesday the open mark and the end. In a
    // search the row has no day of its own, so the start date comes first and the day passed in
    // makes no difference.
    const Case cases[] = {
        {kMonday + 0.375, kMonday + 0.5, false, kMonday, false,
         Time(kMonday + 0.375) + L"-" + Time(kMonday + 0.5)},
        {kMonday + 0.375, kMonday + 0.375, false, kMonday, false, Time(kMonday + 0.375)},
        {kMonday, kMonday + 1, true, kMonday, false, allDay},
        {monday22, wednesday2, false, kMonday, false, Time(monday22) + L"-" + open},
        {monday22, wednesday2, false, kMonday + 1, false, allDay},
        {monday22, wednesday2, false, kMonday + 2, false, open + L"-" + Time(wednesday2)},
        {monday22, wednesday2, false, kMonday + 1, true, std::wstring(date) + L"   " + fullTime},
        {kMonday, kMonday + 1, true, kMonday, true, std::wstring(date) + L"   " + allDay},
    };
    for (const Case& c : cases) {
        AppointmentItem a;
        a.start = c.start;
        a.end = c.end;
        a.SetFlags(kItemAllDay, c.allDay);
        wchar_t text[64] = L"";
        FormatAppointmentTimeText(&a, c.day, c.search, text, 64);
        EXPECT_EQ(c.expected, text) << c.start << " on " << c.day;
    }
}

TEST(RowPaintText, ALongLocationIsCutInsideItsParentheses)
{
    // Needed just for its device context; text is measured here, not drawn.
    Canvas canvas(10, 10);
    OwnedFont font(CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                               NONANTIALIASED_QUALITY, 0, L"Tahoma"));
    wchar_t out[256] = L"";
    FormatLocationLine(canvas.Dc(), L"Room 4", 200, font.Get(), out, 256);
    EXPECT_STREQ(L"(Room 4)", out);

    FormatLocationLine(canvas.Dc(), L"The large meeting room on the fourth floor of the east wing",
                       80, font.Get(), out, 256);
    const std::wstring cut = out;
    // Guards the calls below, which need a text that is not empty.
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(L"(The", cut.substr(0, 4));
    EXPECT_EQ(L')', cut.back());
    SIZE size = {};
    // The width must be measured in the font the line was cut for, or the limit of 80 would mean
    // nothing. The limit includes both parentheses.
    ScopedSelectObject select(canvas.Dc(), font.Get());
    ASSERT_TRUE(MeasureText(canvas.Dc(), out, &size));
    EXPECT_LE(size.cx, 80);

    wchar_t tiny[8] = L"abcdef";
    // The text is trimmed in place, and a width of zero leaves an empty string rather than a
    // single letter or an ellipsis.
    EXPECT_EQ(0, TrimTextToWidth(canvas.Dc(), tiny, 0));
    EXPECT_STREQ(L"", tiny);
}

// Rows drawn into a white canvas at 96 and 192 DPI with the program's icons
// and a few colours of the test's own.
class RowPainters : public testing::Test {
protected:
    void SetUp() override
    {
        // The icons are resources of the running test program, so the cache must know that module
        // before a painter or ListAt asks for one.
        GetImageCache()->SetModule(GetModuleHandleW(nullptr));
        CColorScheme* scheme = GetColorScheme();
        scheme->Appt.Text.SetValue(kTime);
        scheme->Appt.Busy.SetValue(kSubject);
        // The subject colour counted in the tests depends on this setting: rows with a busy status
        // of 2 then draw the subject in Appt.Busy.
        GetOptions()->App.TextColors.SetValue(1);
        IconOptions& icons = GetOptions()->Icon;
        for (ToggleSetting* option :
             {&icons.Reminder, &icons.Recurring, &icons.Attendees, &icons.Note, &icons.Conflict,
              &icons.Sensitivity, &icons.Priority, &icons.TeamTask})
            option->SetValue(1);
        // Never shown; it exists to be the parent of the edit control used for measuring wrapped
        // text.
        m_parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(m_parent);
    }
    void TearDown() override
    {
        DestroyWindow(m_parent);
        // Options, colours and the DPI are shared by the whole program, so what is reset here
        // would otherwise reach later tests.
        GetOptions()->App.TextColors.SetValue(0);
        GetColorScheme()->Appt.Text.RevertToDefault();
        GetColorScheme()->Appt.Busy.RevertToDefault();
        SetScreenDpiForTesting(0, 0);
    }

    // The list's metrics and settings at the DPI, as the list control
    // computes them.
    void ListAt(int dpi, HDC dc)
    {
        // Comes first because the compact painters get no metrics and have to find the DPI
        // themselves; it must match the size of the canvas.
        SetScreenDpiForTesting(dpi, dpi);
        // A negative height asks for the character height, 12 pixels at 96 DPI and 24 at 192.
        // Antialiasing is off because blended edge pixels would not equal the exact colours the
        // tests count.
        m_font.Reset(CreateFontW(-ScaleForDpi(12, dpi), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                                 DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, L"Tahoma"));
        settings = ListSettings();
        // The settings borrow the handle that m_font owns. Reset has just replaced the old font,
        // so the entries must be filled again on each call.
        for (HFONT& font : settings.fonts)
            font = m_font.Get();
        settings.fonts[ListSettings::kFontPast] = nullptr;
        settings.fonts[ListSettings::kFontPastDetail] = nullptr;
        settings.dueLine = 1;
        metrics = ListMetrics();
        metrics.margin = ScaleForDpi(3, dpi);
        metrics.itemLineHeight = metrics.headerLineHeight = TextLineHeight(dc, m_font.Get());
        int used = 0;
        // The cache reports through the last argument which size it really uses, and that may
        // differ from the line height asked for. The line height is the fallback when it reports
        // none.
        GetImageCache()->GetIcon(CImageCache::kIconTask1, metrics.itemLineHeight, &used);
        metrics.itemIconSize = used > 0 ? used : metrics.itemLineHeight;
        metrics.itemIconStep = metrics.itemIconSize + ScaleForDpi(2, dpi);
        // Centres the icon on its line: a line of 19 and an icon of 16 give an offset of 1.
        metrics.itemIconOffset = (metrics.itemLineHeight - metrics.itemIconSize) / 2;
        // Eight in the morning on Monday, so the noon appointments of the tests still lie ahead.
        metrics.now = kMonday + 8 / 24.0;
        // The context keeps pointers to the fixture's members, not copies. A test can therefore
        // change settings or metrics after ListAt and the next paint sees it.
        context.settings = &settings;
        context.metrics = &metrics;
        // Created once per test and kept for the second DPI.
        if (!context.measureEdit)
            context.measureEdit = CreateMeasureEdit(m_parent, 1);
    }

    // How many pixels of the colour lie in the band of rows [top, bottom).
    static int CountIn(const Canvas& canvas, COLORREF color, int left, int top, int right,
                       int bottom)
    {
        // The right and bottom edges are left out here, while the row rectangles handed to the
        // painters include theirs. That is why callers pass text.right + 1 or a full width.
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += canvas.Pixel(x, y) == color;
        return n;
    }
    static int NonWhiteIn(const Canvas& canvas, int left, int top, int right, int bottom)
    {
        // The area minus its white pixels, so ink of any colour counts, icons included.
        return (right - left) * (bottom - top) - CountIn(canvas, kWhite, left, top, right, bottom);
    }

    ListSettings settings;
    ListMetrics metrics;
    ListPaintContext context;
    HWND m_parent = nullptr;
    OwnedFont m_font;
};

TEST_F(RowPainters, ALongSubjectWrapsOverItsLinesAndIsCutAfterTheLast)
{
    for (int dpi : kDpis) {
        Canvas canvas(ScaleForDpi(200, dpi), ScaleForDpi(120, dpi));
        ListAt(dpi, canvas.Dc());
        AppointmentItem a;
        a.start = kMonday + 0.5;
        a.end = kMonday + 0.55;
        a.busyStatus = 2;
        a.SetSubject(L"Quarterly planning meeting with the whole regional sales team and "
                     L"every one of the partners from the northern offices, again");
        ListEntry entry;
        entry.kind = kEntryAppointment;
        // Two lines for the subject and one for the time make the row of three lines set up below.
        entry.subjectLines = 2;
        const int line = metrics.itemLineHeight;
        const RECT row = {0, 0, canvas.Width() - 1, 3 * line - 1};
        const RECT text = {metrics.margin, 0, canvas.Width() - 1 - metrics.margin, 3 * line - 1};
        PaintAppointmentRow(context, canvas.Dc(), kMonday, &a, &entry, row, row, text);

        const int right = canvas.Width();
        EXPECT_GT(CountIn(canvas, kSubject, 0, 0, right, line), 0) << dpi;
        EXPECT_GT(CountIn(canvas, kSubject, 0, line, right, 2 * line), 0) << dpi;
        // From the third line down there must be no subject ink: the text has to end with its
        // second line instead of running into the time.
        EXPECT_EQ(0, CountIn(canvas, kSubject, 0, 2 * line, right, canvas.Height())) << dpi;
        EXPECT_GT(CountIn(canvas, kTime, 0, 2 * line, right, 3 * line), 0) << dpi;
        // Nothing past the text's right edge.
        EXPECT_EQ(0, CountIn(canvas, kSubject, text.right + 1, 0, right, 3 * line)) << dpi;
    }
}

TEST_F(RowPainters, IconsThatDoNotFitRightOfTheTimeAreDroppedFromTheEnd)
{
    // Three icons (attendees, note, private); a category without an icon
    // keeps the "_NoCategories_" icon away. The bare row draws the same time.
    AppointmentItem a, bare;
    // Both appointments get the same time and category, so the icons are the one difference
    // between the two pictures.
    for (AppointmentItem* item : {&a, &bare}) {
        item->start = kMonday + 0.5;
        item->end = kMonday + 0.55;
        item->Categories().Parse(L"No icon here");
    }
    // Each of these three values brings up one icon: attendees, note and private.
    a.meetingStatus = 1;
    a.SetNotesState(true, true);
    a.sensitivity = 2;
    for (int dpi : kDpis) {
        Canvas canvas(ScaleForDpi(240, dpi), ScaleForDpi(40, dpi));
        Canvas reference(canvas.Width(), canvas.Height());
        ListAt(dpi, canvas.Dc());
        ListEntry entry;
        entry.kind = kEntryAppointment;
        entry.subjectLines = 1;
        wchar_t time[64] = L"";
        FormatAppointmentTimeText(&a, kMonday, false, time, 64);
        // The room is built from the measured time text, so the cases hold for any font width and
        // time format.
        SIZE extent = {};
        {
            ScopedSelectObject select(canvas.Dc(), m_font.Get());
            MeasureText(canvas.Dc(), time, &extent);
        }
        const int line = metrics.itemLineHeight;
        const int step = metrics.itemIconStep;
        struct Case {
            int roomInSteps; // room right of the time text
            int drawn;
        };
        for (const Case& c : {Case{5, 3}, Case{2, 2}, Case{1, 1}, Case{0, 0}}) {
            canvas.Fill(kWhite);
            reference.Fill(kWhite);
            // The extra half step keeps a case off the border. With a room of 2 there are two and
            // a half steps, so two icons fit and the third is dropped whatever the rounding.
            const int width = extent.cx + c.roomInSteps * step + step / 2;
            const RECT text = {0, 0, width - 1, 2 * line - 1};
            PaintAppointmentRow(context, canvas.Dc(), kMonday, &a, &entry, text, text, text);
            PaintAppointmentRow(context, reference.Dc(), kMonday, &bare, &entry, text, text, text);
            // The icons sit right-aligned on the time line, one step each,
            // and leave the time text as it is.
            const int iconsLeft = text.right + 1 - c.drawn * step;
            // Looks at each step on its own, so one wide icon cannot pass for several.
            for (int i = 0; i < c.drawn; ++i)
                EXPECT_GT(NonWhiteIn(canvas, iconsLeft + i * step, line, iconsLeft + (i + 1) * step,
                                     2 * line),
                          0)
                    << dpi << " room " << c.roomInSteps << " icon " << i;
            // Equal ink left of the icons means the time was neither shortened nor painted over.
            // With no icon drawn, iconsLeft is the end of the text area and the whole line is
            // compared.
            EXPECT_EQ(NonWhiteIn(reference, 0, line, iconsLeft, 2 * line),
                      NonWhiteIn(canvas, 0, line, iconsLeft, 2 * line))
                << dpi << " room " << c.roomInSteps;
        }
    }
}

TEST_F(RowPainters, TaskBoxesBecomeTheEntrysHitRectangles)
{
    TaskItem task;
    task.importance = 2;
    task.SetSubject(L"Pay the rent");
    for (int dpi : kDpis) {
        Canvas canvas(ScaleForDpi(240, dpi), ScaleForDpi(40, dpi));
        ListAt(dpi, canvas.Dc());
        // Without this column the row would have a completion box but no priority box to check.
        settings.priorityColumn = 1;
        ListEntry entry;
        entry.kind = kEntryTask;
        entry.subjectLines = 1;
        const int size = metrics.itemIconSize;
        // The top of 4 shows that the boxes follow the row's position instead of starting at zero.
        const RECT inner = {metrics.margin, 4, canvas.Width() - 1, 4 + 2 * metrics.itemLineHeight};
        RECT text = inner;
        // Leaves two icon steps free on the left, one for each box.
        text.left += 2 * metrics.itemIconStep;
        PaintTaskRow(context, canvas.Dc(), kMonday, &task, &entry, inner, inner, text);
        // Painting writes the tap areas into the entry. The box is one icon wide but as high as
        // the whole row, so a tap below the icon still counts.
        const RECT box = entry.hitRects[kHitCompletionBox];
        EXPECT_EQ(inner.left, box.left) << dpi;
        EXPECT_EQ(inner.left + size, box.right) << dpi;
        EXPECT_EQ(inner.top, box.top);
        EXPECT_EQ(inner.bottom, box.bottom);
        const RECT priority = entry.hitRects[kHitPriorityBox];
        EXPECT_EQ(inner.left + metrics.itemIconStep, priority.left) << dpi;
        EXPECT_EQ(priority.left + size, priority.right) << dpi;
        // Just the top square is checked for ink, because the icon does not fill the full height
        // of its tap area.
        EXPECT_GT(NonWhiteIn(canvas, box.left, box.top, box.right, box.top + size), 0) << dpi;

        // The compact row: the boxes are its first two left icons.
        Canvas compact(ScaleForDpi(240, dpi), ScaleForDpi(18, dpi));
        ListEntry row;
        const RECT rect = {2, 0, compact.Width() - 1, compact.Height() - 1};
        PaintCompactTaskRow(&task, kMonday, compact.Dc(), &rect, 3, metrics.now, true, 0, &row,
                            false);
        // A compact icon is two pixels lower than its row: 16 for a row of 18, 34 for one of 36.
        const int iconSize = compact.Height() - 2;
        // The gap is 2 pixels at 96 DPI and 3 at 192, which puts the priority box at 2 + 16 + 2 =
        // 20 and 2 + 34 + 3 = 39.
        const int gap = ScaleForDpi(1, dpi) + 1;
        const RECT tick = row.hitRects[kHitCompletionBox];
        EXPECT_EQ(2, tick.left);
        EXPECT_EQ(2 + iconSize, tick.right) << dpi;
        // The rectangle passed in ends at the last pixel, the tap area one past it, as PtInRect
        // expects.
        EXPECT_EQ(compact.Height(), tick.bottom);
        EXPECT_EQ(2 + iconSize + gap, row.hitRects[kHitPriorityBox].left) << dpi;

        // Normal importance without the placeholder has no priority icon to tap.
        TaskItem normal;
        // Uses the same entry again, whose priority area is still set from the paint above. The
        // painter has to empty it, or a tap would hit an icon that is no longer there.
        PaintCompactTaskRow(&normal, kMonday, compact.Dc(), &rect, 3, metrics.now, false, 0, &row,
                            false);
        EXPECT_TRUE(IsRectEmpty(&row.hitRects[kHitPriorityBox])) << dpi;
    }
}

TEST_F(RowPainters, CompactAllDaySubjectIsCentredATimedOneStartsLeft)
{
    for (int dpi : kDpis) {
        Canvas canvas(ScaleForDpi(240, dpi), ScaleForDpi(18, dpi));
        ListAt(dpi, canvas.Dc());
        // The compact painters take no font; they draw with the one selected into the device
        // context.
        ScopedSelectObject select(canvas.Dc(), m_font.Get());
        RECT rect = {0, 0, canvas.Width() - 1, canvas.Height() - 1};
        AppointmentItem a;
        a.SetSubject(L"Holiday");
        a.busyStatus = 2;
        a.start = kMonday + 1;
        // An all-day appointment ends at midnight of the following day, so this one covers a
        // single day.
        a.end = kMonday + 2;
        a.SetFlags(kItemAllDay, true);
        SIZE extent = {};
        MeasureText(canvas.Dc(), L"Holiday", &extent);
        PaintCompactAppointmentRow(&a, kMonday + 1, canvas.Dc(), &rect, 0, metrics.now, 0, nullptr,
                                   true);
        // Half of what the text leaves free. The check below allows two pixels to the left of it
        // for the rounding and for letters that reach slightly outside their measured width.
        const int centredLeft = (canvas.Width() - extent.cx) / 2;
        EXPECT_EQ(0, CountIn(canvas, kSubject, 0, 0, centredLeft - 2, canvas.Height())) << dpi;
        EXPECT_GT(CountIn(canvas, kSubject, centredLeft, 0, canvas.Width(), canvas.Height()), 0);

        // Timed: the start time at the left edge, in the subject's colour.
        canvas.Fill(kWhite);
        // Set afresh, since the first paint was given its address.
        rect = {0, 0, canvas.Width() - 1, canvas.Height() - 1};
        a.SetFlags(kItemAllDay, false);
        a.start = kMonday + 1.5;
        a.end = kMonday + 1.6;
        PaintCompactAppointmentRow(&a, kMonday + 1, canvas.Dc(), &rect, 0, metrics.now, 0, nullptr,
                                   true);
        // The strip that was blank for the centred subject now has ink, because the time starts at
        // the edge.
        EXPECT_GT(CountIn(canvas, kSubject, 0, 0, extent.cx, canvas.Height()), 0) << dpi;
    }
}

TEST_F(RowPainters, CompactMultiDayRowsShowTheirMarkerByDay)
{
    AppointmentItem a;
    a.SetSubject(L"Trip");
    a.busyStatus = 2;
    a.start = kMonday + 22 / 24.0;
    a.end = kMonday + 2 + 2 / 24.0;
    for (int dpi : kDpis) {
        Canvas canvas(ScaleForDpi(240, dpi), ScaleForDpi(18, dpi));
        ListAt(dpi, canvas.Dc());
        ScopedSelectObject select(canvas.Dc(), m_font.Get());
        // The first icon's width is the strip that holds either the start of the time or the
        // marker.
        const int iconSize = canvas.Height() - 2;
        struct Case {
            double day;
            bool timeFirst; // the time text at the left edge, else the marker
        };
        for (const Case& c :
             {Case{kMonday, true}, Case{kMonday + 1, false}, Case{kMonday + 2, false}}) {
            canvas.Fill(kWhite);
            RECT rect = {0, 0, canvas.Width() - 1, canvas.Height() - 1};
            PaintCompactAppointmentRow(&a, c.day, canvas.Dc(), &rect, 0, metrics.now, 0, nullptr,
                                       true);
            // The marker has none of the subject's colour, so green ink in this strip means that a
            // time was drawn there. That is so on Monday, when the trip begins at 22:00, but not
            // on Tuesday or Wednesday.
            const int leftInk = CountIn(canvas, kSubject, 0, 0, iconSize, canvas.Height());
            EXPECT_EQ(c.timeFirst, leftInk > 0) << dpi << " day " << c.day;
            // Keeps the check above honest: on the days without a time the strip must still show
            // something, the marker.
            EXPECT_GT(NonWhiteIn(canvas, 0, 0, iconSize, canvas.Height()), 0);
        }
    }
}

} // namespace
} // namespace tarvel::test

namespace tarvel::test {
namespace {

// A group of the Tasks view with a bit and a name of the test's choosing.
class TestGroup : public TaskGroup {
public:
    // The bit decides which icon the header gets, so the test sets it directly. A name longer than
    // the buffer is cut without an error.
    TestGroup(DWORD bit, const wchar_t* name)
    {
        Init(nullptr, bit, 0, 0);
        wcsncpy_s(m_name, kTextSize, name, _TRUNCATE);
    }
    // Collects no tasks; a header can be painted for an empty group.
    ListEntry* Accept(TaskItem*) override { return nullptr; }
};

TEST_F(RowPainters, GroupHeaderShowsItsMarkAndCaptionWithOrWithoutAnIcon)
{
    constexpr COLORREF kCaption = RGB(0, 0, 200);
    for (int dpi : kDpis) {
        Canvas canvas(ScaleForDpi(200, dpi), ScaleForDpi(20, dpi));
        ListAt(dpi, canvas.Dc());
        // ListAt fills in the item icon sizes only, and the header painter needs its own.
        metrics.headerIconSize = metrics.itemIconSize;
        metrics.headerIconStep = metrics.itemIconStep;
        const RECT row = {0, 0, canvas.Width() - 1, canvas.Height() - 1};
        RECT text = row;
        text.left += metrics.margin;
        const int size = metrics.headerIconSize;
        const int step = metrics.headerIconStep;
        struct Case {
            DWORD bit; // 4: a due-date group, which has no icon; 1: completed tasks
            bool icon;
        };
        for (const Case& c : {Case{4, false}, Case{1, true}}) {
            canvas.Fill(kWhite);
            // The caption is longer than the row, so it has to be cut and would run into the icon
            // if no room were kept for it.
            TestGroup group(c.bit, L"Next week and every week after it until the end");
            PaintTaskGroupHeaderRow(context, canvas.Dc(), kMonday, &group, nullptr, row, row, text,
                                    kWhite, kCaption, false, 0);
            EXPECT_GT(NonWhiteIn(canvas, 0, 0, size, canvas.Height()), 0) << dpi; // the mark
            EXPECT_GT(CountIn(canvas, kCaption, step, 0, canvas.Width(), canvas.Height()), 0);
            const int iconLeft = text.right + 1 - step;
            // More ink than caption ink in the last step means that something besides the caption
            // is there. Without an icon the two counts must be equal, as the caption may then use
            // this space.
            EXPECT_EQ(c.icon,
                      NonWhiteIn(canvas, iconLeft, 0, canvas.Width(), canvas.Height()) >
                          CountIn(canvas, kCaption, iconLeft, 0, canvas.Width(), canvas.Height()))
                << dpi << " bit " << c.bit;
            if (c.icon) { // the caption stops s(2) before the icon
                // At 96 DPI the caption may reach to two pixels before the icon, so counting
                // starts one pixel before it; at 192 DPI it starts three before.
                EXPECT_EQ(0, CountIn(canvas, kCaption, iconLeft - ScaleForDpi(2, dpi) + 1, 0,
                                     canvas.Width(), canvas.Height()));
            }
        }
    }
}

TEST_F(RowPainters, ContactWithoutAnyNumberOrAddressHasAnEmptySecondLine)
{
    CColorScheme* scheme = GetColorScheme();
    // Two blues that differ slightly but count separately, so the name cannot be taken for the
    // second line.
    scheme->Contacts.Name.SetValue(RGB(0, 0, 210));
    scheme->Contacts.Info.SetValue(RGB(0, 0, 220));
    for (int dpi : kDpis) {
        Canvas canvas(ScaleForDpi(200, dpi), 2 * ScaleForDpi(18, dpi));
        ListAt(dpi, canvas.Dc());
        settings.contactsMode = 1;
        ContactItem contact;
        CEPROPVAL name = {};
        // The low word, 0x1F, marks a wide string, so the value is read from the lpwstr member.
        name.propid = 0x0080001F; // file-as
        // The structure wants a pointer that is not const.
        name.val.lpwstr = const_cast<wchar_t*>(L"Jones, Ann");
        contact.LoadFromProps(&name, 1);
        const RECT row = {0, 0, canvas.Width() - 1, canvas.Height() - 1};
        PaintContactEntry(context, canvas.Dc(), kMonday, &contact, nullptr, row, row, row);
        // The first pixel row of the second line: 18 of 36 at 96 DPI, 36 of 72 at 192.
        const int half = (canvas.Height() + 1) / 2;
        EXPECT_GT(CountIn(canvas, RGB(0, 0, 210), 0, 0, canvas.Width(), half), 0) << dpi;
        // With neither number nor address the painter must leave the line blank instead of
        // repeating the name or drawing a placeholder.
        EXPECT_EQ(0, NonWhiteIn(canvas, 0, half, canvas.Width(), canvas.Height())) << dpi;

        // With a number, the second line holds it.
        CEPROPVAL number = {};
        number.propid = ContactItem::GetCommRowTag(0);
        number.val.lpwstr = const_cast<wchar_t*>(L"0301234567");
        contact.LoadFromProps(&number, 1);
        PaintContactEntry(context, canvas.Dc(), kMonday, &contact, nullptr, row, row, row);
        EXPECT_GT(CountIn(canvas, RGB(0, 0, 220), 0, half, canvas.Width(), canvas.Height()), 0);
        // A row without a contact has no expected picture; the call just has to return.
        PaintContactEntry(context, canvas.Dc(), kMonday, nullptr, nullptr, row, row, row);
    }
    scheme->Contacts.Name.RevertToDefault();
    scheme->Contacts.Info.RevertToDefault();
}

} // namespace
} // namespace tarvel::test

namespace tarvel::test {
namespace {

TEST_F(RowPainters, DateHeaderDrawsItsDateColumnAndTheDaysTimeBar)
{
    constexpr COLORREF kDate = RGB(0, 0, 190);
    AppointmentItem busy;
    busy.start = kMonday + 10 / 24.0;
    busy.end = kMonday + 14 / 24.0;
    busy.busyStatus = 2;
    DayItems day;
    day.SetQueriedDay(kMonday);
    day.Add(&busy, false);
    day.AddBusyTime(&busy);
    // The painter is handed the header entry alone, and this pointer leads it back to the day and
    // its appointments.
    day.Header().container = &day;
    CalOptions& cal = GetOptions()->Cal;
    // The hours are user options shared with other tests, so they are saved here and written back
    // at the end. The range from 8 to 18 takes in the appointment from 10 to 14.
    const int begin = cal.HrStatBegin.GetValue(), end = cal.HrStatEnd.GetValue();
    cal.HrStatBegin.SetValue(8);
    cal.HrStatEnd.SetValue(18);
    for (int dpi : kDpis) {
        Canvas canvas(ScaleForDpi(240, dpi), ScaleForDpi(20, dpi));
        ListAt(dpi, canvas.Dc());
        wcscpy_s(settings.dateFormat, L"ddd d MMM");
        const RECT row = {0, 0, canvas.Width() - 1, canvas.Height() - 1};
        const int column = ScaleForDpi(90, dpi);
        struct Case {
            int dateColumn;
            int timeBar;
        };
        // Covers the column alone, the column with the bar, and the bar alone. A column width of 0
        // means that no date is drawn here.
        for (const Case& c : {Case{column, 0}, Case{column, 1}, Case{0, 1}}) {
            canvas.Fill(kWhite);
            settings.headerTimeBar = c.timeBar;
            PaintDateHeaderRow(context, canvas.Dc(), kMonday, &day.Header(), nullptr, row, row, row,
                               kWhite, kDate, false, c.dateColumn);
            // Measured over the full column width even when there is no column, which shows that
            // no date slips in where the bar begins.
            const int dateInk = CountIn(canvas, kDate, 0, 0, column, canvas.Height());
            EXPECT_EQ(c.dateColumn > 0, dateInk > 0) << dpi;
            // The date's own colour is taken out, so what remains right of the column is the bar.
            const int barInk =
                NonWhiteIn(canvas, c.dateColumn, 0, canvas.Width(), canvas.Height()) -
                CountIn(canvas, kDate, c.dateColumn, 0, canvas.Width(), canvas.Height());
            EXPECT_EQ(c.timeBar != 0, barInk > 0) << dpi << " column " << c.dateColumn;
        }
    }
    cal.HrStatBegin.SetValue(begin);
    cal.HrStatEnd.SetValue(end);
}

} // namespace
} // namespace tarvel::test

namespace tarvel::test {
namespace {

// Whether the square of the canvas at (x, 0) is exactly the icon drawn alone.
bool ShowsIcon(const Canvas& canvas, int index, int x, int size)
{
    // Has the size of the tested canvas, so the icon lands on the same pixels and the two can be
    // compared point by point.
    Canvas alone(canvas.Width(), canvas.Height());
    int used = 0;
    HICON icon = GetImageCache()->GetIcon(index, size, &used);
    POINT at = {x, 0};
    CImageCache::DrawIconHandle(icon, used, alone.Dc(), &at, canvas.Height(), true);
    // The full height is compared, so the rows above and below the icon must match as well.
    for (int y = 0; y < canvas.Height(); ++y)
        for (int i = x; i < x + size; ++i)
            if (canvas.Pixel(i, y) != alone.Pixel(i, y))
                return false;
    return true;
}

// A date wider than its column keeps to the room left of the day's bar,
// whole letters and an ellipsis, and leaves a gap before the bar.
TEST_F(RowPainters, ALongHeaderDateStopsBeforeTheTimeBar)
{
    constexpr COLORREF kDate = RGB(0, 0, 190);
    AppointmentItem busy;
    busy.start = kMonday + 10 / 24.0;
    busy.end = kMonday + 14 / 24.0;
    DayItems day;
    day.SetQueriedDay(kMonday);
    day.Add(&busy, false);
    day.Header().container = &day;
    for (int dpi : kDpis) {
        Canvas canvas(ScaleForDpi(176, dpi), ScaleForDpi(20, dpi));
        ListAt(dpi, canvas.Dc());
        // Weekday, month, day and year in full are wider than the column of 60 pixels, which is
        // what forces the cut.
        wcscpy_s(settings.dateFormat, L"dddd MMMM d yyyy");
        settings.headerTimeBar = 1;
        const RECT row = {0, 0, canvas.Width() - 1, canvas.Height() - 1};
        const int column = ScaleForDpi(60, dpi);
        PaintDateHeaderRow(context, canvas.Dc(), kMonday, &day.Header(), nullptr, row, row, row,
                           kWhite, kDate, false, column);
        // The date has to be shortened, not dropped.
        EXPECT_GT(CountIn(canvas, kDate, 0, 0, column, canvas.Height()), 0) << dpi;
        // The gap is 2 pixels at 96 DPI and 4 at 192, so the date must end before pixel 58 or 116.
        EXPECT_EQ(0, CountIn(canvas, kDate, column - ScaleForDpi(2, dpi), 0, canvas.Width(),
                             canvas.Height()))
            << dpi;
    }
}

TEST_F(RowPainters, CompactTaskShowsTheMultiDayMarkOfTheRowsDay)
{
    TaskItem task;
    task.SetSubject(L"Move house");
    const int marks[] = {CImageCache::kIconMday1, CImageCache::kIconMday2, CImageCache::kIconMday3};
    for (int dpi : kDpis) {
        Canvas canvas(ScaleForDpi(200, dpi), ScaleForDpi(18, dpi));
        ListAt(dpi, canvas.Dc());
        const int size = canvas.Height() - 2;
        // The second icon starts at 16 + 1 + 1 = 18 at 96 DPI and at 34 + 2 + 1 = 37 at 192.
        const int second = size + ScaleForDpi(1, dpi) + 1; // after the completion box
        const RECT rect = {0, 0, canvas.Width() - 1, canvas.Height() - 1};
        struct Case {
            double start, due, day;
            int mark; // -1: none
        };
        // A task from Monday to Wednesday gets a different mark on its first, middle and last day.
        // One that starts and ends on the same day has none, nor has one without a start date,
        // since its length is unknown.
        const Case cases[] = {
            {kMonday, kMonday + 2, kMonday, CImageCache::kIconMday1},
            {kMonday, kMonday + 2, kMonday + 1, CImageCache::kIconMday2},
            {kMonday, kMonday + 2, kMonday + 2, CImageCache::kIconMday3},
            {kMonday, kMonday, kMonday, -1},
            {kNoDate, kMonday + 2, kMonday + 1, -1},
        };
        for (const Case& c : cases) {
            canvas.Fill(kWhite);
            task.SetStartDate(c.start);
            task.SetDueDate(c.due);
            PaintCompactTaskRow(&task, c.day, canvas.Dc(), &rect, 0, metrics.now, false, 0, nullptr,
                                true);
            EXPECT_TRUE(ShowsIcon(canvas, CImageCache::kIconTask0, 0, size)) << dpi;
            // All three marks are compared, so the row must show the expected one and neither of
            // the others. With -1 none may match.
            for (int mark : marks)
                EXPECT_EQ(mark == c.mark, ShowsIcon(canvas, mark, second, size))
                    << dpi << " day " << c.day - kMonday << " mark " << mark;
        }
    }
}

} // namespace
} // namespace tarvel::test

namespace tarvel::test {
namespace {

// The ink of a text drawn alone where nothing cuts it.
int InkOf(HFONT font, const wchar_t* text)
{
    Canvas alone(400, 30);
    ScopedSelectObject select(alone.Dc(), font);
    // The room is far wider than the texts and clipping is off, so this is the full ink to compare
    // with.
    DrawMeasuredText(alone.Dc(), text, -1, {0, 0, 400, 30}, DT_LEFT | DT_VCENTER | DT_NOCLIP);
    // Counts whatever is not white. The text here and the subject in a row may therefore differ in
    // colour and position and still give the same number.
    return alone.Width() * alone.Height() -
           [&] {
               int white = 0;
               for (int y = 0; y < alone.Height(); ++y)
                   for (int x = 0; x < alone.Width(); ++x)
                       white += alone.Pixel(x, y) == kWhite;
               return white;
           }();
}

// One-line rows in the views' own font: a subject that fits its room is
// drawn whole, and one that does not loses whole letters from its end, never
// half of one (the platform draws some texts wider than it measures them).
TEST_F(RowPainters, CompactSubjectIsWholeOrLosesWholeLetters)
{
    OwnedFont font(CreatePointFont(L"Tahoma", 7, 0, true));
    const wchar_t* subjects[] = {L"Daily stand-up", L"Gym (Fitness First)", L"Back up laptop"};
    for (const wchar_t* subject : subjects) {
        AppointmentItem a;
        a.SetSubject(subject);
        a.start = kMonday;
        a.end = kMonday + 1;
        a.SetFlags(kItemAllDay, true);
        Canvas probe(10, 10);
        SIZE extent = {};
        {
            // The scope ends the selection before the probe is used no further, so the font is
            // free for the canvases below.
            ScopedSelectObject select(probe.Dc(), font.Get());
            MeasureText(probe.Dc(), subject, &extent);
        }
        struct Case {
            int room;
            std::wstring shown;
        };
        std::wstring cut = subject;
        // Three letters fewer gives the text expected in the narrow case: "Daily stand-up" becomes
        // "Daily stand", with no ellipsis.
        cut.resize(cut.size() - 3);
        Canvas measure(10, 10);
        ScopedSelectObject selectMeasure(measure.Dc(), font.Get());
        SIZE cutExtent = {};
        MeasureText(measure.Dc(), cut.c_str(), &cutExtent);
        // The first room is exactly the measured width and must hold the whole subject. The second
        // is one pixel wider than the shortened text, too little for another letter.
        for (const Case& c : {Case{extent.cx, subject}, Case{cutExtent.cx + 1, cut}}) {
            // The canvas ends where the room does, so ink drawn past it is lost and the count
            // falls short.
            Canvas canvas(c.room, 14);
            ScopedSelectObject select(canvas.Dc(), font.Get());
            RECT rect = {0, 0, c.room - 1, canvas.Height() - 1};
            PaintCompactAppointmentRow(&a, kMonday, canvas.Dc(), &rect, 0, kMonday, 0, nullptr,
                                       true);
            // Half a letter at the edge would put the count between those of two whole texts, so
            // equality shows that the cut falls between letters.
            EXPECT_EQ(NonWhiteIn(canvas, 0, 0, canvas.Width(), canvas.Height()),
                      InkOf(font.Get(), c.shown.c_str()))
                << subject << " in " << c.room;
        }
    }
}

} // namespace
} // namespace tarvel::test
