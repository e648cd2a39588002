/*
 * Opens the icon chooser on a folder of generated icon files and checks its grid, what a tap
 * chooses and how icon sets are remembered. The files must exist before Show, which returns only
 * when the dialog has closed; script steps work on the dialog meanwhile and store what they see in
 * locals for later checks. The chosen path comes back through a RefString that stays as it was if
 * nothing is chosen. The last test calls the file name filter alone.
 */
#include "Dialogs/categories/CIconChooserDialog.h"

#include "tests/Dialogs/categories/CategoriesTestSupport.h"

#include <devicecompat.h>
#include <deviceprofile.h>

namespace tarvel::test {
namespace {

class IconChooserTest : public CategoriesDialogTest {
protected:
    void TearDown() override
    {
        // The device profile is global, so a test that turned the screen must not leave its size
        // to the next one.
        LoadDeviceProfileFromText(L"");
        CategoriesDialogTest::TearDown();
    }

    // Ends with a backslash, so the tests append a set's name directly.
    std::wstring Icons() const { return GetApp()->GetFolder(kIconsFolder); }

    // Writes exactly "count" files that qualify, with the extension in capitals, and two that must
    // not appear. If either were listed, the row counts of the tests would be off. It returns void
    // because the ASSERT macros need that.
    void AddIcons(const std::wstring& folder, int count)
    {
        CreateDirectoryW(folder.c_str(), nullptr);
        const std::string bytes = IconFileBytes({16, 32});
        for (int i = 0; i < count; ++i) {
            wchar_t name[32];
            swprintf(name, 32, L"\\icon%02d.ICO", i);
            ASSERT_TRUE(WriteBytes(folder + name, bytes));
        }
        // Neither is an icon file by its name.
        ASSERT_TRUE(WriteBytes(folder + L"\\.ico", bytes));
        ASSERT_TRUE(WriteBytes(folder + L"\\notes.txt", "x"));
    }

    struct Grid {
        int columns = 0;
        int rows = 0;
        int cellsPerRow = 0; // the columns that fit the list's width
    };
    static Grid GridOf(HWND dialog)
    {
        HWND list = ListOf(dialog);
        Grid grid;
        HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
        grid.columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
        grid.rows = ListCount(list);
        RECT client = {};
        GetClientRect(list, &client);
        // Worked out from the width alone, to compare with the columns the dialog made. Cells are
        // 32 pixels wide and the scroll bar's width is left free: a client width of 240 and a bar
        // of 16 give 224 / 32 = 7.
        grid.cellsPerRow = (client.right - GetSystemMetrics(SM_CXVSCROLL)) / 32;
        return grid;
    }

    // Clicks the middle of a cell with the real mouse.
    static void Click(HWND dialog, int row, int column)
    {
        HWND list = ListOf(dialog);
        RECT cell = {};
        // The message reads its input from the rectangle it fills: top holds the column and left
        // the kind of bounds wanted. Both are overwritten by the cell's edges.
        cell.top = column;
        cell.left = LVIR_BOUNDS;
        SendMessageW(list, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell));
        POINT at = {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
        // SetCursorPos takes screen coordinates, while the cell is relative to the list.
        ClientToScreen(list, &at);
        // Other test programs share the display: keep their windows from
        // taking the click.
        SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(dialog);
        SetCursorPos(at.x, at.y);
        INPUT input[2] = {};
        input[0].type = input[1].type = INPUT_MOUSE;
        input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        // Press and release go in one call, so no other input can come between them.
        SendInput(2, input, sizeof(INPUT));
    }
};

TEST_F(IconChooserTest, CellsFillRowsOfTheColumnsThatFit)
{
    AddIcons(Icons(), 23);
    Grid before, rotated;
    RefString path(L"unchanged");
    DialogDriver script(DialogDriver::Actions({
        [&](HWND d) { before = GridOf(d); },
        [&](HWND d) {
            // Turned sideways: the grid is built again for the wider screen.
            LoadDeviceProfileFromText(L"Device.ScreenWidth=320\nDevice.ScreenHeight=240\n");
            // The profile changes first, so the code that handles the new size already finds the
            // wider screen. The grid is read in a step of its own afterwards.
            SetWindowPos(d, nullptr, 0, 0, 320, 240, SWP_NOZORDER | SWP_NOMOVE);
        },
        [&](HWND d) {
            rotated = GridOf(d);
            PostCommand(d, kCmdDialogCancel);
        },
    }));
    // Cancel gives 0 and leaves the caller's path alone.
    EXPECT_EQ(0, CIconChooserDialog::Show(nullptr, L"Work", &path));
    EXPECT_STREQ(L"unchanged", path.c_str());
    for (const Grid& grid : {before, rotated}) {
        // Stops before the division below if the dialog made no columns.
        ASSERT_GT(grid.columns, 0);
        EXPECT_EQ(grid.cellsPerRow, grid.columns);
        // Rounds up, so a last row that is only partly filled counts: 23 files in 7 columns need
        // (23 + 6) / 7 = 4 rows.
        EXPECT_EQ((23 + grid.columns - 1) / grid.columns, grid.rows);
    }
    EXPECT_GT(rotated.columns, before.columns);
}

TEST_F(IconChooserTest, TapsChooseFilesButNotEmptyCells)
{
    AddIcons(Icons(), 3);
    RefString path;
    DialogDriver script(DialogDriver::Actions({
        [&](HWND d) { Click(d, 0, 5); }, // beyond the third file: selected, not chosen
        [&](HWND d) { Click(d, 0, 2); },
    }));
    EXPECT_EQ(1, CIconChooserDialog::Show(nullptr, L"Work", &path));
    // Two steps run means the click on the empty cell left the dialog open; the second click, on
    // the third file, chose it and closed the dialog without an OK.
    EXPECT_EQ(2u, script.StepsRun());
    const std::wstring chosen = path.c_str();
    EXPECT_EQ(Icons(), chosen.substr(0, Icons().size()));
    // Any of the files will do, so the test doesn't depend on the order in which the folder lists
    // them.
    EXPECT_NE(std::wstring::npos, chosen.find(L"icon")) << chosen;
}

TEST_F(IconChooserTest, IconSetsAreRememberedAndChosenFrom)
{
    AddIcons(Icons(), 2);
    // A folder inside the icons folder is a set of its own, and its name is what the option
    // remembers.
    AddIcons(Icons() + L"Flags", 1);
    RefString path;
    DialogDriver choose(DialogDriver::Actions({
        [](HWND d) { PostCommand(d, CIconChooserDialog::kCmdDefaultSet + 1); },
        [](HWND d) {
            EXPECT_EQ(1, ListCount(ListOf(d)));
            PostCommand(d, kCmdDialogOk);
        },
    }));
    // A category name is not required. OK without a tap takes a file too, here the only one in the
    // set.
    EXPECT_EQ(1, CIconChooserDialog::Show(nullptr, nullptr, &path));
    EXPECT_STREQ(L"Flags", GetOptions()->App.IconSet.GetText());
    EXPECT_EQ(Icons() + L"Flags\\icon00.ICO", std::wstring(path.c_str()));

    // The next run opens the remembered set; the product's entry goes back
    // to the default set.
    int rowsAtStart = 0;
    UINT defaultState = 0, flagsState = 0;
    DialogDriver back(DialogDriver::Actions({
        [&](HWND d) {
            rowsAtStart = ListCount(ListOf(d));
            // The menu marks the set in use.
            HMENU menu = CreatePopupMenu();
            // The mark is put on the wrong entry on purpose: the dialog has to clear it as well as
            // set the other one when the menu opens.
            AppendMenuW(menu, MF_STRING | MF_CHECKED, CIconChooserDialog::kCmdDefaultSet, L"x");
            AppendMenuW(menu, MF_STRING, CIconChooserDialog::kCmdDefaultSet + 1, L"Flags");
            SendMessageW(d, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
            defaultState = GetMenuState(menu, CIconChooserDialog::kCmdDefaultSet, MF_BYCOMMAND);
            flagsState = GetMenuState(menu, CIconChooserDialog::kCmdDefaultSet + 1, MF_BYCOMMAND);
            DestroyMenu(menu);
            PostCommand(d, CIconChooserDialog::kCmdDefaultSet);
        },
        [](HWND d) { BackKey(d); },
    }));
    path = L"unchanged";
    // Leaving with Back gives 0 and no path, but the change of set made before it is kept in the
    // option.
    EXPECT_EQ(0, CIconChooserDialog::Show(nullptr, nullptr, &path));
    EXPECT_EQ(1, rowsAtStart);
    EXPECT_FALSE(defaultState & MF_CHECKED);
    EXPECT_TRUE(flagsState & MF_CHECKED);
    EXPECT_STREQ(L"", GetOptions()->App.IconSet.GetText());
    EXPECT_STREQ(L"unchanged", path.c_str());

    // A remembered set that is gone falls back to the default set.
    GetOptions()->App.IconSet.SetText(L"Gone");
    DialogDriver gone(DialogDriver::Actions({[](HWND d) { PostCommand(d, kCmdDialogOk); }}));
    EXPECT_EQ(1, CIconChooserDialog::Show(nullptr, nullptr, &path));
    // The name of the missing set is cleared from the option too, not just passed over for this
    // run.
    EXPECT_STREQ(L"", GetOptions()->App.IconSet.GetText());
    EXPECT_EQ(Icons(), std::wstring(path.c_str()).substr(0, Icons().size()));
}

TEST(IcoFolderList, KeepsIconFileNamesOnly)
{
    struct Case {
        const wchar_t* name;
        bool kept;
    } cases[] = {{L"a.ico", true}, {L"Flag.ICO", true}, {L".ico", false},
                 {L"ico", false},  {L"a.icon", false}, {L"a.ico.bak", false}};
    CIcoFolderList list;
    // The extension counts in either case, must be the very end of the name and needs something
    // before it. The entries are filled in by hand, so no file is read.
    for (const Case& c : cases) {
        WIN32_FIND_DATAW entry = {};
        wcscpy(entry.cFileName, c.name);
        EXPECT_EQ(c.kept, list.Filter(entry)) << c.name;
    }
}

} // namespace
} // namespace tarvel::test
