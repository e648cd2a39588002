#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TarvelHarness.h"

using tarvel::test::kStateWaitMs;
using tarvel::test::Key;
using tarvel::test::Narrow;
using tarvel::test::OptionsFileBytes;
using tarvel::test::TarvelHarness;
using tarvel::test::WaitFor;
using tarvel::test::WriteBytes;

namespace {

// Colours of the default scheme the probes look for (the scheme writes
// them as RRGGBB).
constexpr COLORREF kBorder = RGB(0x25, 0x4F, 0x81);     // Month.Border
constexpr COLORREF kSelected = RGB(0xFF, 0xCC, 0xA3);   // Month.BkgdSel
constexpr COLORREF kThisMonth = RGB(0xF0, 0xFD, 0xFF);  // Month.Bkgd
constexpr COLORREF kOtherMonth = RGB(0x8C, 0xCB, 0xF5); // Month.BkgdAlt
constexpr COLORREF kText = RGB(0, 0, 0);                // the counts of a day's items

struct Span {
    int first;
    int last;
};

// The view's pixels as the screen shows them, and the grid's cells found
// from the one-pixel border lines between them.
class GridShot {
public:
    explicit GridShot(HWND view)
    {
        RECT client{};
        GetClientRect(view, &client);
        m_width = client.right;
        m_height = client.bottom;
        POINT origin{0, 0};
        ClientToScreen(view, &origin);
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = m_width;
        info.bmiHeader.biHeight = -m_height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, m_width, m_height, screen, origin.x, origin.y, SRCCOPY);
        GdiFlush();
        auto* pixels = static_cast<const DWORD*>(bits);
        if (pixels)
            for (int i = 0; i < m_width * m_height; ++i)
                m_pixels.push_back(
                    RGB((pixels[i] >> 16) & 0xFF, (pixels[i] >> 8) & 0xFF, pixels[i] & 0xFF));
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        FindCells();
    }

    bool HasGrid() const { return m_columns.size() == 7 && m_rows.size() == 6; }
    std::string Describe() const
    {
        return std::to_string(m_width) + "x" + std::to_string(m_height) + ", " +
               std::to_string(m_columns.size()) + " columns, " + std::to_string(m_rows.size()) +
               " rows";
    }
    COLORREF At(int x, int y) const { return m_pixels[static_cast<size_t>(y * m_width + x)]; }
    // The cell's background, read at its bottom left, away from its texts.
    COLORREF Background(int cell) const
    {
        if (!HasGrid() || cell < 0 || cell >= 42)
            return CLR_INVALID;
        return At(Column(cell).first + 1, Row(cell).last - 1);
    }
    bool Holds(int cell, COLORREF color) const
    {
        if (!HasGrid() || cell < 0 || cell >= 42)
            return false;
        for (int y = Row(cell).first; y <= Row(cell).last; ++y)
            for (int x = Column(cell).first; x <= Column(cell).last; ++x)
                if (At(x, y) == color)
                    return true;
        return false;
    }
    int SelectedCell() const
    {
        for (int cell = 0; HasGrid() && cell < 42; ++cell)
            if (Background(cell) == kSelected)
                return cell;
        return -1;
    }

private:
    const Span& Column(int cell) const { return m_columns[static_cast<size_t>(cell % 7)]; }
    const Span& Row(int cell) const { return m_rows[static_cast<size_t>(cell / 7)]; }

    // Runs of cell pixels along the last row, then down the first column.
    void FindCells()
    {
        if (m_width < 10 || m_height < 10 || m_pixels.empty())
            return;
        // The black line under the header parts it from the first row.
        auto runs = [&](int count, auto pixel) {
            std::vector<Span> found;
            int start = -1;
            for (int i = 0; i <= count; ++i) {
                bool inside = i < count && pixel(i) != kBorder && pixel(i) != kText;
                if (inside && start < 0)
                    start = i;
                if (!inside && start >= 0) {
                    if (i - start >= 5)
                        found.push_back({start, i - 1});
                    start = -1;
                }
            }
            return found;
        };
        int y = m_height - 2;
        m_columns = runs(m_width, [&](int x) { return At(x, y); });
        if (m_columns.size() != 7)
            return;
        // Down the first column's left edge, beside its counts.
        int x = m_columns[0].first + 1;
        std::vector<Span> down = runs(m_height, [&](int yy) { return At(x, yy); });
        // The grid's six rows are the last runs; the header and the date
        // band lie above them.
        if (down.size() >= 6)
            m_rows.assign(down.end() - 6, down.end());
    }

    int m_width = 0;
    int m_height = 0;
    std::vector<COLORREF> m_pixels;
    std::vector<Span> m_columns;
    std::vector<Span> m_rows;
};

HWND FindMonth(HWND mainWindow)
{
    HWND view = FindWindowExW(mainWindow, nullptr, L"Tvl:Month", nullptr);
    return view && IsWindowVisible(view) ? view : nullptr;
}

class MonthE2E : public ::testing::TestWithParam<const wchar_t*> {
protected:
    void SetUp() override { GetLocalTime(&today); }
    void TearDown() override
    {
        if (tarvel.IsRunning())
            tarvel.Stop();
    }
    bool StartOnMonth(const std::wstring& options)
    {
        if (!WriteBytes(
                tarvel.AppFile(L"tarvel.dat"),
                OptionsFileBytes(L"App.SplashDelay=0\r\nMonth.1stDayOfWeek=0\r\n" + options)))
            return false;
        if (!tarvel.Start(L"goto month"))
            return false;
        PostMessageW(tarvel.MainWindow(), WM_KEYUP, VK_DOWN, 0);
        if (!WaitFor([&] { return (view = FindMonth(tarvel.MainWindow())) != nullptr; }, 20000))
            return false;
        if (WaitFor([&] { return GridShot(view).SelectedCell() >= 0; }, 20000))
            return true;
        ADD_FAILURE() << "no selected day: " << GridShot(view).Describe();
        tarvel.Screenshot(L"month-" + Name() + L"-no-grid");
        return false;
    }
    std::wstring Name() const
    {
        return std::wstring(GetParam()).find(L"Smartphone") != std::wstring::npos ? L"smartphone"
                                                                                  : L"pocketpc";
    }
    int DaysInMonth() const
    {
        static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        int year = today.wYear;
        bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return today.wMonth == 2 && leap ? 29 : kDays[today.wMonth - 1];
    }

    TarvelHarness tarvel;
    SYSTEMTIME today{};
    HWND view = nullptr;
};

// The sample month: today selected, the days that hold items marked with
// their counts; the arrow keys carry the selection into the next month.
TEST_P(MonthE2E, ShowsTheSampleMonthAndMovesAcrossItsEnd)
{
    ASSERT_TRUE(tarvel.RunDeviceTool(L"create", std::wstring(L"--sample --profile ") + GetParam()));
    ASSERT_TRUE(StartOnMonth(L"Month.Preview=0\r\nMonth.Display=2\r\n")) << Narrow(tarvel.Error());
    GridShot shot(view);
    // The painter fills the cells as their days come in: today's first, the
    // rest a moment later.
    auto markedCells = [&] {
        int marked = 0;
        for (int cell = 0; cell < 42; ++cell)
            marked += shot.Holds(cell, kText) ? 1 : 0;
        return marked;
    };
    ASSERT_TRUE(WaitFor(
        [&] {
            shot = GridShot(view);
            return shot.HasGrid() && shot.Holds(shot.SelectedCell(), kText) &&
                   markedCells() >= 10;
        },
        20000))
        << "today's items and the sample days around it are counted in their cells: "
        << markedCells() << " marked; " << shot.Describe();
    tarvel.Screenshot(L"month-" + Name() + L"-sample");
    int start = shot.SelectedCell();
    const int marked = markedCells();
    EXPECT_LT(marked, 42) << "days far from today hold nothing";

    // Right until the first of next month: the selection walks cell by cell
    // and the shading of the two months swaps.
    int steps = DaysInMonth() - today.wDay + 1;
    for (int i = 0; i < steps; ++i)
        Key(view, VK_RIGHT);
    ASSERT_TRUE(WaitFor(
        [&] {
            shot = GridShot(view);
            return shot.HasGrid() && shot.SelectedCell() == start + steps;
        },
        kStateWaitMs))
        << shot.SelectedCell() << " instead of " << start + steps;
    EXPECT_EQ(shot.Background(start + steps - 1), kOtherMonth) << "the old month's last day";
    if (start + steps + 1 < 42) {
        EXPECT_EQ(shot.Background(start + steps + 1), kThisMonth) << "the new month's second day";
    }
    tarvel.Screenshot(L"month-" + Name() + L"-next-month");
    Key(view, VK_LEFT);
    EXPECT_TRUE(WaitFor([&] { return GridShot(view).SelectedCell() == start + steps - 1; }, kStateWaitMs));

    // The preview pane comes with the space key.
    Key(view, VK_SPACE);
    EXPECT_TRUE(tarvel::test::WaitForFinishedView(view));
    tarvel.Screenshot(L"month-" + Name() + L"-preview");

    // The right soft key opens the view's menu.
    HWND bar = tarvel::test::FindSoftKeyBar(tarvel.MainWindow());
    ASSERT_NE(bar, nullptr);
    // Press and release (0x1000, the key-up flag of the shell's soft keys).
    PostMessageW(bar, WM_HOTKEY, VK_F2, MAKELPARAM(0, VK_F2));
    PostMessageW(bar, WM_HOTKEY, VK_F2, MAKELPARAM(0x1000, VK_F2));
    HWND menu = nullptr;
    EXPECT_TRUE((menu = tarvel.WaitForWindow(L"#32768", kStateWaitMs)) != nullptr);
    if (menu)
        tarvel::test::WaitForFinishedView(menu);
    tarvel.Screenshot(L"month-" + Name() + L"-menu");
    if (menu)
        PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
}

// On an empty device exactly the days given items are marked.
TEST_P(MonthE2E, MarksOnlyTheDaysWithItems)
{
    ASSERT_TRUE(tarvel.RunDeviceTool(L"create", std::wstring(L"--profile ") + GetParam()));
    wchar_t when[64];
    swprintf(when, 64, L"%04u-%02u-%02uT09:00", today.wYear, today.wMonth, today.wDay);
    std::wstring day(when);
    ASSERT_TRUE(tarvel.RunDeviceTool(L"add", L"appointment subject=Standup start=" + day +
                                                 L" end=" + day.substr(0, 11) + L"09:30"));
    ASSERT_TRUE(StartOnMonth(L"Month.Preview=0\r\nMonth.Display=2\r\nMonth.Tasks=0\r\n"))
        << Narrow(tarvel.Error());
    GridShot shot(view);
    ASSERT_TRUE(WaitFor(
        [&] {
            shot = GridShot(view);
            return shot.HasGrid() && shot.Holds(shot.SelectedCell(), kText);
        },
        20000));
    for (int cell = 0; cell < 42; ++cell)
        if (cell != shot.SelectedCell()) {
            EXPECT_FALSE(shot.Holds(cell, kText)) << "cell " << cell;
        }
    tarvel.Screenshot(L"month-" + Name() + L"-one-item");
}

// Switched to from another view, the grid paints as on a start.
TEST_P(MonthE2E, PaintsWhenSwitchedToFromAnotherView)
{
    ASSERT_TRUE(tarvel.RunDeviceTool(L"create", std::wstring(L"--sample --profile ") + GetParam()));
    ASSERT_TRUE(WriteBytes(
        tarvel.AppFile(L"tarvel.dat"),
        OptionsFileBytes(L"App.SplashDelay=0\r\nMonth.1stDayOfWeek=0\r\nMonth.Preview=0\r\n")));
    ASSERT_TRUE(tarvel.Start(L"goto week")) << Narrow(tarvel.Error());
    HWND main = tarvel.MainWindow();
    PostMessageW(main, WM_KEYUP, VK_DOWN, 0);
    ASSERT_TRUE(WaitFor([&] { return tarvel::test::FindShownView(main) != nullptr; }, 20000));
    PostMessageW(main, 0x801E, 6, 0); // WM_SWITCH_VIEW to the Month
    ASSERT_TRUE(WaitFor([&] { return (view = FindMonth(main)) != nullptr; }, 20000));
    bool painted = WaitFor([&] { return GridShot(view).SelectedCell() >= 0; }, kStateWaitMs);
    tarvel.Screenshot(L"month-" + Name() + L"-switched");
    EXPECT_TRUE(painted) << GridShot(view).Describe();
}

INSTANTIATE_TEST_SUITE_P(Profiles, MonthE2E,
                         ::testing::Values(L"Device.Edition=PocketPC",
                                           L"Device.Edition=Smartphone"));

} // namespace
