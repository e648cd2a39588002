/*
 * Checks the list control that lays out, scrolls, paints and hit-tests the rows of a view, by
 * calling its methods directly on a real window. ListFixture owns the window, fonts, settings and
 * items; a test fills the entries, calls Layout and then reads row heights, the scroll bar or the
 * pixels of a canvas. The order matters: a change of entries, settings or window height is
 * followed by another Layout, and the tests paint before they use hit rectangles. Most expected
 * sizes are worked out from the DPI and the measured line height.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/CMemoryDC.h"
#include "core/DateTime.h"
#include "core/DrawHelpers.h"
#include "pim/AppointmentItem.h"
#include "pim/DayQuery.h"
#include "pim/ListEntry.h"
#include "pim/TaskItem.h"
#include "tests/support/Canvas.h"
#include "tests/Views/ViewTestSupport.h"
#include "Views/list/ItemListCtrl.h"

using tarvel::test::Canvas;

namespace {

// All six colours differ, so one pixel tells which part of the painting put it there.
constexpr COLORREF kBackground = RGB(250, 250, 250);
constexpr COLORREF kHighlightBox = RGB(0, 0, 160);
constexpr COLORREF kHighlightFill = RGB(200, 220, 255);
constexpr COLORREF kHeaderFill = RGB(230, 230, 120);
constexpr COLORREF kHeaderBox = RGB(120, 60, 0);
constexpr COLORREF kSeparator = RGB(255, 0, 0);

const wchar_t* ListWindowClass()
{
    // A class name can be registered only once in a process, so a static set on the first call
    // serves all fixtures. DefWindowProcW takes the messages, so the window itself passes nothing
    // on to the list.
    static const wchar_t* name = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TvlTestListWindow";
        RegisterClassW(&wc);
        return L"TvlTestListWindow";
    }();
    return name;
}

// A list bound to a borderless window of the given size, with fonts and
// items made for the DPI, so that every size is known to the test.
class ListFixture {
public:
    ListFixture(int dpi, int width, int height) : m_dpi(dpi), m_width(width)
    {
        // A popup without caption or border, so no frame takes space from the client area.
        // WS_VSCROLL gives it the bar whose range and position the tests read.
        m_window = CreateWindowExW(0, ListWindowClass(), L"", WS_POPUP | WS_VSCROLL, 0, 0, width,
                                   height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        // A negative height asks for the height of the characters, not of the whole cell: 13
        // pixels at 96 DPI and 26 at 192.
        m_textFont = CreateFontW(-Scale(13), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                                 0, L"Tahoma");
        m_headerFont = CreateFontW(-Scale(13), 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                                   0, L"Tahoma");
        // Subject and detail lines share one font, so a row's height is a whole number of equal
        // lines plus its padding.
        settings.fonts[ListSettings::kFontText] = settings.fonts[ListSettings::kFontDetail] =
            m_textFont;
        settings.fonts[ListSettings::kFontHeader] = m_headerFont;
        settings.maximumLines = 6;
        settings.colors[ListSettings::kColorBkgd] = kBackground;
        settings.colors[ListSettings::kColorHighlightBox] = kHighlightBox;
        settings.colors[ListSettings::kColorHighlightBkgd] = kHighlightFill;
        settings.colors[ListSettings::kColorHeader] = kHeaderFill;
        settings.colors[ListSettings::kColorHeaderHighlight] = kHeaderFill;
        settings.colors[ListSettings::kColorHeaderBox] = kHeaderBox;
        settings.colors[ListSettings::kColorSeparators] = kSeparator;
        wcscpy_s(settings.dateFormat, L"ddd d MMM");
        // The scale comes from the DPI asked for and not from the screen, so both sizes can be
        // tested on one machine.
        list.SetScale(ScaledMetrics::ForDpi(dpi, dpi));
        list.SetWindow(m_window, GetModuleHandleW(nullptr));
    }
    ~ListFixture()
    {
        // Members are destroyed after this body, the item vectors ahead of the entries, so the
        // entries are dropped here while the items they point at still exist.
        entries.Clear();
        DestroyWindow(m_window);
        DeleteObject(m_textFont);
        DeleteObject(m_headerFont);
    }
    ListFixture(const ListFixture&) = delete;
    ListFixture& operator=(const ListFixture&) = delete;

    int Scale(int n) const { return ScaleForDpi(n, m_dpi); }
    HWND Window() const { return m_window; }
    int Width() const { return m_width; }
    int LineHeight() const
    {
        // Measured and not assumed, since the height of a line depends on the font the system
        // picks.
        HDC dc = GetDC(m_window);
        int height = TextLineHeight(dc, m_textFont);
        ReleaseDC(m_window, dc);
        return height;
    }

    AppointmentItem* Appointment(const wchar_t* subject, CEOID oid, const wchar_t* location = L"",
                                 double end = 0)
    {
        auto item = std::make_unique<AppointmentItem>();
        item->SetSubject(subject);
        item->SetLocation(location);
        item->SetOid(oid);
        item->start = DateToday() + 0.5;
        // An end of 0 stands for noon tomorrow, which is later than now at any time of day, so
        // such an appointment is still to come.
        item->end = end != 0 ? end : DateToday(1) + 0.5;
        m_appointments.push_back(std::move(item));
        return m_appointments.back().get();
    }
    TaskItem* Task(const wchar_t* subject, CEOID oid, bool complete = false)
    {
        auto item = std::make_unique<TaskItem>();
        item->SetSubject(subject);
        item->SetOid(oid);
        item->SetFlags(kItemComplete, complete);
        m_tasks.push_back(std::move(item));
        return m_tasks.back().get();
    }
    void AddAppointments(int count, CEOID firstOid = 100)
    {
        for (int i = 0; i < count; ++i)
            entries.AppendItem(kEntryAppointment, Appointment(L"Meeting", firstOid + i),
                               DateToday());
    }

    // Hands over the entries and settings before each layout, so that what the test changed in
    // between is taken up. The value is an index or an oid, depending on the mode, and top is the
    // height kept free above the list.
    void Layout(int mode = kRestoreSelection, int value = 0, int top = 0)
    {
        list.SetEntries(&entries, &settings);
        list.LayoutEntries(mode, value, top, nullptr);
    }
    void SetClientHeight(int height)
    {
        // Only the window changes here; the list is not told, so a Layout has to follow.
        SetWindowPos(m_window, nullptr, 0, 0, m_width, height, SWP_NOMOVE | SWP_NOZORDER);
    }
    // The list drawn into a canvas of the window's size.
    void Paint(Canvas& canvas, int height)
    {
        CMemoryDC dc(canvas.Dc());
        RECT rect = {0, 0, m_width, height};
        list.PaintEntries(dc, &rect);
    }
    int ScrollPos() const { return ScrollInfo().nPos; }
    SCROLLINFO ScrollInfo() const
    {
        SCROLLINFO info = {};
        // GetScrollInfo needs the size of the structure and fails without it.
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        GetScrollInfo(m_window, SB_VERT, &info);
        return info;
    }

    ListSettings settings;
    EntryList entries;
    ItemListCtrl list;

private:
    tarvel::test::EnglishTexts m_texts;
    int m_dpi;
    int m_width;
    HWND m_window = nullptr;
    HFONT m_textFont = nullptr;
    HFONT m_headerFont = nullptr;
    // The entries hold plain pointers to these items. Each item has an allocation of its own, so
    // the pointers stay good when the vectors grow.
    std::vector<std::unique_ptr<AppointmentItem>> m_appointments;
    std::vector<std::unique_ptr<TaskItem>> m_tasks;
};

const int kDpis[] = {96, 192};

TEST(ItemListCtrl, ScrollBarOnlyWhenTheRowsRunOverThePage)
{
    for (int dpi : kDpis) {
        SCOPED_TRACE(dpi);
        const int width = ScaleForDpi(240, dpi);
        const int top = ScaleForDpi(20, dpi); // a date band above the list
        // High enough for all the rows, so the first layout measures them without a bar.
        ListFixture f(dpi, width, 2000);
        f.AddAppointments(6);
        f.Layout(kRestoreSelection, 0, top);
        const int total = f.list.GetTotalHeight();
        ASSERT_GT(total, 0);
        // The system's own width for a bar; it does not follow the DPI given to the fixture.
        const int bar = GetSystemMetrics(SM_CXVSCROLL);
        const int margin = f.Scale(3);

        // Exactly as high as the rows: one pass, the full width.
        f.SetClientHeight(top + total);
        f.Layout(kRestoreSelection, 0, top);
        EXPECT_EQ(total, f.list.GetTotalHeight());
        // At 96 DPI the text ends at 240 - 3 - 1 = 236 and the row at 239.
        EXPECT_EQ(width - margin - 1, f.list.GetMetrics().textRight);
        EXPECT_EQ(width - 1, f.list.GetMetrics().rowRight);
        EXPECT_EQ(0, f.ScrollInfo().nMax);

        // One pixel short: laid out again without the bar's width, and the
        // bar scrolls over the one pixel.
        f.SetClientHeight(top + total - 1);
        f.Layout(kRestoreSelection, 0, top);
        EXPECT_EQ(width - margin - 1 - bar, f.list.GetMetrics().textRight);
        EXPECT_EQ(width - 1 - bar, f.list.GetMetrics().rowRight);
        // The furthest position of a bar is nMax - nPage + 1. Both are total - 1 here, which
        // leaves position 1, just enough to bring in the hidden pixel line.
        SCROLLINFO info = f.ScrollInfo();
        EXPECT_EQ(total - 1, info.nMax);
        EXPECT_EQ(static_cast<UINT>(total - 1), info.nPage);

        // The highlight of the selected row ends left of the bar.
        Canvas canvas(width, total - 1);
        f.Paint(canvas, total - 1);
        // The highlight lies half a margin inside the row, 1 pixel at 96 DPI and 3 at 192. No row
        // was chosen, so the first one carries it.
        const int half = margin / 2;
        const int y = f.entries.HeightAt(0) / 2;
        EXPECT_EQ(kHighlightBox, canvas.Pixel(width - 1 - bar - half, y));
        EXPECT_EQ(kBackground, canvas.Pixel(width - bar - half + 1, y));
    }
}

// A row is as high as its text lines plus equal padding above and below. Mode 1 cuts a row to one
// line and shrinks the padding from 3 to 1; mode 2 shortens only what is past or done, and keeps
// the normal padding there.
TEST(ItemListCtrl, RowHeightsByMode)
{
    struct Case {
        const char* what;
        int compressed;
        int locationLine;
        int kind; // 1 appointment, 2 task
        const wchar_t* location;
        bool pastOrDone;
        int lines;
        bool smallPadding;
    };
    const Case cases[] = {
        {"normal appointment: subject and time", 0, 0, 1, L"", false, 2, false},
        {"location line", 0, 1, 1, L"Room 4", false, 3, false},
        {"empty location takes no line", 0, 1, 1, L"", false, 2, false},
        {"compressed: one line", 1, 1, 1, L"Room 4", false, 1, true},
        {"compressed task", 1, 0, 2, L"", false, 1, true},
        {"mode 2, past appointment", 2, 1, 1, L"Room 4", true, 1, false},
        {"mode 2, appointment to come", 2, 0, 1, L"", false, 2, false},
        {"mode 2, done task", 2, 0, 2, L"", true, 1, false},
        {"mode 2, open task with due line", 2, 0, 2, L"", false, 2, false},
    };
    for (int dpi : kDpis) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << dpi << " dpi, " << c.what);
            ListFixture f(dpi, ScaleForDpi(240, dpi), 2000);
            f.settings.compressedMode = c.compressed;
            f.settings.locationLine = c.locationLine;
            // On for all the cases: the open task gets its second line from it, while the
            // compressed and the done task stay at one line in spite of it.
            f.settings.dueLine = 1;
            if (c.kind == 1) {
                // A tenth of a day is 2.4 hours, so the time the test takes to run cannot carry
                // the end across the present moment.
                double end = c.pastOrDone ? DateNow() - 0.1 : DateNow() + 0.1;
                f.entries.AppendItem(kEntryAppointment, f.Appointment(L"Call", 1, c.location, end),
                                     DateToday());
            } else {
                f.entries.AppendItem(kEntryTask, f.Task(L"Report", 2, c.pastOrDone), DateToday());
            }
            f.Layout();
            int padding = f.Scale(c.smallPadding ? 1 : 3);
            // With a line of 16 pixels at 96 DPI, a normal appointment comes to 2 * 16 + 2 * 3 =
            // 38 and a compressed one to 16 + 2 * 1 = 18.
            EXPECT_EQ(c.lines * f.LineHeight() + 2 * padding, f.entries.HeightAt(0));
        }
    }
}

TEST(ItemListCtrl, WrappedSubjectTakesMoreLinesUpToTheMaximum)
{
    ListFixture f(96, 240, 2000);
    f.settings.wrapAppointments = 1;
    f.settings.maximumLines = 3;
    std::wstring longSubject;
    // Two hundred characters need more than three lines at this width, so the limit and not the
    // text decides the count.
    for (int i = 0; i < 40; ++i)
        longSubject += L"word ";
    f.entries.AppendItem(kEntryAppointment, f.Appointment(L"Short", 1), DateToday());
    f.entries.AppendItem(kEntryAppointment, f.Appointment(longSubject.c_str(), 2), DateToday());
    f.Layout();
    ListEntry* shortEntry = f.entries.GetAt(0);
    ListEntry* longEntry = f.entries.GetAt(1);
    EXPECT_EQ(1, shortEntry->subjectLines);
    EXPECT_EQ(3, longEntry->subjectLines);
    // The limit holds for the subject alone: its three lines and the line for the time make four.
    EXPECT_EQ(4 * f.LineHeight() + 2 * 3, longEntry->height);
}

TEST(ItemListCtrl, ScrollBarHandler)
{
    ListFixture f(96, 240, 2000);
    f.AddAppointments(20);
    f.Layout(kSelectFirstEntry);
    const int row = f.entries.HeightAt(0);
    // Not a whole number of rows, so a step by a page cannot be mistaken for a step by rows.
    const int page = 5 * row + 7;
    f.SetClientHeight(page);
    f.Layout(kSelectFirstEntry);
    // The furthest position, with the end of the rows at the bottom of the page: 20 rows less a
    // page of 5 rows and 7 pixels is 15 rows less 7 pixels.
    const int last = f.list.GetTotalHeight() - page;

    struct Case {
        const char* what;
        int from;
        int code;
        int position;
        int expected;
    };
    const Case cases[] = {
        {"line down: the selected row's height", 0, SB_LINEDOWN, 0, row},
        {"line down from mid-row", 5, SB_LINEDOWN, 0, 5 + row},
        {"line down stops at the end", last - 2, SB_LINEDOWN, 0, last},
        {"line up stops at the top", 3, SB_LINEUP, 0, 0},
        {"page down", 0, SB_PAGEDOWN, 0, page},
        {"page up", last, SB_PAGEUP, 0, last - page},
        {"thumb", 0, SB_THUMBTRACK, 42, 42},
        {"bottom", 0, SB_BOTTOM, 0, last},
        {"top", 40, SB_TOP, 0, 0},
        {"end of scrolling: nothing", 40, SB_ENDSCROLL, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SCROLLINFO info = f.ScrollInfo();
        // Only the position is set, so range and page stay as the layout left them, and each case
        // starts from its own place whatever the one before did.
        info.fMask = SIF_POS;
        info.nPos = c.from;
        SetScrollInfo(f.Window(), SB_VERT, &info, FALSE);
        f.list.OnVScroll(true, c.code, c.position, f.ScrollInfo());
        EXPECT_EQ(c.expected, f.ScrollPos());
    }
    SCROLLINFO info = f.ScrollInfo();
    // The last case left the position at 40, so SB_TOP would show as a jump to 0 if it were
    // obeyed.
    f.list.OnVScroll(false, SB_TOP, 0, info);
    EXPECT_EQ(info.nPos, f.ScrollPos()) << "a window without a bar scrolls nothing";
}

TEST(ItemListCtrl, SelectingTheLastRowShowsItWhole)
{
    for (int dpi : kDpis) {
        SCOPED_TRACE(dpi);
        const int width = ScaleForDpi(240, dpi);
        ListFixture f(dpi, width, 2000);
        f.AddAppointments(12);
        f.Layout(kSelectFirstEntry);
        // A third of twelve equal rows is four rows, so the last row is well out of sight until it
        // is selected.
        const int page = f.list.GetTotalHeight() / 3;
        f.SetClientHeight(page);
        f.Layout(kSelectFirstEntry);
        f.list.Select(99); // past the end: the last
        EXPECT_EQ(11, f.list.GetSelectedIndex());
        // Eight rows are scrolled away, and the end of the last row meets the bottom of the page.
        EXPECT_EQ(f.list.GetTotalHeight() - page, f.ScrollPos());

        Canvas canvas(width, page);
        // The hit rectangles read next belong to this scroll position; a row scrolled out of the
        // page has an empty one.
        f.Paint(canvas, page);
        ListEntry* lastEntry = f.entries.GetAt(11);
        EXPECT_EQ(page - 1, lastEntry->hitRects[kHitVisibleRow].bottom);
        EXPECT_EQ(11, f.list.HitTest(10, page - 2, nullptr));
        EXPECT_TRUE(IsRectEmpty(&f.entries.GetAt(0)->hitRects[kHitVisibleRow]));

        f.list.SelectFirst();
        EXPECT_EQ(0, f.ScrollPos());
        // How far a page down goes is left open, but the page up after it has to lead back to the
        // first row.
        f.list.PageDownSelection();
        int paged = f.list.GetSelectedIndex();
        EXPECT_GT(paged, 0);
        f.list.PageUpSelection();
        EXPECT_EQ(0, f.list.GetSelectedIndex());
    }
}

TEST(ItemListCtrl, SelectionComesBackByOidAfterAReload)
{
    struct Case {
        const char* what;
        std::vector<CEOID> before;
        int selected;
        std::vector<CEOID> after;
        int expected;
    };
    // The oid decides first, and the old index is the fallback. In the first case index 2 is oid
    // 3, found again at index 3. In the second, oid 3 is gone and index 2 now holds oid 4. In the
    // third, index 4 lies past the end and becomes 3.
    const Case cases[] = {
        {"the item moved down", {1, 2, 3, 4}, 2, {9, 1, 2, 3, 4}, 3},
        {"the item is gone: the same place", {1, 2, 3, 4, 5}, 2, {1, 2, 4, 5}, 2},
        {"the last item is gone: clamped", {1, 2, 3, 4, 5}, 4, {1, 2, 3, 4}, 3},
        {"the first item is gone", {1, 2, 3}, 0, {2, 3}, 0},
        {"everything is gone", {1, 2, 3}, 1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListFixture f(96, 240, 2000);
        for (CEOID oid : c.before)
            f.entries.AppendItem(kEntryAppointment, f.Appointment(L"A", oid), DateToday());
        f.Layout(kSelectByIndex, c.selected);
        ASSERT_EQ(c.selected, f.list.GetSelectedIndex());
        // This comes before Clear, while the selected entry is still there to be remembered.
        f.list.RememberSelection(false);
        // The new rows get new items with the same oids, while the old items live on in the
        // fixture. A match can therefore come only from the oid, not from an address.
        f.entries.Clear();
        for (CEOID oid : c.after)
            f.entries.AppendItem(kEntryAppointment, f.Appointment(L"A", oid), DateToday());
        f.Layout(kRestoreSelection);
        EXPECT_EQ(c.expected, f.list.GetSelectedIndex());
    }
}

TEST(ItemListCtrl, LayoutSelectsTheItemByOid)
{
    ListFixture f(96, 240, 2000);
    f.AddAppointments(3, 100);
    f.entries.AppendItem(kEntryTask, f.Task(L"T", 200), DateToday());
    // The appointments with the oids 100 to 102 come first, which makes the task row 3.
    f.Layout(kSelectByOid, 200);
    EXPECT_EQ(3, f.list.GetSelectedIndex());
    EXPECT_EQ(200u, f.list.GetSelectedOid());
    EXPECT_EQ(kEntryTask, f.list.GetSelectedKind());
    // The restoring layout follows the kept oid and not the current selection: 101 is the second
    // appointment, so row 1.
    f.list.SetKeepOid(101);
    f.Layout(kRestoreSelection);
    EXPECT_EQ(1, f.list.GetSelectedIndex());
    // An unknown oid leads to the first row, not back to row 1, which was selected until now.
    f.Layout(kSelectByOid, 999);
    EXPECT_EQ(0, f.list.GetSelectedIndex());
}

TEST(ItemListCtrl, PaintDrawsHighlightHeaderFrameAndSeparators)
{
    for (int dpi : kDpis) {
        SCOPED_TRACE(dpi);
        const int width = ScaleForDpi(240, dpi);
        ListFixture f(dpi, width, 2000);
        DayItems day;
        f.entries.AppendHeader(kHeaderDate, &day.Header(), DateToday());
        f.AddAppointments(3);
        f.Layout(kSelectByIndex, 2);
        const int height = f.list.GetTotalHeight();
        Canvas canvas(width, height);
        f.Paint(canvas, height);

        const int margin = f.Scale(3);
        // Frames begin half a margin in, at x = 1 for 96 DPI and x = 3 for 192, so the pixel
        // before them is still background.
        const int half = margin / 2;
        const int headerHeight = f.entries.HeightAt(0);
        const int row = f.entries.HeightAt(1);
        // The header's frame: the box colour, then the fill inside it.
        EXPECT_EQ(kBackground, canvas.Pixel(half - 1, headerHeight / 2));
        EXPECT_EQ(kHeaderBox, canvas.Pixel(half, headerHeight / 2));
        // The header's frame grows with the DPI, one pixel at 96 and two at 192, whereas the
        // highlight's box further down gives way to its fill after one pixel at both.
        EXPECT_EQ(kHeaderFill, canvas.Pixel(half + f.Scale(1), headerHeight / 2));
        // The selected row (index 2): a box around a fill.
        const int top = headerHeight + row;
        EXPECT_EQ(kHighlightBox, canvas.Pixel(half, top + row / 2));
        EXPECT_EQ(kHighlightBox, canvas.Pixel(width / 2, top + half));
        EXPECT_EQ(kHighlightFill, canvas.Pixel(half + 1, top + row / 2));
        EXPECT_EQ(kBackground, canvas.Pixel(half - 1, top + row / 2));
        // A dashed separator under the first appointment, none under the last.
        int red = 0;
        // The line is dashed, so a single pixel could fall into a gap; any red along it is enough.
        // It lies at top - 1, the last pixel line of the row above the selected one.
        for (int x = margin + f.Scale(3); x <= width - margin - 1 - f.Scale(3); ++x)
            red += canvas.Pixel(x, top - 1) == kSeparator;
        EXPECT_GT(red, 0);
        for (int x = 0; x < width; ++x)
            ASSERT_NE(kSeparator, canvas.Pixel(x, height - 1));
    }
}

TEST(ItemListCtrl, HitTestsOfRowsAndTaskBoxes)
{
    for (int dpi : kDpis) {
        SCOPED_TRACE(dpi);
        const int width = ScaleForDpi(240, dpi);
        ListFixture f(dpi, width, 2000);
        f.settings.dueLine = 1;
        f.AddAppointments(1);
        f.entries.AppendItem(kEntryTask, f.Task(L"First", 201), DateToday());
        f.entries.AppendItem(kEntryTask, f.Task(L"Second", 202), DateToday());
        f.Layout(kSelectFirstEntry);
        const int height = f.list.GetTotalHeight();
        // Twenty pixels more than the rows need, so that the point tested below the last row still
        // lies inside the painted area.
        Canvas canvas(width, height + 20);
        f.Paint(canvas, height + 20);

        const RECT box = f.entries.GetAt(2)->hitRects[kHitCompletionBox];
        ASSERT_FALSE(IsRectEmpty(&box));
        const POINT inBox = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
        ListEntry* entry = nullptr;
        EXPECT_EQ(2, f.list.HitTest(inBox.x, inBox.y, &entry));
        EXPECT_EQ(f.entries.GetAt(2), entry);
        EXPECT_EQ(-1, f.list.HitTest(inBox.x, height + 5, &entry)) << "below the last row";
        EXPECT_EQ(nullptr, entry);

        // The box counts for HitTestBox only on the selected row.
        bool onBox = true;
        EXPECT_EQ(f.entries.GetAt(2), f.list.HitTestBox(inBox.x, inBox.y, &onBox));
        EXPECT_FALSE(onBox);
        // The row is selected before the box is judged, so one call on a row not yet selected
        // already reports the box.
        EXPECT_EQ(f.entries.GetAt(2), f.list.HitTestSelect(inBox.x, inBox.y, &onBox));
        EXPECT_TRUE(onBox);
        EXPECT_EQ(2, f.list.GetSelectedIndex());
        f.list.HitTestBox(inBox.x, inBox.y, &onBox);
        EXPECT_TRUE(onBox);
        f.list.HitTestBox(width / 2, inBox.y, &onBox);
        EXPECT_FALSE(onBox) << "the row beside the box";
        // A point in the appointment's row moves the selection there and away from the task.
        f.list.HitTestSelect(width / 2, f.entries.HeightAt(0) / 2, &onBox);
        EXPECT_FALSE(onBox);
        EXPECT_EQ(0, f.list.GetSelectedIndex());
    }
}

TEST(ItemListCtrl, BadSettingsAndAZeroSizeWindow)
{
    ListFixture f(96, 240, 300);
    // Settings out of range must not stop the layout or give a row without height, which could be
    // neither seen nor hit.
    f.settings.maximumLines = -3;
    f.settings.compressedMode = 9;
    f.settings.wrapAppointments = 1;
    // The settings only borrow the fonts. The fixture keeps its own handles and deletes those, so
    // both fonts are still released.
    f.settings.fonts[ListSettings::kFontText] = nullptr;
    f.settings.fonts[ListSettings::kFontHeader] = nullptr;
    f.AddAppointments(3);
    f.Layout();
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(f.entries.HeightAt(i), 0) << "one line of the window's font";

    // Nothing to draw into: the list lays out and paints nothing, and stays whole.
    SetWindowPos(f.Window(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
    f.Layout();
    Canvas canvas(4, 4);
    // A colour used nowhere else here, so painting over the corner would show.
    canvas.Fill(RGB(1, 2, 3));
    CMemoryDC dc(canvas.Dc());
    RECT none = {0, 0, 0, 0};
    f.list.PaintEntries(dc, &none);
    EXPECT_EQ(RGB(1, 2, 3), canvas.Pixel(0, 0));
    // Without a page height the selection has nothing to move by and stays at 0, so the 1 expected
    // below is the work of SelectNext alone.
    f.list.PageDownSelection();
    f.list.SelectNext();
    EXPECT_EQ(1, f.list.GetSelectedIndex());
}

TEST(ItemListCtrl, EmptyListShowsItsTextCentred)
{
    for (int dpi : kDpis) {
        for (const wchar_t* text : {L"", L"Nothing today"}) {
            SCOPED_TRACE(testing::Message() << dpi << " dpi, \"" << text << "\"");
            const int width = ScaleForDpi(240, dpi);
            const int height = ScaleForDpi(200, dpi);
            ListFixture f(dpi, width, height);
            f.list.SetEmptyText(text);
            f.Layout();
            Canvas canvas(width, height);
            f.Paint(canvas, height);
            // The bounds of the black pixels start inside out, so the first one found sets all of
            // them; right stays at -1 when there is none.
            int left = width, leftY = 0, right = -1, topY = height, bottomY = -1;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    if (canvas.Pixel(x, y) != RGB(0, 0, 0))
                        continue;
                    // Strictly less, so leftY keeps the topmost pixel of the leftmost column,
                    // beside which the halo is looked for at the end.
                    if (x < left) {
                        left = x;
                        leftY = y;
                    }
                    right = std::max(right, x);
                    topY = std::min(topY, y);
                    bottomY = std::max(bottomY, y);
                }
            }
            ASSERT_GE(right, 0) << "no text";
            // Centred text leaves equal space on both sides: ink from 80 to 159 in a width of 240
            // leaves 80 pixels left and 80 right. The tolerance allows for the uneven edges of the
            // letters.
            EXPECT_NEAR(left, width - 1 - right, 6);
            // The ink, not the text's cell: a few pixels either way.
            EXPECT_NEAR((topY + bottomY) / 2, height / 2, f.Scale(6));
            // The halo: white around the black text.
            EXPECT_EQ(RGB(255, 255, 255), canvas.Pixel(left - 1, leftY));
        }
    }
}

} // namespace
