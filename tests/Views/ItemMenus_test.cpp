/*
 * Builds real popup menus with the menu builders and reads them back to check entries, order and
 * counts. Items turns an HMENU into plain values that compare as a whole, and Names does the same
 * for a CommaList. The collecting test feeds folder data from a global map through a callback,
 * while StoreMenus saves tasks and publishes its connection so that the filter entries come from a
 * store. Add-in host and connection are process-wide pointers, so a test that sets one to an
 * object of its own clears it before that object goes.
 */
#include <gtest/gtest.h>

#include "Views/list/ItemMenus.h"

#include <map>
#include <string>
#include <vector>

#include "core/CommaList.h"
#include "core/LanguageModule.h"
#include "integration/CPimAddIns.h"
#include "pim/PimEnvironment.h"
#include "platform/shellext/ExtensionRegistry.h"
#include "tests/pim/PimTestFixture.h"

using tarvel::test::PimTest;

namespace {

// The defaulted comparison lets one EXPECT_EQ check id, text and check mark of a whole menu.
struct MenuItem {
    UINT id;
    std::wstring text;
    bool checked;
    bool operator==(const MenuItem&) const = default;
};

// Reads by position, since a separator has no id of its own to ask by. It is reported as "-" so
// that it shows up in comparisons; other text is cut at 255 characters by the buffer.
std::vector<MenuItem> Items(HMENU menu)
{
    std::vector<MenuItem> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[256] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
        UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        items.push_back({GetMenuItemID(menu, i), state & MF_SEPARATOR ? L"-" : text,
                         (state & MF_CHECKED) != 0});
    }
    return items;
}

std::vector<std::wstring> Names(const CommaList& list)
{
    std::vector<std::wstring> names;
    for (int i = 0; i < list.GetCount(); ++i)
        names.emplace_back(list.GetItem(i));
    return names;
}

class MenuStrings : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetLanguageModuleHandle(LoadLanguageModule(0x409)); }
};

// Each folder's categories as a test sets them; a folder left out cannot be read.
std::map<int, std::wstring> g_folderCategories;

// Passed as the callback of CollectCategoryFilterNames. It gets no context argument, so the data
// sits in a global that each case fills before the call.
bool ReadTestFolder(int folder, CommaList* categories)
{
    auto found = g_folderCategories.find(folder);
    if (found == g_folderCategories.end())
        return false;
    categories->Parse(found->second.c_str());
    return true;
}

// Duplicates are found without regard to case, and the spelling met first stays. Calendar "Work,
// home" with Tasks "Home, Zeta, apple" gives apple, home, Work, Zeta; without Calendar, the
// spellings "Home" from Tasks and "WORK" from Contacts appear instead.
TEST(CollectCategoryFilterNames, UnitesTheFoldersAskedForOnceEachAndSorted)
{
    struct Case {
        int folders;
        std::map<int, std::wstring> categories;
        std::vector<std::wstring> expected;
    };
    const std::map<int, std::wstring> three = {{kFolderCalendar, L"Work, home"},
                                               {kFolderTasks, L"Home, Zeta, apple"},
                                               {kFolderContacts, L"Family, WORK"}};
    const Case cases[] = {
        {kFilterFolderCalendar, three, {L"home", L"Work"}},
        {kFilterFolderCalendar | kFilterFolderTasks, three, {L"apple", L"home", L"Work", L"Zeta"}},
        {kFilterFolderTasks | kFilterFolderContacts,
         three,
         {L"apple", L"Family", L"Home", L"WORK", L"Zeta"}},
        {7, three, {L"apple", L"Family", L"home", L"Work", L"Zeta"}},
        {0, three, {}},
        // A folder that cannot be read adds nothing; the others still count.
        {7, {{kFolderTasks, L"Errands"}}, {L"Errands"}},
    };
    for (const Case& c : cases) {
        g_folderCategories = c.categories;
        CommaList512 list;
        // An entry left from earlier use must be gone afterwards, even for mask 0, where the list
        // has to end up empty.
        list.Parse(L"Stale");
        EXPECT_EQ(CollectCategoryFilterNames(c.folders, &list, ReadTestFolder),
                  static_cast<int>(c.expected.size()))
            << c.folders;
        EXPECT_EQ(Names(list), c.expected) << c.folders;
    }
    EXPECT_EQ(CollectCategoryFilterNames(7, nullptr, ReadTestFolder), 0);
}

TEST_F(MenuStrings, AppointmentMenuHoldsTheItemCommandsInOrder)
{
    HMENU menu = CreatePopupMenu();
    EXPECT_EQ(AppendAppointmentMenu(menu, 0x40000001), 5);
    const std::vector<MenuItem> expected = {
        {kViewCmdDeleteItem, GetResString(490), false},
        {kViewCmdEditCopy, GetResString(12100), false},
        {kViewCmdBeamItem, GetResString(4700), false},
        {kViewCmdTaskFromAppointment, GetResString(4702), false},
        {kViewCmdItemCategories, GetResString(808), false},
    };
    EXPECT_EQ(Items(menu), expected);
    // Without this, strings that failed to load would be empty on both sides and the comparison
    // above would still pass.
    EXPECT_NE(expected[0].text, L"");
    DestroyMenu(menu);
}

TEST_F(MenuStrings, TaskMenuChecksTheOneImportanceGiven)
{
    for (int importance = 0; importance <= 2; ++importance) {
        HMENU menu = CreatePopupMenu();
        // The nine includes the separator, whose id reads back as 0.
        EXPECT_EQ(AppendTaskMenu(menu, 0xC0000001, importance), 9);
        std::vector<MenuItem> items = Items(menu);
        // Fatal, because the checks below index up to item 8.
        ASSERT_EQ(items.size(), 9u);
        const UINT ids[] = {kViewCmdDeleteItem,       kViewCmdEditTaskCopy,        kViewCmdHighImportance,
                            kViewCmdNormalImportance, kViewCmdLowImportance,       0,
                            kViewCmdBeamItem,         kViewCmdAppointmentFromTask, kViewCmdItemCategories};
        for (size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(items[i].id, ids[i]) << i;
        EXPECT_EQ(items[5].text, L"-");
        EXPECT_EQ(items[2].text, std::wstring(GetResString(712)) + L": " + GetResString(473));
        EXPECT_EQ(items[4].text, std::wstring(GetResString(712)) + L": " + GetResString(475));
        // High is listed first: importance 2 checks item 2, 0 checks item 4.
        for (int level = 0; level <= 2; ++level)
            EXPECT_EQ(items[static_cast<size_t>(4 - level)].checked, level == importance)
                << importance << " " << level;
        DestroyMenu(menu);
    }
}

TEST(ItemMenus, AMissingMenuOrHostAddsNothing)
{
    // With no host set, the contact call further down returns 0 even though its menu handle is
    // valid.
    SetPimAddIns(nullptr);
    EXPECT_EQ(AppendAppointmentMenu(nullptr, 0x40000001), 0);
    EXPECT_EQ(AppendTaskMenu(nullptr, 0xC0000001, 1), 0);
    EXPECT_EQ(AppendContactMenu(nullptr, 0x80000001), 0);
    CommaList512 list;
    EXPECT_EQ(AppendCategoryFilterItems(nullptr, 7, &list, 10), 0);
    HMENU menu = CreatePopupMenu();
    EXPECT_EQ(AppendContactMenu(menu, 0x80000001), 0);
    EXPECT_EQ(AppendCategoryFilterItems(menu, 7, nullptr, 10), 0);
    EXPECT_EQ(GetMenuItemCount(menu), 0);
    DestroyMenu(menu);
}

// The menus over a real store, through the program's connection.
class StoreMenus : public PimTest {
protected:
    void SetUp() override
    {
        // The base is set up before the connection is published, and TearDown withdraws the
        // pointer before the base shuts down, so the global never refers to a connection already
        // torn down.
        PimTest::SetUp();
        SetPimConnection(&connection);
    }
    void TearDown() override
    {
        SetPimConnection(nullptr);
        PimTest::TearDown();
    }
    void SaveTaskIn(const wchar_t* categories)
    {
        ComPtr<ITask> t(connection.CreateTask());
        t->put_Subject(Bstr(L"Task"));
        t->put_Categories(Bstr(categories));
        // A failure here leaves this helper but not the calling test, which goes on with fewer
        // tasks.
        ASSERT_EQ(t->Save(), S_OK);
    }
    std::vector<std::wstring> QuickNames(HMENU menu)
    {
        std::vector<std::wstring> names;
        for (const MenuItem& item : Items(menu))
            if (item.id >= kQuickFilterFirstId && item.id < kQuickFilterFirstId + 10) {
                // Ids must run without gaps: the third name has to carry kQuickFilterFirstId + 2.
                EXPECT_EQ(item.id, kQuickFilterFirstId + names.size());
                names.push_back(item.text);
            }
        return names;
    }
};

TEST_F(StoreMenus, OffersTheFirstSortedCategoriesUpToTheCap)
{
    HMENU menu = CreatePopupMenu();
    CommaList512 list;
    EXPECT_EQ(AppendCategoryFilterItems(menu, kFilterFolderTasks, &list, 4), 0)
        << "no category in use";
    EXPECT_EQ(GetMenuItemCount(menu), 0);

    // 14 categories, saved out of order.
    for (const wchar_t* names : {L"N, M, L, K", L"J, I, H, G", L"F, E, D, C", L"B, A"})
        SaveTaskIn(names);
    AppendMenuW(menu, MF_STRING, 14025, L"Choose...");
    // The maximum limits the menu, not the list: four names are offered while the list still holds
    // all fourteen.
    EXPECT_EQ(AppendCategoryFilterItems(menu, kFilterFolderTasks, &list, 4), 4);
    EXPECT_EQ(QuickNames(menu), (std::vector<std::wstring>{L"A", L"B", L"C", L"D"}));
    EXPECT_EQ(list.GetCount(), 14);

    // Built again with a larger maximum: ten at most, none twice, the
    // view's own item kept.
    EXPECT_EQ(AppendCategoryFilterItems(menu, kFilterFolderTasks, &list, 20), 10);
    EXPECT_EQ(QuickNames(menu), (std::vector<std::wstring>{L"A", L"B", L"C", L"D", L"E", L"F", L"G",
                                                           L"H", L"I", L"J"}));
    // The view's own item plus ten filters. Had the four from the first call stayed, the count
    // would be 15.
    EXPECT_EQ(GetMenuItemCount(menu), 11);
    EXPECT_EQ(GetMenuItemID(menu, 0), 14025u);
    DestroyMenu(menu);
}

TEST_F(StoreMenus, AddInEntriesFollowTheItemEntriesAndCount)
{
    // This fixture does not derive from MenuStrings, so the strings are loaded here.
    SetLanguageModuleHandle(LoadLanguageModule(0x409));
    const std::wstring key = L"SOFTWARE\\Microsoft\\PimApps\\PimExtensions";
    ASSERT_TRUE(tarvel::shellext::RegisterPimAddIn(
        {L"Calendar", L"ViewsMenuTest",
         tarvel::test::ExeDir() + L"\\" + tarvel::shellext::kSamplePimAddInDll,
         L"Print appointment"},
        key));
    CPimAddIns addIns;
    SetPimAddIns(&addIns);
    HMENU menu = CreatePopupMenu();
    int appended = AppendAppointmentMenu(menu, 0x40000001);
    // Cleanup comes before the checks: the fatal size check below returns early on failure, which
    // would leave the registration in place and the global pointing at a destroyed local.
    tarvel::shellext::UnregisterPimAddIn(L"Calendar", L"ViewsMenuTest", key);
    SetPimAddIns(nullptr);

    // Five item commands plus one add-in entry. The separator before the add-in entry makes seven
    // items in the menu but is not part of the returned count.
    EXPECT_EQ(appended, 6);
    std::vector<MenuItem> items = Items(menu);
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[5].text, L"-");
    EXPECT_EQ(items[6].text, L"Print appointment");
    EXPECT_EQ(items[6].id, kAddInAppointmentBase);
    DestroyMenu(menu);
}

} // namespace
