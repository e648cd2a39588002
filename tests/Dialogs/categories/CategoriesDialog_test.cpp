#include "Dialogs/CCategoriesDialog.h"

#include "tests/Dialogs/categories/CategoriesTestSupport.h"

#include <algorithm>

#include "controls/DlgBar.h"
#include "core/CommaList.h"

namespace tarvel::test {
namespace {

using CategoriesDialogCommands = CategoriesDialogTest;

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
    struct Case {
        const char* name;
        DialogScript::Step end;
        int result;
        const wchar_t* categories;
    } cases[] = {
        {"OK", [](HWND d) { Command(d, kCmdDialogOk); }, 1, L""},
        {"Back", [](HWND d) { BackKey(d); }, 1, L"Work"},
        {"Cancel", [](HWND d) { Command(d, kCmdDialogCancel); }, 0, L"Work"},
    };
    for (const Case& c : cases) {
        CommaList128 checked;
        checked.Parse(L"Work");
        std::wstring title;
        DialogScript script({[&](HWND d) {
                                 title = HeaderTitle(d);
                                 // Work is the second row: unchecked by the Right key.
                                 SelectRow(ListOf(d), 1);
                                 PostKeyDown(ListOf(d), VK_RIGHT);
                             },
                             c.end});
        EXPECT_EQ(c.result, CCategoriesDialog::Show(nullptr, CCategoriesDialog::kChooseItem,
                                                    &table, &checked, L"Lunch"))
            << c.name;
        wchar_t joined[64] = {};
        checked.Join(joined, 64);
        EXPECT_STREQ(c.categories, joined) << c.name;
        EXPECT_EQ(GetResString(4003) + std::wstring(L" (Lunch)"), title) << c.name;
    }
}

TEST_F(CategoriesDialogCommands, DeletingRefusesCategoriesInUse)
{
    SaveWithCategories(L"Work");
    LoadTable();
    ASSERT_GE(table.Add(L"Spare", true), 0);
    ASSERT_TRUE(Contains(StoreCategories(), L"Spare"));

    int rows = 0;
    DialogScript script({
        [&](HWND d) {
            // Rows: the two special entries, Spare, Work.
            SelectRow(ListOf(d), 3);
            Command(d, 12106);
        },
        [&](HWND d) {
            SelectRow(ListOf(d), 2);
            Command(d, 12106);
        },
        [&](HWND d) {
            // The special entries can't be deleted.
            SelectRow(ListOf(d), 0);
            Command(d, 12106);
        },
        [&](HWND d) {
            rows = RowCount(ListOf(d));
            Command(d, kCmdDialogOk);
        },
    });
    EXPECT_EQ(1, CCategoriesDialog::Show(nullptr, CCategoriesDialog::kEdit, &table, nullptr,
                                         nullptr));
    ASSERT_EQ(1u, s_boxes.size());
    EXPECT_EQ(GetResString(4000), s_boxes[0].text);
    EXPECT_EQ(GetResString(724), s_boxes[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_ICONHAND), s_boxes[0].flags);
    EXPECT_TRUE(Contains(StoreCategories(), L"Work"));
    EXPECT_FALSE(Contains(StoreCategories(), L"Spare"));
    EXPECT_EQ(-1, table.IndexOf(L"Spare"));
    EXPECT_EQ(3, rows) << "the deleted category's row is gone, the others stay";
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
    std::vector<DialogScript::Step> steps;
    for (const Case& c : cases) {
        steps.push_back([&, row = c.row](HWND d) {
            SelectRow(ListOf(d), row);
            HMENU menu = CreatePopupMenu();
            for (UINT id : {12106u, 12104u, 12103u, 12101u})
                AppendMenuW(menu, MF_STRING, id, L"x");
            SendMessageW(d, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
            std::vector<bool> on;
            for (UINT id : {12106u, 12104u, 12103u, 12101u})
                on.push_back(!(GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED));
            seen.push_back(on);
            DestroyMenu(menu);
        });
    }
    steps.push_back([](HWND d) { Command(d, kCmdDialogCancel); });
    DialogScript script(steps);
    EXPECT_EQ(0, CCategoriesDialog::Show(nullptr, CCategoriesDialog::kEdit, &table, nullptr,
                                         nullptr));
    ASSERT_EQ(2u, seen.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ((std::vector<bool>{c.deleteOn, c.settingsOn, c.clearColorOn, c.clearIconOn}),
                  seen[i])
            << "row " << c.row;
    }
}

TEST_F(CategoriesDialogCommands, IconsComeFromTheChooserAndColoursClear)
{
    SaveWithCategories(L"Work");
    LoadTable();
    ASSERT_TRUE(WriteBytes(std::wstring(GetApp()->GetFolder(kIconsFolder)) + L"flag.ico",
                           IconFileBytes({16, 32})));
    table.GetEntry(0)->m_color = RGB(10, 20, 30);
    table.GetSpecialEntry(1)->m_color = RGB(1, 2, 3);
    DialogScript script({
        [](HWND d) {
            SelectRow(ListOf(d), 2);
            Command(d, 12100);
        },
        [](HWND chooser) { Command(chooser, kCmdDialogOk); },
        [](HWND d) {
            SelectRow(ListOf(d), 1);
            Command(d, 12100);
        },
        [](HWND chooser) { Command(chooser, kCmdDialogOk); },
        [](HWND d) { Command(d, 12103); },
        [](HWND d) { Command(d, kCmdDialogCancel); },
    });
    EXPECT_EQ(0, CCategoriesDialog::Show(nullptr, CCategoriesDialog::kEdit, &table, nullptr,
                                         nullptr));
    EXPECT_EQ(6u, script.StepsRun());
    int size = 0;
    EXPECT_NE(nullptr, table.GetIcon(0, 16, &size)) << "Work's icon";
    EXPECT_NE(nullptr, table.GetSpecialIcon(1, 16, &size)) << "the contact events' icon";
    EXPECT_EQ(nullptr, table.GetSpecialIcon(0, 16, &size));
    EXPECT_FALSE(table.GetSpecialEntry(1)->HasColor());
    EXPECT_TRUE(table.GetEntry(0)->HasColor());

    // Clearing the icon removes the category's file.
    DialogScript clear({
        [](HWND d) {
            SelectRow(ListOf(d), 2);
            Command(d, 12101);
        },
        [](HWND d) { Command(d, kCmdDialogOk); },
    });
    CCategoriesDialog::Show(nullptr, CCategoriesDialog::kEdit, &table, nullptr, nullptr);
    EXPECT_EQ(nullptr, table.GetIcon(0, 16, &size));
}

TEST_F(CategoriesDialogCommands, PartsOfARowLeadToTheirCommands)
{
    SaveWithCategories(L"Work");
    LoadTable();
    HWND categories = nullptr, menu = nullptr;
    std::vector<HWND> opened;
    auto activate = [&](int part) {
        return [&, part](HWND d) {
            categories = d;
            SelectRow(ListOf(d), 2);
            PostMessageW(d, WM_LIST_ROW_ACTIVATED, part, 2);
        };
    };
    auto cancelNested = [&](HWND d) {
        opened.push_back(d);
        BackKey(d);
    };
    DialogScript script({
        activate(CCategoryList::kPartName),
        [&](HWND) {
            menu = FindWindowW(L"#32768", nullptr);
            EndMenu();
        },
        activate(CCategoryList::kPartIcon),
        cancelNested,
        activate(CCategoryList::kPartTimeWindow),
        cancelNested,
        [](HWND d) { Command(d, kCmdDialogOk); },
    });
    EXPECT_EQ(1, CCategoriesDialog::Show(nullptr, CCategoriesDialog::kEdit, &table, nullptr,
                                         nullptr));
    EXPECT_EQ(7u, script.StepsRun());
    EXPECT_NE(nullptr, menu) << "the name opens the row's menu";
    ASSERT_EQ(2u, opened.size());
    for (HWND nested : opened)
        EXPECT_NE(categories, nested) << "the icon chooser, then the time windows";
}

TEST_F(CategoriesDialogCommands, RefusesUnknownModesAndMissingTables)
{
    LoadTable();
    EXPECT_EQ(0, CCategoriesDialog::Show(nullptr, 3, &table, nullptr, nullptr));
    EXPECT_EQ(0, CCategoriesDialog::Show(nullptr, -1, &table, nullptr, nullptr));
    EXPECT_EQ(0, CCategoriesDialog::Show(nullptr, 0, nullptr, nullptr, nullptr));
}

} // namespace
} // namespace tarvel::test
