/*
 * Checks the colour palette from its parsing and layout rules up to the running dialogs that use
 * it. The PaletteRules tests call plain functions without a window. The PaletteFolders tests queue
 * steps on a DialogDriver and then run the palette, the colour settings or an option page modally,
 * with the data folders moved to a temporary directory. Options and the colour scheme are shared
 * by the whole process, so the tests reset what they rely on before they start.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/DialogDriver.h"
#include "Dialogs/optbase/CColorSettingsDialog.h"
#include "Dialogs/optbase/CPaletteDialog.h"
#include "Dialogs/optbase/OptionPage.h"
#include "core/AppServices.h"
#include "app/CApplication.h"
#include "core/LanguageModule.h"
#include "pim/CategoryTable.h"
#include "pim/PimEnvironment.h"
#include "settings/CColorScheme.h"
#include "settings/ColorSetting.h"
#include "tests/support/TestSupport.h"

using tarvel::test::DialogDriver;
using tarvel::test::ListCount;
using tarvel::test::MessageBoxAnswer;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

// A settings file as the program writes them: UTF-16 LE with its mark.
std::string SettingsFileBytes(const std::wstring& text)
{
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        // The low byte goes first: F, which is 0x46, becomes 46 00. The zero bytes survive because
        // std::string keeps its own length.
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// The request starts zeroed, so chosen is 0 unless a test sets it. The dialog writes its result
// there when it ends with 1.
PaletteRequest Request(COLORREF initial)
{
    PaletteRequest request = {};
    request.instance = GetModuleHandleW(nullptr);
    request.initial = initial;
    request.title = L"Colour";
    request.headerIcon = kPaletteHeaderIcon;
    return request;
}

HWND GridOf(HWND dialog)
{
    return GetDlgItem(dialog, kPaletteGridId);
}

// The program's folders in a temporary folder, with the built-in palette.
class PaletteFolders : public ::testing::Test {
protected:
    // The folders have to be in place before a palette opens, since its themes are looked up under
    // them. Clearing the palette name makes each test start from the built-in colours, whatever an
    // earlier one chose.
    void SetUp() override
    {
        GetApp()->GetDataFolders().Build((m_dir.Path() + L"\\").c_str());
        CreateDirectoryW((m_dir / L"Themes").c_str(), nullptr);
        GetOptions()->App.Palette.SetText(L"");
    }
    void TearDown() override { GetOptions()->App.Palette.SetText(L""); }
    // A null palette creates the theme folder without a palette.dat, for a theme that has no
    // colours of its own.
    void AddTheme(const wchar_t* name, const wchar_t* palette)
    {
        std::wstring folder = m_dir / L"Themes" + L"\\" + name;
        CreateDirectoryW(folder.c_str(), nullptr);
        if (palette)
            tarvel::test::WriteBytes(folder + L"\\palette.dat", SettingsFileBytes(palette));
    }
    tarvel::test::TempDir m_dir;
};

} // namespace

// Keys count from 1 to 64 and cells from 0 to 63, so key 10 fills cell 9. Values are hex in the
// order red, green, blue, in either case, so 0000ff is blue. Keys outside the range and keys that
// are not numbers are refused.
TEST(PaletteRules, PaletteLines)
{
    struct Case {
        const wchar_t* key;
        const wchar_t* value;
        bool taken;
        int cell;
        COLORREF color;
    } cases[] = {
        {L"1", L"FF0000", true, 0, RGB(255, 0, 0)},
        {L"64", L"0000ff", true, 63, RGB(0, 0, 255)},
        {L"10", L"123456", true, 9, RGB(0x12, 0x34, 0x56)},
        {L"0", L"FF0000", false, 0, 0},
        {L"65", L"FF0000", false, 0, 0},
        {L"Name", L"Sunset", false, 0, 0},
        {L"", L"FF0000", false, 0, 0},
    };
    for (const Case& c : cases) {
        int cell = -1;
        COLORREF color = 1;
        EXPECT_EQ(c.taken, ParsePaletteEntry(c.key, c.value, &cell, &color)) << c.key;
        if (c.taken) {
            EXPECT_EQ(c.cell, cell) << c.key;
            EXPECT_EQ(c.color, color) << c.key;
        }
    }
    CPaletteDialog state;
    state.LoadBuiltIn();
    EXPECT_TRUE(ParsePaletteLine(L"1", L"0000FF", &state));
    // ParsePaletteLine returns true even for key 65, which ParsePaletteEntry refuses, so its
    // result does not tell whether a cell was set.
    EXPECT_TRUE(ParsePaletteLine(L"65", L"0000FF", &state));
    EXPECT_EQ(RGB(0, 0, 255), state.cells[0].color);
    EXPECT_EQ(BuiltInPaletteColor(1), state.cells[1].color);
}

// Later tests build on these positions, above all on red being cell 11, the fourth cell of the
// second row.
TEST(PaletteRules, BuiltInColours)
{
    EXPECT_EQ(RGB(0, 0, 0), BuiltInPaletteColor(0));
    EXPECT_EQ(RGB(255, 255, 255), BuiltInPaletteColor(7));
    EXPECT_EQ(kRed, BuiltInPaletteColor(11));
    EXPECT_EQ(RGB(0xFF, 0x80, 0x00), BuiltInPaletteColor(51));
    EXPECT_EQ(RGB(0xFF, 0xFF, 0xCC), BuiltInPaletteColor(63));
}

// A row has 8 cells, so Up and Down move by 8: 11 goes to 3 and 52 to 60. Up in the first row and
// Down in the last stay put. Left stops at 0, but Right wraps from 63 to 0.
TEST(PaletteRules, KeysMoveTheSelection)
{
    struct Case {
        int from;
        UINT key;
        int to;
    } cases[] = {
        {0, VK_LEFT, 0}, {5, VK_LEFT, 4}, {63, VK_RIGHT, 0}, {62, VK_RIGHT, 63},
        {3, VK_UP, 3},   {11, VK_UP, 3},  {60, VK_DOWN, 60}, {52, VK_DOWN, 60},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.to, MovePaletteSelection(c.from, c.key)) << c.from << " " << c.key;
}

TEST(PaletteRules, CellsFillTheGridInRows)
{
    RECT cells[kPaletteCells];
    ComputePaletteCells(232, 230, 96, 96, cells);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            const RECT& cell = cells[r * 8 + c];
            EXPECT_GE(cell.left, 0);
            EXPECT_LT(cell.right, 232);
            EXPECT_LT(cell.bottom, 230);
            EXPECT_GT(cell.right, cell.left);
            if (c > 0) {
                // The strict comparison demands a gap between neighbours, as cells that merely
                // touch would have equal edges.
                EXPECT_GT(cell.left, cells[r * 8 + c - 1].right);
            }
            if (r > 0) {
                EXPECT_GT(cell.top, cells[(r - 1) * 8 + c].bottom);
            }
        }
    EXPECT_EQ(5, cells[0].top);
    // Cell 9 is the second cell of the second row, so a hit test that swapped rows and columns
    // would still pass here, but one that lost the row would give 1.
    POINT inside = {(cells[9].left + cells[9].right) / 2, (cells[9].top + cells[9].bottom) / 2};
    EXPECT_EQ(9, PaletteHitTest(cells, inside));
    // A point in the gap between two cells belongs to neither and gives -1.
    EXPECT_EQ(-1, PaletteHitTest(cells, {cells[0].right + 1, cells[0].top}));

    // The grid keeps 4 pixels at each side, which leaves 236 - 4 = 232, the width used above. It
    // starts 2 below the 24 pixel header and ends at 268 - 4 - 20 = 244. The 120 wide button is
    // centred at (240 - 120) / 2 = 60, with its top at 246.
    PaletteLayout layout = ComputePaletteLayout({0, 0, 240, 268}, 24, {120, 20}, 96, 96);
    EXPECT_EQ(4, layout.grid.left);
    EXPECT_EQ(236, layout.grid.right);
    EXPECT_EQ(26, layout.grid.top);
    EXPECT_EQ(268 - 4 - 20, layout.grid.bottom);
    EXPECT_EQ(60, layout.button.left);
    EXPECT_EQ(layout.grid.bottom + 2, layout.button.top);
}

// No driver is queued, so the call has to return by itself without opening a window.
TEST_F(PaletteFolders, NoRequestRunsNothing)
{
    EXPECT_EQ(0, RunPaletteDialog(nullptr));
}

TEST_F(PaletteFolders, OpensOnTheColourAndReturnsIt)
{
    PaletteRequest request = Request(kRed);
    DialogDriver driver;
    int selected = -1;
    driver.Idle().Check([&](HWND) { selected = GetPaletteState().selected; });
    driver.Command(kCmdDialogOk);
    EXPECT_EQ(1, RunPaletteDialog(&request));
    EXPECT_EQ(11, selected);
    EXPECT_EQ(kRed, request.chosen);
}

// From cell 63, Right wraps to 0, Down goes to 8 and Right to 9, which Enter confirms.
TEST_F(PaletteFolders, KeysPickAndWrap)
{
    PaletteRequest request = Request(BuiltInPaletteColor(63));
    DialogDriver driver;
    driver.Idle().Key(VK_RIGHT).Key(VK_DOWN).Key(VK_RIGHT).Idle().Key(VK_RETURN);
    EXPECT_EQ(1, RunPaletteDialog(&request));
    EXPECT_EQ(BuiltInPaletteColor(9), request.chosen);
}

// A colour found in no cell leaves the selection on cell 0, which is black. OK still returns the
// colour passed in, so it is the current colour that is returned and not the one in the selected
// cell.
TEST_F(PaletteFolders, AColourOutsideThePaletteStaysCurrent)
{
    PaletteRequest request = Request(RGB(1, 2, 3));
    DialogDriver driver;
    int selected = -1;
    driver.Idle().Check([&](HWND) { selected = GetPaletteState().selected; });
    driver.Command(kCmdDialogOk);
    EXPECT_EQ(1, RunPaletteDialog(&request));
    EXPECT_EQ(0, selected);
    EXPECT_EQ(RGB(1, 2, 3), request.chosen);
}

TEST_F(PaletteFolders, CancelAndBackReturnZero)
{
    for (bool back : {false, true}) {
        PaletteRequest request = Request(kRed);
        // A marker value that shows whether a cancelled run writes to the request. The Right key
        // moves the selection first, so there is a change to drop.
        request.chosen = 77;
        DialogDriver driver;
        driver.Idle().Key(VK_RIGHT);
        if (back)
            driver.BackKey();
        else
            driver.Command(kCmdDialogCancel);
        EXPECT_EQ(0, RunPaletteDialog(&request)) << back;
        EXPECT_EQ(77u, request.chosen) << back;
    }
}

TEST_F(PaletteFolders, ATapChoosesTheCell)
{
    PaletteRequest request = Request(kRed);
    DialogDriver driver;
    driver.Idle().Then([](HWND dialog) {
        UpdateWindow(GridOf(dialog));
        // The cell rectangles mean nothing before the grid has been laid out. UpdateWindow above
        // forces the paint, and the step returns false without posting while laidOut is still
        // unset.
        if (!GetPaletteState().laidOut)
            return false;
        const RECT& cell = GetPaletteState().cells[20].rect;
        // The press alone chooses the cell and closes the dialog, so the script queues neither a
        // button-up nor an OK.
        PostMessageW(GridOf(dialog), WM_LBUTTONDOWN, MK_LBUTTON,
                     MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
        return true;
    });
    EXPECT_EQ(1, RunPaletteDialog(&request));
    EXPECT_EQ(BuiltInPaletteColor(20), request.chosen);
}

TEST_F(PaletteFolders, ThemePalettesFromTheMenu)
{
    // Sunset sets only the first two cells, and its line for key 65 is ignored. Plain has no
    // palette file but still has to be listed.
    AddTheme(L"Sunset", L"1=0000FF\r\n2=00FF00\r\n65=FFFFFF\r\n");
    AddTheme(L"Plain", nullptr);
    PaletteRequest request = Request(kRed);
    DialogDriver driver;
    int sunset = -1;
    std::set<std::wstring> names;
    driver.Idle().Check([&](HWND) {
        CPaletteDialog& state = GetPaletteState();
        for (int i = 0; i < state.themes.GetCount(); ++i) {
            names.insert(state.themes.GetName(i));
            if (std::wstring(state.themes.GetName(i)) == L"Sunset")
                sunset = i;
        }
    });
    driver.Then([&](HWND dialog) {
        // The command is built inside the step because the index of the theme is known only once
        // the dialog is open. Passing it to driver.Command would have used the -1 that sunset
        // holds while the script is being queued.
        PostMessageW(dialog, WM_COMMAND, kCmdPaletteFirstTheme + sunset, 0);
        return true;
    });
    driver.Idle().Command(kCmdDialogOk);
    EXPECT_EQ(1, RunPaletteDialog(&request));
    EXPECT_EQ((std::set<std::wstring>{L"Plain", L"Sunset"}), names);
    // Red was cell 11, but the result is blue, the theme's cell 0: switching palettes moves the
    // selection to the first cell and makes its colour current.
    EXPECT_EQ(RGB(0, 0, 255), request.chosen);
    EXPECT_STREQ(L"Sunset", GetOptions()->App.Palette.GetText());

    // The next run starts from the theme's palette; the built-in one comes
    // back from the menu.
    PaletteRequest again = Request(RGB(0, 255, 0));
    DialogDriver second;
    int selected = -1;
    // Green is found at cell 1 only if the saved theme was loaded on opening. The built-in command
    // then selects cell 0, black, and clears the saved name.
    second.Idle().Check([&](HWND) { selected = GetPaletteState().selected; });
    second.Command(kCmdPaletteBuiltIn).Idle().Command(kCmdDialogOk);
    EXPECT_EQ(1, RunPaletteDialog(&again));
    EXPECT_EQ(1, selected);
    EXPECT_EQ(RGB(0, 0, 0), again.chosen);
    EXPECT_STREQ(L"", GetOptions()->App.Palette.GetText());
}

TEST_F(PaletteFolders, AboutPalettesShowsAMessage)
{
    MessageBoxAnswer box(IDOK);
    PaletteRequest request = Request(kRed);
    DialogDriver driver;
    driver.Idle().Command(kCmdPaletteAbout).Idle().Command(kCmdDialogCancel);
    EXPECT_EQ(0, RunPaletteDialog(&request));
    ASSERT_EQ(1, box.Count());
    EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION), box.flags.at(0) & MB_ICONMASK);
}

namespace {

CColorScheme* DefinedScheme()
{
    // The scheme is shared and not owned by the caller. Its colours are defined only while it is
    // empty, so calling this from several tests does not define them twice.
    CColorScheme* scheme = GetColorScheme();
    if (scheme->Count() == 0)
        scheme->DefineColors(GetModuleHandleW(nullptr), L"Tarvel", L"2.1");
    return scheme;
}

} // namespace

TEST_F(PaletteFolders, ColourSettingsListEveryColourAndEditOne)
{
    CColorScheme* scheme = DefinedScheme();
    ASSERT_EQ(CColorScheme::kColorCount, scheme->Count());
    scheme->Revert(0);
    auto* first = dynamic_cast<ColorSetting*>(scheme->GetItem(0));
    ASSERT_NE(nullptr, first);
    COLORREF before = first->GetValue();

    CColorSettingsDialog dialog;
    DialogDriver driver;
    int rows = 0;
    driver.Idle().Check([&](HWND d) { rows = ListCount(GetDlgItem(d, 2000)); });
    // Enter opens the palette for row 0 as a nested dialog. The built-in command puts the
    // selection on cell 0 whatever colour the row had, so the Down that follows reliably gives
    // cell 8.
    driver.Key(VK_RETURN).WaitForNested().Idle().Then([](HWND palette) {
        PostMessageW(palette, WM_COMMAND, kCmdPaletteBuiltIn, 0);
        return true;
    });
    driver.Idle().Key(VK_DOWN).Idle().Command(kCmdDialogOk).Idle(2);
    COLORREF afterPalette = 0;
    // Reads the value between the palette's OK and the row reset, since the reset brings back the
    // colour the setting had before.
    driver.Check([&](HWND) { afterPalette = first->GetValue(); });
    driver.Command(kCmdResetRow).Idle().Command(kCmdDialogOk);
    EXPECT_EQ(0, dialog.Run(nullptr));
    EXPECT_EQ(CColorScheme::kColorCount, rows);
    EXPECT_EQ(BuiltInPaletteColor(8), afterPalette);
    EXPECT_EQ(before, first->GetValue());
}

TEST_F(PaletteFolders, ColourSettingsResetAllAsksFirst)
{
    CColorScheme* scheme = DefinedScheme();
    CategoryTable categories;
    const COptions* options = GetPimOptions();
    CategoryTable* previous = GetPimCategories();
    // Puts a local category table in place for the test, so the colours the dialog passes on can
    // be read from it.
    SetPimEnvironment(options, &categories);
    for (int answer : {IDNO, IDYES}) {
        scheme->Revert(0);
        scheme->ContactEvent.SetValue(RGB(1, 2, 3));
        MessageBoxAnswer box(answer);
        CColorSettingsDialog dialog;
        DialogDriver driver;
        driver.Idle().Command(kCmdResetAll).Idle().Command(kCmdDialogOk);
        dialog.Run(nullptr);
        EXPECT_EQ(1, box.Count());
        // Yes restores the default and No keeps the test colour. The category table must agree
        // with the scheme in both cases, so closing the dialog passes the colours on even when the
        // reset was refused.
        COLORREF expected = answer == IDYES ? scheme->ContactEvent.GetDefault() : RGB(1, 2, 3);
        EXPECT_EQ(expected, scheme->ContactEvent.GetValue());
        bool has = false;
        EXPECT_EQ(expected, categories.GetSpecialColor(CategoryTable::kSpecialEvent, 0, &has));
    }
    // The local table dies with this test, so the previous one has to be put back first. The
    // checks in the loop are EXPECT and not ASSERT, so a failed one still gets here.
    SetPimEnvironment(options, previous);
    scheme->Revert(0);
}

TEST_F(PaletteFolders, ColourRowOfAPage)
{
    class ColourPage : public OptionPage {
    public:
        ColorSetting colour;
        int changes = 0;
        ColourPage() { colour.Define(nullptr, false, 1, L"", 0, RGB(255, 0, 0), 0); }
        INT_PTR Show(HWND owner) override
        {
            return DoModal(owner, GetModuleHandleW(nullptr), kDialogTemplateCaptioned, L"Colours",
                           TRUE, 0);
        }
        int AddRows(HWND, WPARAM, LPARAM) override
        {
            AddOptionRow(m_rows, kRowOption, &colour, 1, nullptr, nullptr, FALSE, FALSE);
            FillOptionList(&m_list, m_rows);
            return 1;
        }
        void OnRowChanged(int, DWORD) override { ++changes; }
    } page;
    DialogDriver driver;
    driver.Idle().Key(VK_RIGHT).WaitForNested().Idle().Key(VK_RIGHT).Key(VK_RETURN).Idle(2);
    driver.BackKey();
    EXPECT_EQ(1, page.Show(nullptr));
    // The palette opens on red, cell 11, and Right moves to 12 before Enter. The new colour is
    // stored in the setting without a call to OnRowChanged, so a page cannot rely on that callback
    // for colour rows.
    EXPECT_EQ(BuiltInPaletteColor(12), page.colour.GetValue());
    EXPECT_EQ(0, page.changes);
}

TEST(PaletteRules, CellsAtTwiceTheDpi)
{
    RECT at96[kPaletteCells], at192[kPaletteCells];
    ComputePaletteCells(232, 230, 96, 96, at96);
    ComputePaletteCells(464, 460, 192, 192, at192);
    // Twice the pixels on a screen of twice the DPI: about twice the cells.
    for (int i : {0, 9, 63}) {
        // Allows 2 pixels of difference, since rounding at each DPI keeps the sizes from doubling
        // exactly.
        EXPECT_NEAR(2 * (at96[i].right - at96[i].left), at192[i].right - at192[i].left, 2) << i;
        EXPECT_NEAR(2 * (at96[i].bottom - at96[i].top), at192[i].bottom - at192[i].top, 2) << i;
    }
    // The top margin does not double with the DPI: it is 5 at 96 and 7 at 192.
    EXPECT_EQ(3 + 4, at192[0].top);
    EXPECT_LT(at192[63].right, 464);
    EXPECT_LT(at192[63].bottom, 460);
}
