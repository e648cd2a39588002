/*
 * Runs a CCategoryList inside a bare host window and checks its rows, check marks, taps and keypad
 * type-ahead; a last test feeds TranslateRevKey directly. Categories reach the list through the
 * store: a test saves an appointment, loads a CategoryTable from the store's records and fills the
 * list from that table, so the save has to come before the load. Taps are handed to the list as
 * notification data, and the list answers by posting a message to its host. The tests then collect
 * those messages, as no message loop runs here.
 */
#include "Dialogs/categories/CCategoryList.h"

#include "tests/Dialogs/categories/CategoriesTestSupport.h"

#include "Dialogs/optbase/ListTypeAhead.h"
#include "core/CKeypadMap.h"
#include "core/CommaList.h"

namespace tarvel::test {
namespace {

// The list's parent: hands the list's notifications to it, as the
// categories dialog does, and keeps the rows the list reports activated.
class ListHost {
public:
    // Every host registers the same class name. With a second host in the process the registration
    // fails and the class already there is used, so the result isn't checked.
    ListHost()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"CategoryListTestHost";
        wc.cbWndExtra = DLGWINDOWEXTRA;
        RegisterClassW(&wc);
        m_window = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                   0, 240, 320, nullptr, nullptr, wc.hInstance, nullptr);
        // Messages sent during CreateWindowExW reach Proc before this pointer is set, which is why
        // Proc tests it for null. It has to be in place before list.Create, because the list's
        // notifications come through Proc.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        list.Create(m_window, wc.hInstance, 2000, 0, 0);
    }
    // The body runs before the members are destroyed, so the list object still exists while the
    // windows go and can take a last notification.
    ~ListHost() { DestroyWindow(m_window); }

    // Fills the list and paints it, so that the parts of a row have their
    // places.
    void Fill(CategoryTable* table, bool specials, CommaList* checked)
    {
        list.Fill(table, specials, checked);
        list.Layout(nullptr);
        InvalidateRect(list.GetWindow(), nullptr, TRUE);
        // Paints at once instead of waiting for a WM_PAINT from a message loop.
        UpdateWindow(list.GetWindow());
    }

    // The (part, row) pairs posted since the last call.
    std::vector<std::pair<int, int>> Activations()
    {
        std::vector<std::pair<int, int>> seen;
        MSG msg;
        // The filter with the same first and last message takes only the list's reports and leaves
        // other messages queued. Removing them makes the next call start from nothing.
        while (PeekMessageW(&msg, m_window, WM_LIST_ROW_ACTIVATED, WM_LIST_ROW_ACTIVATED,
                            PM_REMOVE))
            seen.emplace_back(static_cast<int>(msg.wParam), static_cast<int>(msg.lParam));
        return seen;
    }

    std::vector<std::wstring> RowNames()
    {
        std::vector<std::wstring> names;
        for (int row = 0; row < ListCount(list.GetWindow()); ++row) {
            const CategoryInfo* entry = list.GetRowEntry(row, nullptr);
            // A row without an entry or a name gives "?", so a comparison that fails still shows
            // how many rows there were.
            names.push_back(entry && entry->GetName() ? entry->GetName() : L"?");
        }
        return names;
    }

    CCategoryList list;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<ListHost*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_NOTIFY && self)
            return self->list.HandleNotify(reinterpret_cast<NMHDR*>(lParam));
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND m_window = nullptr;
};

// Builds what a tap would notify, for a direct call of OnItemActivate; the position is in the same
// coordinates as the list's part edges.
NMITEMACTIVATE Tap(int row, int x, int y)
{
    NMITEMACTIVATE activate = {};
    activate.iItem = row;
    activate.ptAction = {x, y};
    return activate;
}

// A keypad whose keys carry letter groups: the device's built-in map, as a
// Smartphone without a map of its own has it.
class KeypadDevice : public KeypadMapHost {
public:
    bool IsPocketPC() override { return false; }
    bool IsWM5() override { return false; }
    bool OemInfoContains(const wchar_t*) override { return false; }
    bool IsSipShown() override { return false; }
    bool IsLandscapeScreen() override { return false; }
    bool HasKeyboard() override { return false; }
    void GetDeviceSummary(wchar_t* out, int) override { out[0] = 0; }
    bool GetOption(Option option) override { return option == kPpcKeyMap; }
    void SetOption(Option, bool) override {}
    void GetProgramFolder(wchar_t* out, int) override { out[0] = 0; }
};

using CategoryListTest = CategoriesDialogTest;

// With specials the list starts with two fixed rows even if the store has no category; without
// them an empty table gives no row.
TEST_F(CategoryListTest, RowsOfEachMode)
{
    {
        LoadTable();
        ListHost host;
        host.Fill(&table, true, nullptr);
        EXPECT_EQ((std::vector<std::wstring>{L"No categories", L"Contact events"}),
                  host.RowNames());
        CommaList128 checked;
        ListHost checks;
        checks.Fill(&table, false, &checked);
        EXPECT_EQ(0, ListCount(checks.list.GetWindow()));
    }

    SaveWithCategories(L"Work, Home, Garden");
    // Read after the save, since the fixture's table was loaded while the store was still empty.
    CategoryTable full;
    full.Load(m_assigned.Path().c_str(), &connection);
    full.Remove(L"Home"); // a category without a name gets no row
    CommaList128 checked;
    checked.Parse(L"work");
    ListHost host;
    host.Fill(&full, false, &checked);
    // Rows are sorted by name, not kept in the order saved, and "work" has checked "Work": the
    // match ignores case.
    EXPECT_EQ((std::vector<std::wstring>{L"Garden", L"Work"}), host.RowNames());
    EXPECT_FALSE(host.list.IsRowChecked(0));
    EXPECT_TRUE(host.list.IsRowChecked(1));

    // The checks are collected in row order, whatever the caller had.
    host.list.SetRowChecked(0, true);
    host.list.SetRowChecked(1, false);
    // The list still holds "work" from the Parse above; the result is 1 with Garden first, so the
    // old content is replaced, not added to.
    EXPECT_EQ(1, host.list.GetCheckedNames(&checked));
    EXPECT_STREQ(L"Garden", checked.GetItem(0));
}

TEST_F(CategoryListTest, TapsReportThePartOfTheRow)
{
    SaveWithCategories(L"Work");
    LoadTable();
    ListHost host;
    host.Fill(&table, true, nullptr);
    const CCategoryList& list = host.list;
    // From left to right a row has the name, the time window, the icon and the swatch. The cases
    // tap one pixel right of an edge, which only works if the edges lie in this order.
    ASSERT_GT(list.GetSwatchLeft(), list.GetIconLeft());
    ASSERT_GT(list.GetIconLeft(), list.GetTimeWindowLeft());
    ASSERT_GT(list.GetTimeWindowLeft(), 0);

    struct Case {
        const char* name;
        int x, y;
        int part;
    } cases[] = {
        {"name", 5, 5, CCategoryList::kPartName},
        {"time window", list.GetTimeWindowLeft() + 1, 5, CCategoryList::kPartTimeWindow},
        {"icon", list.GetIconLeft() + 1, 5, CCategoryList::kPartIcon},
        {"colour swatch", list.GetSwatchLeft() + 1, 5, CCategoryList::kPartColor},
        {"keys: no position", -1, -1, CCategoryList::kPartName},
    };
    for (const Case& c : cases) {
        // Row 2 is "Work", after the two special rows. The (-1, -1) case is an activation by key,
        // which counts as one on the name.
        NMITEMACTIVATE tap = Tap(2, c.x, c.y);
        host.list.OnItemActivate(&tap);
        EXPECT_EQ((std::vector<std::pair<int, int>>{{c.part, 2}}), host.Activations()) << c.name;
    }
    // A row that doesn't exist reports nothing.
    NMITEMACTIVATE none = Tap(-1, 5, 5);
    host.list.OnItemActivate(&none);
    // The rows here are 0 to 2, so 7 lies past the end.
    NMITEMACTIVATE beyond = Tap(7, 5, 5);
    host.list.OnItemActivate(&beyond);
    EXPECT_TRUE(host.Activations().empty());
}

// In check mode a tap on any part, here the swatch of row 1, toggles the row's check instead of
// reporting the part. Sorted, "Home" is row 0 and "Work" row 1.
TEST_F(CategoryListTest, TapsAndTheRightKeyToggleChecksInCheckMode)
{
    SaveWithCategories(L"Work, Home");
    LoadTable();
    CommaList128 checked;
    ListHost host;
    host.Fill(&table, false, &checked);
    NMITEMACTIVATE swatch = Tap(1, host.list.GetSwatchLeft() + 1, 5);
    host.list.OnItemActivate(&swatch);
    EXPECT_TRUE(host.list.IsRowChecked(1));
    EXPECT_FALSE(host.list.IsRowChecked(0));

    host.list.SelectRowAndFocus(1);
    // Sent to the window, so the key takes the list's own message path; the row was checked by the
    // tap and is now unchecked.
    SendMessageW(host.list.GetWindow(), WM_KEYDOWN, VK_RIGHT, 1);
    EXPECT_FALSE(host.list.IsRowChecked(1));
    EXPECT_TRUE(host.Activations().empty());
}

TEST_F(CategoryListTest, KeypadLettersCycleThroughTheMatchingCategories)
{
    KeypadDevice device;
    CKeypadMap& map = GetApp()->GetKeypadMap();
    // The keypad map belongs to the application and outlives this local device, so the earlier
    // host is kept and put back at the end.
    KeypadMapHost* previous = map.Host();
    map.SetHost(&device);
    wchar_t letters[17] = {};
    ASSERT_GT(TypeAheadLetters(L'2', letters, 17), 1) << "the keypad has letter groups";

    SaveWithCategories(L"Hat, Banana, Apple, \u00C9cole, Zoo");
    LoadTable();
    ListHost host;
    host.Fill(&table, true, nullptr);
    ASSERT_EQ((std::vector<std::wstring>{L"No categories", L"Contact events", L"Apple", L"Banana",
                                         L"\u00C9cole", L"Hat", L"Zoo"}),
              host.RowNames());
    auto press = [&](UINT key) {
        host.list.OnKeyDown(key);
        return host.list.GetSelectedRow();
    };
    // The search begins after the selected row and wraps. Key 2 goes to Apple (2), Banana (3) and
    // back to Apple; key 4 finds Hat (5); key 3 then passes the end and finds the accented name on
    // row 4.
    EXPECT_EQ(2, press(L'2')) << "A";
    EXPECT_EQ(3, press(L'2')) << "B";
    EXPECT_EQ(2, press(L'2')) << "back to A";
    EXPECT_EQ(5, press(L'4')) << "the key of G, H and I";
    EXPECT_EQ(4, press(L'3')) << "an accented capital matches its base letter";
    // A result of 0 means the key was not used: the selection stays, and for VK_DOWN the list view
    // can do its own move.
    EXPECT_EQ(0, host.list.OnKeyDown(L'6')) << "no category on M, N and O";
    EXPECT_EQ(4, host.list.GetSelectedRow());
    EXPECT_EQ(0, host.list.OnKeyDown(VK_DOWN));

    // Rows follow their entries when a deleted category has left a gap.
    host.list.RemoveRowOfEntry(2);
    // Without Apple, Banana moves up to row 2 and Zoo to row 5. Banana is now the only match for
    // key 2, so a second press stays on it.
    table.Remove(L"Apple");
    EXPECT_EQ(2, press(L'2')) << "Banana, now on row 2";
    EXPECT_EQ(2, press(L'2'));
    EXPECT_EQ(5, press(L'9')) << "Zoo";
    map.SetHost(previous);
}

// The cases share one "last" value and form a sequence, so their order matters. The press of A
// makes its release an ordinary one; B is released without a press and becomes a key press. With
// the option off, or for the left arrow, the message comes back as it was.
TEST(ListTypeAhead, ReleasesOfOtherKeysArePressesWithRevKeyOn)
{
    COptions& options = *GetOptions();
    // There is no fixture here to define the options, so the test does it, once per process.
    static bool defined = false;
    if (!defined) {
        options.DefineOptions(nullptr, nullptr, nullptr, OptionsEnvironment{});
        defined = true;
    }
    struct Case {
        bool revKey;
        UINT message;
        UINT key;
        bool turned;
    } cases[] = {
        {true, WM_KEYDOWN, 'A', false}, {true, WM_KEYUP, 'A', false},
        {true, WM_KEYUP, 'B', true},    {false, WM_KEYUP, 'C', false},
        {true, WM_KEYUP, VK_LEFT, false},
    };
    UINT last = 0;
    for (const Case& c : cases) {
        options.App.RevKey.SetValue(c.revKey ? 1 : 0);
        UINT message = 0;
        EXPECT_EQ(c.turned, TranslateRevKey(&last, &message, c.message, c.key)) << c.key;
        EXPECT_EQ(c.turned ? static_cast<UINT>(WM_KEYDOWN) : c.message, message) << c.key;
    }
    // The options are shared by the whole process; later tests expect the setting off.
    options.App.RevKey.SetValue(0);
}

} // namespace
} // namespace tarvel::test
