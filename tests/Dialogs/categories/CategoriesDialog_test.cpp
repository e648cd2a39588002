/*
 * Drives the categories dialog with scripted commands and keys, then checks the result of Show,
 * the category table, the store's categories and the message boxes. A test saves categories, loads
 * the table and creates a DialogDriver before Show, which returns only when the dialog has ended.
 * The actions run one after another, in nested dialogs too, so their order has to match the
 * windows that open. In kEdit mode rows 0 and 1 are the special entries and table entry 0 is row
 * 2; in the two choosing modes entry 0 is row 0.
 */
#include "Dialogs/categories/CCategoriesDialog.h"

#include "tests/Dialogs/categories/CategoriesTestSupport.h"

#include <algorithm>

#include "Dialogs/DialogIds.h"
#include "Dialogs/categories/CategoryIds.h"
#include "controls/DlgBar.h"
#include "core/CommaList.h"

namespace tarvel::test {
namespace {

using CategoriesDialogCommands = CategoriesDialogTest;

// Returns an empty text when the bar, its data or its title is missing, so a test comparing titles
// fails instead of crashing.
std::wstring HeaderTitle(HWND dialog)
{
    HWND bar = FindWindowExW(dialog, nullptr, kDlgBarClassName, nullptr);
    const DlgBarData* data = bar ? GetDlgBarData(bar) : nullptr;
    return data && data->title ? data->title : L"";
}

bool Contains(const std::vector<std::wstring>& names, const wchar_t* name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(CategoriesDialogCommands, ChosenChecksReturnOnlyWithOk)
{
    SaveWithCategories(L"Home, Work");
    LoadTable();
    // Back returns 1 like OK but keeps Work checked, so only the list tells the two apart.
    struct Case {
        const char* name;
        DialogDriver::Action end;
        int result;
        const wchar_t* categories;
    } cases[] = {
        {"OK", [](HWND d) { PostCommand(d, kCmdDialogOk); }, 1, L""},
        {"Back", [](HWND d) { BackKey(d); }, 1, L"Work"},
        {"Cancel", [](HWND d) { PostCommand(d, kCmdDialogCancel); }, 0, L"Work"},
    };
    for (const Case& c : cases) {
        // The three cases share the table, but each parses a fresh list, since OK empties it.
        CommaList128 checked;
        checked.Parse(L"Work");
        std::wstring title;
        DialogDriver script(DialogDriver::Actions({[&](HWND d) {
                                                       // Read here because the bar is gone once Show
                                                       // returns.
                                                       title = HeaderTitle(d);
                                                       // Work is the second row: unchecked by the
                                                       // Right key.
                                                       SelectRow(ListOf(d), 1);
                                                       PostKeyDown(ListOf(d), VK_RIGHT);
                                                   },
                                                   c.end}));
        EXPECT_EQ(c.result, CCategoriesDialog::Show(nullptr, CCategoriesDialog::kChooseItem, &table,
                                                    &checked, L"Lunch"))
            << c.name;
        wchar_t joined[64] = {};
        checked.Join(joined, 64);
        EXPECT_STREQ(c.categories, joined) << c.name;
        EXPECT_EQ(GetResString(4003) + std::wstring(L" (Lunch)"), title) << c.name;
    }
}

TEST_F(CategoriesDialogCommands, TheActionKeyTogglesTheSelectedCategory)
{
    SaveWithCategories(L"Home, Work");
    LoadTable();
    CommaList128 checked;
    checked.Parse(L"Work");
    // Home starts unchecked and Work checked, so one press on each shows both directions and
    // leaves Home alone.
    DialogDriver script(DialogDriver::Actions({
        [](HWND d) {
            SelectRow(ListOf(d), 0);
            PostKeyDown(ListOf(d), VK_RETURN);
        },
        [](HWND d) {
            SelectRow(ListOf(d), 1);
            PostKeyDown(ListOf(d), VK_RETURN);
        },
        [](HWND d) { PostCommand(d, kCmdDialogOk); },
    }));
    EXPECT_EQ(1, CCategoriesDialog::Show(nullptr, CCategoriesDialog::kChooseItem, &table, &checked,
                                         L"Lunch"));
    wchar_t joined[64] = {};
    checked.Join(joined, 64);
    EXPECT_STREQ(L"Home", joined);
}

TEST_F(CategoriesDialogCommands, DeletingRefusesCategoriesInUse)
{
    SaveWithCategories(L"Work");
    LoadTable();
    // Spare belongs to no item, so it can be deleted. The check below makes sure that it was in
    // the store before.
    ASSERT_GE(table.Add(L"Spare", true), 0);
    ASSERT_TRUE(Contains(StoreCategories(), L"Spare"));

    int rows = 0;
    DialogDriver script(DialogDriver::Actions({
        [&](HWND d) {
            // Rows: the two special entries, Spare, Work.
            SelectRow(ListOf(d), 3);
            // Work is tried first, while it is still in row 3; deleting Spare moves it up to row
            // 2.
            PostCommand(d, 12106);
        },
        [&](HWND d) {
            SelectRow(ListOf(d), 2);
            PostCommand(d, 12106);
        },
        [&](HWND d) {
            // The special entries can't be deleted.
            SelectRow(ListOf(d), 0);
            PostCommand(d, 12106);
        },
        [&](HWND d) {
            rows = ListCount(ListOf(d));
            PostCommand(d, kCmdDialogOk);
        },
    }));
    EXPECT_EQ(1,
              CCategoriesDialog::Show(nullptr, CCategoriesDialog::kEdit, &table, nullptr, nullptr));
    // One box for three tries: Work is refused with a message, Spare goes without one and the
    // special entry is passed over in silence.
    ASSERT_EQ(1u, s_boxes.size());
    EXPECT_EQ(GetResString(4000), s_boxes[0].text);
    EXPECT_EQ(GetResString(724), s_boxes[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_ICONHAND), s_boxes[0].flags);
    EXPECT_TRUE(Contains(StoreCategories(), L"Work"));
    EXPECT_FALSE(Contains(StoreCategories(), L"Spare"));
    EXPECT_EQ(-1, table.IndexOf(L"Spare"));
    EXPECT_EQ(3, rows) << "the deleted category's row is gone, the others stay";
}

// Moving down leaves one row highlighted, the one the commands act on.
TEST_F(CategoriesDialogCommands, MovingDownSelectsOneRow)
{
    SaveWithCategories(L"Work, Home");
    LoadTable();
    std::vector<std::vector<int>> selected;
    std::vector<int> focused;
    // Collects each selected row, not just the first, so a highlight left behind on the old row
    // shows up as a second number.
    auto look = [&](HWND d) {
        HWND list = ListOf(d);
        std::vector<int> rows;
        for (int row = 0; row < ListCount(list); ++row)
            if (SendMessageW(list, LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED)
                rows.push_back(row);
        selected.push_back(rows);
        focused.push_back(static_cast<int>(SendMessageW(
            list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_FOCUSED, 0))));
    };
    // A posted key is handled only after its action has returned, so the effect is looked at in
    // the next action.
    DialogDriver script(DialogDriver::Actions({
        [&](HWND d) { PostKeyDown(ListOf(d), VK_DOWN); },
        [&](HWND d) {
            look(d);
            PostKeyDown(ListOf(d), VK_DOWN);
        },
        [&](HWND d) {
            look(d);
            PostCommand(d, kCmdDialogOk);
        },
    }));
    CCategoriesDialog::Show(nullptr, CCategoriesDialog::kEdit, &table, nullptr, nullptr);
    ASSERT_EQ(2u, selected.size());
    for (size_t i = 0; i < selected.size(); ++i) {
        EXPECT_EQ(std::vector<int>{focused[i]}, selected[i]) << i;
        // The dialog opens on row 0, so the first Down gives 1 and the second 2.
        EXPECT_EQ(static_cast<int>(i) + 1, focused[i]);
    }
}

TEST_F(CategoriesDialogCommands, MenuGreysWhatTheSelectedRowCannotDo)
{
    SaveWithCategories(L"Work");
    LoadTable();
    table.GetEntry(0)->m_color = RGB(10, 20, 30);
    struct Case {
        int row;
        bool deleteOn, settingsOn, clearColorOn, clearIconOn;
    } cases[] = {
        {0, false, false, false, false}, // a special entry without colour or icon
        {2, true, true, true, false},    // Work: a colour, no icon file
    };
    std::vector<std::vector<bool>> seen;
    std::vector<DialogDriver::Action> steps;
    for (const Case& c : cases) {
        // The row is copied into the step, because the steps run later, inside Show.
        steps.push_back([&, row = c.row](HWND d) {
            SelectRow(ListOf(d), row);
            // The menu belongs to the test and holds just the four commands in question, in the
            // order of the case's flags.
            HMENU menu = CreatePopupMenu();
            for (UINT id : {12106u, 12104u, 12103u, 12101u})
                AppendMenuW(menu, MF_STRING, id, L"x");
            // Sending waits until the dialog has handled the message, so the grey states can be
            // read right after it.
            SendMessageW(d, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
            std::vector<bool> on;
            for (UINT id : {12106u, 12104u, 12103u, 12101u})
                on.push_back(!(GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED));
            seen.push_back(on);
            DestroyMenu(menu);
        });
    }
    steps.push_back([](HWND d) { PostCommand(d, kCmdDialogCancel); });
    DialogDriver script(DialogDriver::Actions(steps));
    EXPECT_EQ(0,
              CCategoriesDialog::Show(nullptr, CCategoriesDialog::kEdit, &table, nullptr, nullptr));
    ASSERT_EQ(2u, seen.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ((std::vector<bool>{c.deleteOn, c.settingsOn, c.clearColorOn, c.clearIconOn}),
                  seen[i])
            << "row " << c.row;
    }
}

// The command of the item the open soft-key menu highlights; 0 for none.
UINT HighlightedCommand()
{
    // #32768 is the window class of pop-up menus, and such a window hands out its menu through
    // MN_GETHMENU. The items are searched by position because the id is what is wanted.
    HWND window = FindWindowW(L"#32768", nullptr);
    auto menu = window ? reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0)) : nullptr;
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
        if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE)
            return GetMenuItemID(menu, i);
    }
    return 0;
}

// On a special entry Delete, Clear Icon, Clear Colour and Settings are grey:
// Down goes New, Set Icon, Set Colour and round to New.
TEST_F(CategoriesDialogCommands, MenuKeysPassGreyedItems)
{
    SaveWithCategories(L"Work");
    LoadTable();
    std::vector<UINT> highlighted;
    DialogDriver driver;
    // The arrows are meant for the menu, so the script first asks for a visible menu window.
    driver.Idle().Key(VK_F2).Then([](HWND) {
        HWND window = FindWindowW(L"#32768", nullptr);
        return window && IsWindowVisible(window);
    });
    // Four presses for three enabled items: the last one shows the wrap to New.
    for (int step = 0; step < 4; ++step)
        driver.Key(VK_DOWN).Check([&](HWND) { highlighted.push_back(HighlightedCommand()); });
    // An open menu runs its own message loop, so it is closed before the cancel command goes to
    // the dialog.
    driver.Check([](HWND) { EndMenu(); }).Idle(2).Command(kCmdDialogCancel);
    CCategoriesDialog::Show(nullptr, CCategoriesDialog::kEdit, &table, nullptr, nullptr);
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ((std::vector<UINT>{IDM_CAT_NEW, IDM_CAT_SET_ICON, IDM_SET_COLOR, IDM_CAT_NEW}),
              highlighted);
}

TEST_F(CategoriesDialogCommands, IconsComeFromTheChooserAndColoursClear)
{
    SaveWithCategories(L"Work");
    LoadTable();
    // The chooser needs a file to offer, so flag.ico with sizes 16 and 32 is put in the icons
    // folder before the dialog opens.
    ASSERT_TRUE(WriteBytes(std::wstring(GetApp()->GetFolder(kIconsFolder)) + L"flag.ico",
                           IconFileBytes({16, 32})));
    table.GetEntry(0)->m_color = RGB(10, 20, 30);
    // Special entry 1 is row 1. It is still selected when 12103 arrives, so its colour goes while
    // Work's stays.
    table.GetSpecialEntry(1)->m_color = RGB(1, 2, 3);
    DialogDriver script(DialogDriver::Actions({
        [](HWND d) {
            SelectRow(ListOf(d), 2);
            PostCommand(d, 12100);
        },
        [](HWND chooser) { PostCommand(chooser, kCmdDialogOk); },
        [](HWND d) {
            SelectRow(ListOf(d), 1);
            PostCommand(d, 12100);
        },
        [](HWND chooser) { PostCommand(chooser, kCmdDialogOk); },
        [](HWND d) { PostCommand(d, 12103); },
        [](HWND d) { PostCommand(d, kCmdDialogCancel); },
    }));
    EXPECT_EQ(0,
              CCategoriesDialog::Show(nullptr, CCategoriesDialog::kEdit, &table, nullptr, nullptr));
    EXPECT_EQ(6u, script.StepsRun());
    int size = 0;
    // The dialog ended with Cancel and 0, yet the icons and the cleared colour stay: Cancel
    // doesn't undo these commands.
    EXPECT_NE(nullptr, table.GetIcon(0, 16, &size)) << "Work's icon";
    EXPECT_NE(nullptr, table.GetSpecialIcon(1, 16, &size)) << "the contact events' icon";
    EXPECT_EQ(nullptr, table.GetSpecialIcon(0, 16, &size));
    EXPECT_FALSE(table.GetSpecialEntry(1)->HasColor());
    EXPECT_TRUE(table.GetEntry(0)->HasColor());

    // Clearing the icon removes the category's file.
    DialogDriver clear(DialogDriver::Actions({
        [](HWND d) {
            SelectRow(ListOf(d), 2);
            PostCommand(d, 12101);
        },
        [](HWND d) { PostCommand(d, kCmdDialogOk); },
    }));
    CCategoriesDialog::Show(nullptr, CCategoriesDialog::kEdit, &table, nullptr, nullptr);
    EXPECT_EQ(nullptr, table.GetIcon(0, 16, &size));
}

// The items of each pop-up menu that opens on this thread.
class MenuWatch {
public:
    MenuWatch()
    {
        // The hook procedure gets no object, so the menus are static. The list starts empty for
        // each watch, and only one watch can be in use at a time.
        s_menus.clear();
        m_hook = SetWindowsHookExW(WH_CALLWNDPROC, Hook, nullptr, GetCurrentThreadId());
    }
    ~MenuWatch() { UnhookWindowsHookEx(m_hook); }
    MenuWatch(const MenuWatch&) = delete;
    MenuWatch& operator=(const MenuWatch&) = delete;

    static inline std::vector<std::vector<UINT>> s_menus;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        // The hook runs before the window's own procedure, so the ids are those the menu has
        // before the dialog handles the message. An item that opens a submenu has the id -1.
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && message->message == WM_INITMENUPOPUP) {
            HMENU menu = reinterpret_cast<HMENU>(message->wParam);
            std::vector<UINT> ids;
            for (int i = 0; i < GetMenuItemCount(menu); ++i)
                ids.push_back(GetMenuItemID(menu, i));
            s_menus.push_back(ids);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    HHOOK m_hook = nullptr;
};

TEST_F(CategoriesDialogCommands, PartsOfARowLeadToTheirCommands)
{
    SaveWithCategories(L"Work");
    LoadTable();
    HWND categories = nullptr;
    std::vector<HWND> opened;
    // Makes an action for a part. The part is copied, as the parameter is gone by the time the
    // action runs, while categories is captured by reference to report the dialog's window.
    auto activate = [&](int part) {
        return [&, part](HWND d) {
            categories = d;
            SelectRow(ListOf(d), 2);
            // Posted, so that this action returns before the menu or nested dialog starts its own
            // loop and the next step can run there.
            PostMessageW(d, WM_LIST_ROW_ACTIVATED, part, 2);
        };
    };
    auto cancelNested = [&](HWND d) {
        opened.push_back(d);
        BackKey(d);
    };
    // The hook has to be in place before Show opens the first menu.
    MenuWatch watch;
    DialogDriver script(DialogDriver::Actions({
        activate(CCategoryList::kPartName),
        [](HWND) { EndMenu(); },
        activate(CCategoryList::kPartIcon),
        cancelNested,
        activate(CCategoryList::kPartTimeWindow),
        cancelNested,
        [](HWND d) { PostCommand(d, kCmdDialogOk); },
    }));
    EXPECT_EQ(1,
              CCategoriesDialog::Show(nullptr, CCategoriesDialog::kEdit, &table, nullptr, nullptr));
    EXPECT_EQ(7u, script.StepsRun());
    ASSERT_FALSE(MenuWatch::s_menus.empty()) << "the name opens the row's menu";
    // The row's menu lacks the commands to clear, delete or create that other tests send by id.
    EXPECT_EQ((std::vector<UINT>{12100, 12102, 12104}), MenuWatch::s_menus[0]);
    ASSERT_EQ(2u, opened.size());
    for (HWND nested : opened)
        EXPECT_NE(categories, nested) << "the icon chooser, then the time windows";
}

// Types the name into the name dialog and confirms it.
DialogDriver::Action TypeName(const wchar_t* name)
{
    // Only the pointer is captured, so the text has to outlive the script, as the literals passed
    // here do.
    return [name](HWND dialog) {
        HWND edit = FindWindowExW(dialog, nullptr, L"CAPEDIT", nullptr);
        SetWindowTextW(edit, name);
        PostCommand(dialog, kCmdDialogOk);
    };
}

TEST_F(CategoriesDialogCommands, NewCategoriesAreAddedCheckedAndStored)
{
    SaveWithCategories(L"Work");
    LoadTable();
    CommaList128 checked;
    int rows = 0, selected = -1;
    // Travel is typed with spaces around it and stored without them. The second name differs from
    // Work only in case, so it adds no row and leaves the selection on Travel.
    DialogDriver script(DialogDriver::Actions({
        [](HWND d) { PostCommand(d, 12105); },
        TypeName(L"  Travel "),
        [](HWND d) { PostCommand(d, 12105); },
        TypeName(L"work"), // the table has it already
        [&](HWND d) {
            rows = ListCount(ListOf(d));
            selected = static_cast<int>(
                SendMessageW(ListOf(d), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
            PostCommand(d, kCmdDialogOk);
        },
    }));
    EXPECT_EQ(1, CCategoriesDialog::Show(nullptr, CCategoriesDialog::kChooseItem, &table, &checked,
                                         nullptr));
    EXPECT_EQ(2, rows);
    EXPECT_EQ(1, selected) << "the new category's row, the last";
    // Travel is checked for being new; typing the name of Work didn't check Work.
    ASSERT_EQ(1, checked.GetCount());
    EXPECT_STREQ(L"Travel", checked.GetItem(0));
    EXPECT_TRUE(Contains(StoreCategories(), L"Travel"));
    EXPECT_EQ(2, table.GetCount());
}

TEST_F(CategoriesDialogCommands, AFullTableTakesNoNewCategory)
{
    LoadTable();
    // Adds until the capacity is reached, however many entries LoadTable found.
    for (int i = 0; table.GetCount() < table.GetCapacity(); ++i)
        ASSERT_GE(table.Add((L"Category " + std::to_wstring(i)).c_str(), false), 0);
    const int full = table.GetCount();
    int rows = 0;
    // The name dialog opens even though the table is full, so the script needs a step for it; the
    // name is then dropped.
    DialogDriver script(DialogDriver::Actions({
        [](HWND d) { PostCommand(d, 12105); },
        TypeName(L"One more"),
        [&](HWND d) {
            rows = ListCount(ListOf(d));
            PostCommand(d, kCmdDialogCancel);
        },
    }));
    EXPECT_EQ(0,
              CCategoriesDialog::Show(nullptr, CCategoriesDialog::kEdit, &table, nullptr, nullptr));
    EXPECT_EQ(full + 2, rows);
    EXPECT_EQ(full, table.GetCount());
    EXPECT_FALSE(Contains(StoreCategories(), L"One more"));
}

TEST_F(CategoriesDialogCommands, ThePaletteSetsTheColour)
{
    SaveWithCategories(L"Home, Work");
    LoadTable();
    // Work comes first and is cancelled, then Home is confirmed, so the colour has to land on the
    // one row whose palette ended with OK.
    DialogDriver script(DialogDriver::Actions({
        [](HWND d) {
            SelectRow(ListOf(d), 1);
            PostCommand(d, 12102);
        },
        [](HWND palette) { PostCommand(palette, kCmdDialogCancel); },
        [](HWND d) {
            SelectRow(ListOf(d), 0);
            PostCommand(d, 12102);
        },
        [](HWND palette) { PostCommand(palette, kCmdDialogOk); },
        [](HWND d) { PostCommand(d, kCmdDialogOk); },
    }));
    CCategoriesDialog::Show(nullptr, CCategoriesDialog::kChooseFilter, &table, nullptr, nullptr);
    EXPECT_EQ(5u, script.StepsRun());
    EXPECT_TRUE(table.GetEntry(0)->HasColor()) << "Home, chosen";
    EXPECT_FALSE(table.GetEntry(1)->HasColor()) << "Work, cancelled";
}

TEST_F(CategoriesDialogCommands, TypedKeysJumpToCategories)
{
    // Names on keys of their own, with or without the keypad's letter groups.
    SaveWithCategories(L"Garden, Pool, Work");
    LoadTable();
    std::vector<int> selected;
    auto selection = [&](HWND d) {
        selected.push_back(static_cast<int>(
            SendMessageW(ListOf(d), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)));
    };
    // With the special entries in rows 0 and 1, Garden, Pool and Work are in rows 2, 3 and 4.
    DialogDriver script(DialogDriver::Actions({
        [](HWND d) { PostKeyDown(ListOf(d), 'W'); },
        selection,
        [](HWND d) {
            // A keypad that reports letters on release: A pressed, P released.
            GetOptions()->App.RevKey.SetValue(1);
            PostKeyDown(ListOf(d), 'A');
            // The last value describes a plain key release: repeat count 1 with the previous-state
            // and transition bits set. The jump follows the released P, not the pressed A.
            PostMessageW(ListOf(d), WM_KEYUP, 'P', 0xC0000001);
        },
        selection,
        [](HWND d) { PostCommand(d, kCmdDialogOk); },
    }));
    CCategoriesDialog::Show(nullptr, CCategoriesDialog::kEdit, &table, nullptr, nullptr);
    // The options outlive the dialog, so the switch is put back for the tests that follow.
    GetOptions()->App.RevKey.SetValue(0);
    EXPECT_EQ((std::vector<int>{4, 3}), selected) << "Work, then Pool";
}

TEST_F(CategoriesDialogCommands, RefusesUnknownModesAndMissingTables)
{
    // No driver is set up: each call has to return 0 without opening a dialog that would wait for
    // input.
    LoadTable();
    EXPECT_EQ(0, CCategoriesDialog::Show(nullptr, 3, &table, nullptr, nullptr));
    EXPECT_EQ(0, CCategoriesDialog::Show(nullptr, -1, &table, nullptr, nullptr));
    EXPECT_EQ(0, CCategoriesDialog::Show(nullptr, 0, nullptr, nullptr, nullptr));
}

} // namespace
} // namespace tarvel::test
