/*
 * Checks how an icon grid moves its selection, lays out its cells and answers the keypad and pen.
 * The first test calls IconGridMove on bare numbers; the others use a fixture that puts a real
 * grid on a host window. Its items carry the values 100 to 119, so a selected value less 100 is
 * the item's index. Tests send input, then read the selected value or count the WM_COMMAND
 * messages that reached the host.
 */
#include <gtest/gtest.h>

#include <deviceprofile.h>

#include <vector>

#include "controls/IconGrid.h"
#include "controls/SelectorMessages.h"
#include "tests/controls/ControlTestHost.h"

using namespace tarvel::test;

namespace {

// With byRows, up and down move by one row and, past an edge, go on in the neighbouring column:
// from 4 of 9 in three columns, up gives 4 - 3 = 1. With eight items, up from 0 goes to column 2,
// whose lowest filled cell is 5 because 8 does not exist. Left, right and the not-by-rows case
// step by one and wrap at the ends. A key that is no arrow leaves the index alone.
TEST(IconGridMove, ByRowsAndInOrder)
{
    struct Case {
        int count, columns, from;
        UINT key;
        bool byRows;
        int to;
    };
    const Case cases[] = {
        // Nine items in three columns.
        {9, 3, 7, VK_DOWN, true, 2}, // bottom of column 1: top of column 2
        {9, 3, 0, VK_UP, true, 8},   // top of column 0: bottom of column 2
        {9, 3, 4, VK_UP, true, 1},
        {9, 3, 2, VK_DOWN, true, 5},
        {9, 3, 8, VK_DOWN, true, 0},
        {9, 3, 0, VK_UP, false, 8},
        {9, 3, 8, VK_DOWN, false, 0},
        {9, 3, 0, VK_LEFT, true, 8},
        {9, 3, 8, VK_RIGHT, true, 0},
        {9, 3, 4, VK_RIGHT, false, 5},
        // Eight: the last row lacks its third cell.
        {8, 3, 2, VK_UP, true, 7},
        {8, 3, 0, VK_UP, true, 5},
        {8, 3, 1, VK_UP, true, 6},
        {8, 3, 6, VK_DOWN, true, 1},
        {8, 3, 7, VK_DOWN, true, 2},
        {8, 3, 4, VK_DOWN, true, 7},
        // One short row: up and down step in order.
        {2, 3, 0, VK_UP, true, 1},
        {2, 3, 1, VK_DOWN, true, 0},
        {9, 3, 4, VK_RETURN, true, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.to, IconGridMove(c.from, c.count, c.columns, c.key, c.byRows))
            << c.count << " items, from " << c.from << " key " << c.key << " rows " << c.byRows;
}

class IconGridTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 20; ++i) {
            m_labels.push_back(L"item " + std::to_wstring(i));
            m_items.push_back({100 + i, nullptr, LoadIconW(nullptr, IDI_APPLICATION)});
        }
        // A second loop, because pushing into m_labels can move the strings already there; a c_str
        // taken during the first loop could be left dangling.
        for (int i = 0; i < 20; ++i)
            m_items[i].label = m_labels[i].c_str();
    }
    void TearDown() override { LoadDeviceProfileFromText(L""); }

    // Setup has to come first, as it fills in the size the window is then created with. The id
    // 2000 is the one Confirmed() expects in the commands.
    HWND Create(int count, int columns, int selectedValue = 100)
    {
        SIZE size = {};
        m_grid.Setup(m_host.Window(), count, m_items.data(), selectedValue, 32, columns, &size,
                     nullptr);
        m_size = size;
        HWND window = m_grid.Create(WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP, 0, 0, 0, size.cx,
                                    size.cy, m_host.Window(), 2000, nullptr);
        SetFocus(window);
        return window;
    }
    // Pumps first so that posted commands are counted too. The whole wParam is compared, which
    // keeps IDOK apart from a SELECTION_CONFIRMED sent with id 2000. Nothing clears the list, so
    // counts add up over a test.
    int Commands(WPARAM wParam)
    {
        ControlTestHost::Pump();
        int n = 0;
        for (const auto& command : m_host.Commands())
            n += command.wParam == wParam;
        return n;
    }
    static WPARAM Confirmed() { return MAKEWPARAM(2000, SELECTION_CONFIRMED); }
    // Sends one half of a tap, press or lift, to the centre of cell k, so a test can press one
    // cell and lift on another.
    void TapCell(UINT message, int k)
    {
        const RECT& r = m_grid.GetCellRect(k);
        SendMessageW(m_grid.GetHwnd(), message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0,
                     MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }

    // Members are destroyed in reverse order, so the grid goes before the items it was given, the
    // items before the label strings they point to, and all of them before the host.
    ScopedSelectorDevice m_device;
    ControlTestHost m_host;
    std::vector<std::wstring> m_labels;
    std::vector<IconGridItem> m_items;
    IconGrid m_grid;
    SIZE m_size = {};
};

TEST_F(IconGridTest, KeepsSixteenItemsAndLaysOutEveryRow)
{
    HWND window = Create(20, 4, 119);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(100, m_grid.GetSelectedValue()); // 119 is beyond the sixteenth
    // Left from index 0 wraps to the last item; landing on 115 shows that the grid kept 16 of the
    // 20.
    SendKey(window, VK_LEFT);
    EXPECT_EQ(115, m_grid.GetSelectedValue());
    EXPECT_LE(m_grid.GetCellRect(15).bottom, m_grid.GetCaptionRect().top);

    // Five items in four columns take two rows.
    IconGrid five;
    SIZE size = {};
    five.Setup(m_host.Window(), 5, m_items.data(), 104, 32, 4, &size, nullptr);
    ASSERT_NE(nullptr, five.Create(WS_CHILD | WS_VISIBLE, 0, 0, 0, size.cx, size.cy,
                                   m_host.Window(), 2001, nullptr));
    EXPECT_EQ(104, five.GetSelectedValue());
    // Index 4 is the first cell of the second row in four columns, so it must lie wholly below
    // cell 0.
    EXPECT_GT(five.GetCellRect(4).top, five.GetCellRect(0).bottom);
    EXPECT_LE(five.GetCellRect(4).bottom, five.GetCaptionRect().top);
    EXPECT_EQ(size.cy, five.GetCaptionRect().bottom);
    EXPECT_EQ(0x97, SendMessageW(window, WM_GETDLGCODE, 0, 0));
}

TEST_F(IconGridTest, ArrowsMoveByRowsWhenTheDeviceSaysSo)
{
    HWND window = Create(9, 3);
    SendKey(window, VK_DOWN);
    EXPECT_EQ(103, m_grid.GetSelectedValue());
    // Loaded while the grid already exists, so the change must reach a live grid: down went from
    // 100 to 103 by rows, and now goes from 103 to 104 in order.
    ASSERT_TRUE(LoadDeviceProfileFromText(L"Device.KeyRows=no\n"));
    SendKey(window, VK_DOWN);
    EXPECT_EQ(104, m_grid.GetSelectedValue());
    SendKey(window, VK_UP);
    EXPECT_EQ(103, m_grid.GetSelectedValue());
    EXPECT_EQ(0, Commands(Confirmed()));
}

TEST_F(IconGridTest, KeypadPicksAndConfirms)
{
    HWND window = Create(12, 3);
    struct Case {
        UINT key;
        int value;
    };
    // Twelve items in three columns match a phone keypad: '1' is index 0, '9' is 8, star is 9, '0'
    // is 10 and hash is 11.
    for (Case c :
         {Case{VK_HASH, 111}, Case{'1', 100}, Case{VK_STAR, 109}, Case{'0', 110}, Case{'9', 108}}) {
        // Only the release is sent, so the pick and its confirmation must both come from WM_KEYUP.
        SendMessageW(window, WM_KEYUP, c.key, 0xC0000001);
        EXPECT_EQ(c.value, m_grid.GetSelectedValue()) << c.key;
    }
    EXPECT_EQ(5, Commands(Confirmed()));
    SendMessageW(window, WM_KEYUP, VK_RETURN, 0xC0000001);
    EXPECT_EQ(6, Commands(Confirmed()));

    // Ten items end at index 9, so hash (11) and '0' (10) have no cell and must neither select nor
    // confirm. This grid shares the id 2000, so a stray confirmation would raise the count above
    // 6.
    IconGrid ten;
    SIZE size = {};
    ten.Setup(m_host.Window(), 10, m_items.data(), 102, 32, 3, &size, nullptr);
    HWND tenWindow = ten.Create(WS_CHILD | WS_VISIBLE, 0, 0, 0, size.cx, size.cy, m_host.Window(),
                                2000, nullptr);
    SendMessageW(tenWindow, WM_KEYUP, VK_HASH, 0xC0000001);
    SendMessageW(tenWindow, WM_KEYUP, '0', 0xC0000001);
    EXPECT_EQ(102, ten.GetSelectedValue());
    EXPECT_EQ(6, Commands(Confirmed()));
}

TEST_F(IconGridTest, LiftingThePenOnThePressedCellChoosesIt)
{
    Create(9, 3);
    // The press alone already moves the selection; IDOK is sent only when the pen lifts on the
    // same cell.
    TapCell(WM_LBUTTONDOWN, 4);
    EXPECT_EQ(104, m_grid.GetSelectedValue());
    TapCell(WM_LBUTTONUP, 5); // lifted elsewhere: nothing
    EXPECT_EQ(0, Commands(IDOK));
    EXPECT_EQ(104, m_grid.GetSelectedValue());
    TapCell(WM_LBUTTONDOWN, 7);
    TapCell(WM_LBUTTONUP, 7);
    EXPECT_EQ(1, Commands(IDOK));
    EXPECT_EQ(107, m_grid.GetSelectedValue());
    // Between the cells: nothing changes.
    SendMessageW(m_grid.GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    EXPECT_EQ(107, m_grid.GetSelectedValue());
}

} // namespace
