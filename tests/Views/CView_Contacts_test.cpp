/*
 * Drives the Contacts view through its methods and window messages, with a real list control, a
 * PIM connection and a contact cache behind it. A test typically saves contacts, calls Load so
 * that the cache reads the store and the view takes over the result, then types keys or sends
 * commands and checks rows, selection, menu, layout or painted pixels. What the view would open
 * outside itself ends up in a list of recorded actions. Options, base services and the PIM
 * environment are reached through global functions, so the fixture saves what it changes there and
 * puts it back after each test.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <deviceprofile.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Views/base/CViewManager.h"
#include "Views/contacts/CView_Contacts.h"
#include "Views/base/ViewCommands.h"
#include "Views/base/ViewIds.h"
#include "core/BaseServices.h"
#include "core/CDeviceInfo.h"
#include "core/CKeypadMap.h"
#include "pim/CategoryTable.h"
#include "pim/ContactCache.h"
#include "pim/ContactItem.h"
#include "pim/ItemCommands.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "tests/Views/ContactsTestSupport.h"
#include "tests/Views/ViewTestSupport.h"
#include "tests/pim/PimTestFixture.h"
#include "tests/support/Canvas.h"

namespace tarvel::test {
namespace {

// The Contacts view with what it opens replaced by recorders.
class RecordingContacts : public CView_Contacts {
public:
    // Each entry pairs the kind of action with its target: a number, a URL or, for a card, the
    // contact's oid in decimal. Entries stay in call order until a test clears them.
    std::vector<std::pair<std::wstring, std::wstring>> actions;
    // Read on each CanDial call, so a test can take the phone away between two actions on the same
    // view.
    bool canDial = true;
    // One test keeps a single reference to this across several openings of the menu, so each Read
    // has to replace what the opening before it left.
    MenuRecord fullMenu;

    using CView_Contacts::OnCommand;
    using CView_Contacts::OnHotKey;

protected:
    bool CanDial() override { return canDial; }
    // Reports success without touching the item, so the new-contact command carries on with a
    // contact that has no name.
    HRESULT EditNewContact(IItem*) override { return S_OK; }
    void ShowContactCard(CEOID oid, HWND) override
    {
        actions.push_back({L"card", std::to_wstring(oid)});
    }
    // Answers K whatever letter is passed in, which fixes where a letter jump must land.
    wchar_t RunLetterDialog(HWND, wchar_t) override { return L'K'; }
    void PlaceCall(const wchar_t* number) override { actions.push_back({L"call", number}); }
    // The web flag shows only in the kind, so a test can tell a browser address from one handed to
    // the shell, such as a mailto link.
    void OpenAddress(const wchar_t* url, bool web) override
    {
        actions.push_back({web ? L"web" : L"shell", url});
    }
    void ComposeTextMessage(const wchar_t* to) override { actions.push_back({L"sms", to}); }
    // Does nothing, so no popup sits waiting for a user's choice in the middle of a test.
    void TrackMenu(HMENU, int, int) override {}
    void OpenFullMenu() override
    {
        // DestroyMenu also frees the submenus attached to the bar, so the popup is read before it.
        // The record is then reset because its handles no longer name live menus.
        fullMenu.Read(m_menuBarRecord.rightPopup);
        DestroyMenu(m_menuBarRecord.bar);
        m_menuBarRecord = MenuBarRecord{};
    }
};

// SetUp and TearDown bracket each test with one hidden main window and one registered view. The
// list window exists only after the first Load, so a test has to call Load before it types or
// reads rows.
class ContactsViewTest : public PimTest {
protected:
    void SetUp() override
    {
        // Start from an empty profile text, the same text that tests loading another profile
        // return to at their end.
        ASSERT_TRUE(LoadDeviceProfileFromText(L""));
        PimTest::SetUp();
        SetPimConnection(&connection);
        SetPimEnvironment(GetOptions(), nullptr);
        m_savedServices = GetBaseServices();
        // Only the keypad map is replaced; the other services stay as they were in the copy.
        BaseServices services = m_savedServices;
        services.keypadMap = &m_map;
        SetBaseServices(services);
        ContactsOptions& o = GetOptions()->Contacts;
        // The slots have no names, so TearDown must use the same index for the same option: 0
        // categories, 1 one-touch dialling, 2 smart search, 3 user tips, 4 picture bar.
        m_saved[0] = o.NoCategories.GetValue();
        m_saved[1] = o.OneTouchDial.GetValue();
        m_saved[2] = o.SmartSearch.GetValue();
        m_saved[3] = GetOptions()->App.UserTips.GetValue();
        m_saved[4] = o.PictureBar.GetValue();
        m_savedCategories = o.Categories.GetText();
        o.NoCategories.SetValue(0);
        o.Categories.SetText(L"");
        o.OneTouchDial.SetValue(1);
        o.SmartSearch.SetValue(0);
        // The first key in the list only shows a tip; the tests type at once.
        GetOptions()->MarkUserTipShown(0x02);
        // The window is never given WS_VISIBLE here. Its children therefore count as invisible to
        // IsWindowVisible, and the tests look at a child's own style bit instead.
        m_main = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 240, 268, nullptr, nullptr,
                                 nullptr, nullptr);
        manager.SetMainWindow(m_main);
        manager.AddView(&view);
        const int order[] = {kViewContacts};
        manager.SetViewOrder(0, order, 1);
    }
    void TearDown() override
    {
        // Workers stop first, so that none is still loading for the view while it is deactivated
        // and its parent window destroyed.
        manager.StopViewWorkers(ViewWorker::kStopWaitMs);
        view.Deactivate();
        DestroyWindow(m_main);
        ContactsOptions& o = GetOptions()->Contacts;
        o.NoCategories.SetValue(m_saved[0]);
        o.OneTouchDial.SetValue(m_saved[1]);
        o.SmartSearch.SetValue(m_saved[2]);
        GetOptions()->App.UserTips.SetValue(m_saved[3]);
        o.PictureBar.SetValue(m_saved[4]);
        o.Categories.SetText(m_savedCategories.c_str());
        // The services still point to m_map, which dies with the fixture, so the saved set goes
        // back before that. The PIM globals are cleared next, and the base fixture is taken down
        // last.
        SetBaseServices(m_savedServices);
        SetPimEnvironment(nullptr, nullptr);
        SetPimConnection(nullptr);
        PimTest::TearDown();
    }

    // Stores a contact and returns its oid. The cache is not told, so the contact shows up in the
    // view only after a Load or a notification. A non-zero defaultTag names the field the Talk key
    // acts on.
    CEOID SaveContact(const wchar_t* fileAs,
                      std::vector<std::pair<CEPROPID, const wchar_t*>> fields = {},
                      const wchar_t* categories = nullptr, CEPROPID defaultTag = 0)
    {
        ComPtr<IContact> contact(connection.CreateContact());
        ComPtr<IItem> item = contact.As<IItem>(IID_IItem);
        std::vector<CEPROPVAL> values = ContactValues(fileAs, fields, defaultTag);
        EXPECT_EQ(item->SetProps(0, static_cast<WORD>(values.size()), values.data()), S_OK);
        // Categories go in through their own call, before Save, so that one Save stores them with
        // the other fields.
        if (categories)
            contact->put_Categories(Bstr(categories));
        EXPECT_EQ(contact->Save(), S_OK);
        CEOID oid = 0;
        contact->get_Oid(&oid);
        return oid;
    }

    // The cast is unchecked and relies on the connection handing out a ContactCache.
    ContactCache* Cache() { return static_cast<ContactCache*>(connection.GetContactCache()); }

    // The cache reads the store and the view loads it; the posted refresh
    // is handled as the message loop would. After the first complete load
    // the loader's next run is the one picture pass: two runs load the list.
    void Load()
    {
        // Later calls reuse the window made by the first one. A failed ASSERT in this helper
        // leaves only the helper; the test that called it goes on.
        if (!view.GetHwnd()) {
            ASSERT_TRUE(view.Activate(m_main));
        }
        StartContactLoad(Cache(), false, nullptr, 0);
        ASSERT_TRUE(view.LoadData());
        ASSERT_TRUE(view.LoadData());
        Pump();
    }
    void Pump()
    {
        MSG msg;
        // PeekMessage returns at once when the queue is empty, so this handles what has been
        // posted so far and never blocks.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // Asks the list control, not the cache, so it tells what the view really set.
    int Rows()
    {
        return static_cast<int>(SendMessageW(view.GetListWindow(), LVM_GETITEMCOUNT, 0, 0));
    }
    // Reads the list's own style bit, which is right even while the main window is hidden.
    bool ListShown() { return (GetWindowLongW(view.GetListWindow(), GWL_STYLE) & WS_VISIBLE) != 0; }
    // The names of the rows the list shows, in order.
    std::wstring Shown()
    {
        std::wstring names;
        for (int i = 0; i < Rows(); ++i) {
            if (!names.empty())
                names += L",";
            // The typed count makes the index run over the matching contacts only. A row with no
            // contact behind it gives "<?>", so a list that is longer than the cache's result
            // shows up in the compared text, as in "Anne Bell,<?>".
            ContactItem* contact = Cache()->GetNthContact(i, true, view.GetTypedCount(), nullptr);
            names += contact ? contact->GetPropText(kTagFileAs, true) : L"<?>";
        }
        return names;
    }
    void Type(const wchar_t* keys)
    {
        // SendMessage returns only after the list has handled the character, so a test can check
        // the result straight after typing.
        for (const wchar_t* k = keys; *k; ++k)
            SendMessageW(view.GetListWindow(), WM_CHAR, *k, 0);
    }
    void Release(UINT key, UINT modifiers = 0) { view.OnHotKey(0, MOD_KEYUP | modifiers, key); }

    // Members are destroyed in reverse order: the manager goes before the view it was given a
    // pointer to, and the texts outlive both.
    EnglishTexts texts;
    RecordingContacts view;
    CViewManager manager;

private:
    KeypadHostForContacts m_host;
    // Takes the address of m_host, so m_host must stay declared before it.
    CKeypadMap m_map{&m_host};
    HWND m_main = nullptr;
    int m_saved[5] = {};
    std::wstring m_savedCategories;
    BaseServices m_savedServices;
};

TEST_F(ContactsViewTest, TypedKeysNarrowTheListAndBackspaceBringsRowsBack)
{
    SaveContact(L"Anne Bell");
    SaveContact(L"Bob Jones");
    SaveContact(L"Karl Lund");
    Load();
    EXPECT_EQ(L"Anne Bell,Bob Jones,Karl Lund", Shown());
    EXPECT_EQ(0, view.GetSelectedRow());
    EXPECT_TRUE(ListShown());

    // Key 5 stands for J, K and L, and any word of the name may match: Jones keeps Bob Jones, Karl
    // and Lund keep Karl Lund, and Anne Bell drops out.
    Type(L"5");
    EXPECT_EQ(L"Bob Jones,Karl Lund", Shown());
    EXPECT_EQ(0, view.GetSelectedRow());
    Type(L"9"); // no word starts with J, K or L then W, X, Y or Z
    EXPECT_EQ(0, Rows());
    // An empty result hides the list, yet the key that emptied it still counts as typed, which is
    // why it can be taken back.
    EXPECT_FALSE(ListShown());
    EXPECT_EQ(2, view.GetTypedCount());

    EXPECT_EQ(2, view.RemoveTypedKey());
    EXPECT_EQ(L"Bob Jones,Karl Lund", Shown());
    EXPECT_TRUE(ListShown());
    Release(VK_ESCAPE); // Back takes a key back before anything else
    EXPECT_EQ(0, view.GetTypedCount());
    EXPECT_EQ(3, Rows());
    // With no key left to take back the result is -1, which cannot be mistaken for a count.
    EXPECT_EQ(-1, view.RemoveTypedKey());
}

TEST_F(ContactsViewTest, ALoadKeepsTheTypedResult)
{
    SaveContact(L"Anne Bell");
    SaveContact(L"Bob Jones");
    Load();
    Type(L"B"); // the 2 key: A, B, C
    EXPECT_EQ(L"Anne Bell,Bob Jones", Shown());
    Type(L"3"); // "BE" of Bell
    ASSERT_EQ(L"Anne Bell", Shown());
    // Both names would come back here if a new load dropped the two typed keys.
    ASSERT_TRUE(view.LoadData());
    Pump();
    EXPECT_EQ(L"Anne Bell", Shown());
}

// A key typed while the painter holds the view is not lost: it is counted
// once the painter lets go, though no load follows.
TEST_F(ContactsViewTest, AKeyTypedWhileThePainterHoldsTheViewIsCountedAfter)
{
    SaveContact(L"Anne Bell");
    SaveContact(L"Bob Jones");
    SaveContact(L"Karl Lund");
    Load();
    // held is set once the other thread owns the lock, so the key below is sure to meet a locked
    // view. release is set only after the key has been sent.
    HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread painter([&] {
        ViewLock::Loader lock(view.GetViewLock());
        SetEvent(held);
        WaitForSingleObject(release, kStateWaitMs);
    });
    ASSERT_EQ(WaitForSingleObject(held, kStateWaitMs), WAIT_OBJECT_0);
    // This has to return while the lock is still held, since the line that lets the painter go
    // comes after it.
    Type(L"5");
    SetEvent(release);
    painter.join();
    CloseHandle(held);
    CloseHandle(release);
    // The key is picked up from the message queue; LoadData is not called again.
    Pump();
    EXPECT_EQ(L"Bob Jones,Karl Lund", Shown());
}

TEST_F(ContactsViewTest, CategoryFilterModesChooseTheVisibleContacts)
{
    SaveContact(L"Anne Bell", {}, L"Work");
    SaveContact(L"Bob Jones");
    SaveContact(L"Karl Lund", {}, L"Home");
    Load();
    EXPECT_EQ(3, Rows());

    CommaList512 work;
    work.Parse(L"Work");
    // Setting a filter does not refill the list by itself in this test; the Load after it does. A
    // category list keeps the contacts in those categories, null with 1 keeps those without a
    // category, and null with 0 lifts the filter.
    view.SetCategoryFilter(&work, 0);
    Load();
    EXPECT_EQ(L"Anne Bell", Shown());
    EXPECT_TRUE(view.HasFilter());

    view.SetCategoryFilter(nullptr, 1);
    Load();
    EXPECT_EQ(L"Bob Jones", Shown());

    view.SetCategoryFilter(nullptr, 0);
    Load();
    EXPECT_EQ(3, Rows());
    EXPECT_FALSE(view.HasFilter());
}

TEST_F(ContactsViewTest, ANewContactIsSelectedWhenItsCreationArrives)
{
    SaveContact(L"Anne Bell");
    SaveContact(L"Karl Lund");
    SaveContact(L"Zoe Young");
    Load();
    view.OnCommand(14003, nullptr, 0);
    const CEOID created = view.GetNewContactOid();
    ASSERT_NE(0u, created);
    // The new contact has no name: it sorts first, and is selected there.
    Cache()->OnItemNotification(created, PIM_ITEM_CREATED_LOCAL);
    // The cache hears of the item first because the view takes its rows from the cache. The
    // deletion below keeps the same order: store, cache, view.
    view.OnDataChanged(10, static_cast<int>(created), PIM_ITEM_CREATED_LOCAL);
    EXPECT_EQ(4, Rows());
    EXPECT_EQ(created, view.GetRowContact(view.GetSelectedRow()));

    // A deleted contact leaves the list; the selection stays in range.
    DeleteItemByOid(created, nullptr, FALSE, kNoDate);
    Cache()->OnItemNotification(created, PIM_ITEM_DELETED_LOCAL);
    view.OnDataChanged(10, static_cast<int>(created), PIM_ITEM_DELETED_LOCAL);
    EXPECT_EQ(3, Rows());
    EXPECT_GE(view.GetSelectedRow(), 0);
}

TEST_F(ContactsViewTest, TalkKeyActsByTheDefaultField)
{
    struct Case {
        const wchar_t* name;
        CEPROPID tag;
        const wchar_t* value;
        const wchar_t* action;
        const wchar_t* target;
    };
    const Case cases[] = {
        {L"A call", kTagMobile, L"555 0100", L"call", L"555 0100"},
        {L"B mail", kTagEmail, L"b@example.com&cc=x", L"shell",
         L"mailto:?to=b%40example.com%26cc%3Dx"},
        {L"C sms", kTagSms, L"555 0111", L"sms", L"555 0111"},
        {L"D web", kTagWeb, L"www.example.com", L"web", L"http://www.example.com"},
    };
    for (const Case& c : cases)
        SaveContact(c.name, {{c.tag, c.value}}, nullptr, c.tag);
    Load();
    for (int row = 0; row < 4; ++row) {
        view.actions.clear();
        view.RunContactAction(view.GetRowContact(row));
        ASSERT_EQ(1u, view.actions.size()) << row;
        EXPECT_EQ(cases[row].action, view.actions[0].first) << row;
        if (cases[row].tag != kTagEmail)
            EXPECT_EQ(cases[row].target, view.actions[0].second) << row;
        else
            EXPECT_EQ(std::wstring::npos, view.actions[0].second.find(L'&'));
    }
    // Without a phone, or with one-touch dialling off, the card opens.
    view.actions.clear();
    view.canDial = false;
    view.RunContactAction(view.GetRowContact(0));
    GetOptions()->Contacts.OneTouchDial.SetValue(0);
    // The phone is back before the second try, so the switched-off option alone accounts for the
    // second card.
    view.canDial = true;
    view.RunContactAction(view.GetRowContact(0));
    ASSERT_EQ(2u, view.actions.size());
    EXPECT_EQ(L"card", view.actions[0].first);
    EXPECT_EQ(L"card", view.actions[1].first);
}

TEST_F(ContactsViewTest, TheTalkKeyOnTheListActsOnReleaseOnly)
{
    SaveContact(L"Anne Bell", {{kTagMobile, L"555"}}, nullptr, kTagMobile);
    Load();
    SetFocus(view.GetListWindow());
    // VK_F3 is the Talk key on Windows Mobile. Without MOD_KEYUP this is the press, and acting on
    // it as well as on the release would dial twice.
    view.OnHotKey(0, 0, VK_F3);
    EXPECT_TRUE(view.actions.empty());
    Release(VK_F3);
    ASSERT_EQ(1u, view.actions.size());
    EXPECT_EQ(L"call", view.actions[0].first);
}

TEST_F(ContactsViewTest, LetterJumpSelectsTheFirstContactOfTheLetter)
{
    SaveContact(L"Anne Bell");
    SaveContact(L"Bob Jones");
    SaveContact(L"Karl Lund");
    SaveContact(L"Kim Wu");
    Load();
    // Key 2 leaves only Anne Bell and Bob Jones, so no K name is in the list. The jump has to drop
    // the typed key first and then land on row 2, Karl Lund, ahead of Kim Wu.
    Type(L"2");
    view.JumpToLetter(nullptr); // the recorder picks K
    EXPECT_EQ(0, view.GetTypedCount());
    EXPECT_EQ(4, Rows());
    EXPECT_EQ(2, view.GetSelectedRow());
}

TEST_F(ContactsViewTest, FullMenuFollowsTheContactThePhoneAndTheFilter)
{
    constexpr UINT kNote = 14061, kCallLog = 14017, kNoContact = 9999;
    const MenuRecord& menu = view.fullMenu;
    // Nothing has been saved yet, so the first menu is built for an empty list.
    Load();
    view.OnCommand(kViewCmdMenu, nullptr, 0);
    ASSERT_EQ(menu.popups.count(L"Contact"), 1u);
    EXPECT_TRUE(menu.popups.at(L"Contact") & MF_GRAYED) << "no contact";
    EXPECT_TRUE(menu.Has(kNoContact));
    EXPECT_TRUE(menu.Checked(kViewCmdShowAllCategories));
    EXPECT_FALSE(menu.Checked(kViewCmdTimeWindows));

    CEOID anne = SaveContact(L"Anne Bell");
    Load();
    view.OnCommand(kViewCmdMenu, nullptr, 0);
    EXPECT_FALSE(menu.popups.at(L"Contact") & MF_GRAYED);
    // The u suffixes matter: a loop over a braced list needs one element type for all its entries.
    for (UINT id : {14020u, 14018u, 14019u, kViewCmdBeamItem, kViewCmdDeleteItem,
                    kViewCmdItemCategories, kCallLog, kNote})
        EXPECT_TRUE(menu.Has(id)) << id;
    EXPECT_FALSE(menu.Has(kNoContact));

    // A SIM contact has no note; a device without a phone no call log.
    Cache()->FindByOid(anne)->SetFlags(kItemSimContact, true);
    ASSERT_TRUE(LoadDeviceProfileFromText(L"Device.Phone=no\n"));
    CDeviceInfo noPhone;
    BaseServices services = GetBaseServices();
    services.deviceInfo = &noPhone;
    SetBaseServices(services);
    view.OnCommand(kViewCmdMenu, nullptr, 0);
    EXPECT_FALSE(menu.Has(kNote));
    EXPECT_FALSE(menu.Has(kCallLog));
    EXPECT_TRUE(menu.Has(kViewCmdDeleteItem));

    // Only contacts without categories; then time windows hide one.
    GetOptions()->Contacts.NoCategories.SetValue(1);
    view.OnCommand(kViewCmdMenu, nullptr, 0);
    EXPECT_TRUE(menu.Checked(kViewCmdNoCategories));
    EXPECT_FALSE(menu.Checked(kViewCmdShowAllCategories));
    CategoryTable categories;
    categories.Load(m_device.Path().c_str(), &connection);
    categories.Add(L"Work", false);
    const CategoryTimeWindow never{1, 0, 0, 0, 0, 0, 0};
    categories.SetTimeWindow(L"Work", &never);
    SetPimEnvironment(GetOptions(), &categories);
    view.ApplyTimeWindowFilter(false);
    view.OnCommand(kViewCmdMenu, nullptr, 0);
    // The no-categories option is still 1 at this point, yet the time-window entry takes the check
    // mark from it.
    EXPECT_TRUE(menu.Checked(kViewCmdTimeWindows));
    EXPECT_FALSE(menu.Grayed(kViewCmdTimeWindows));
    EXPECT_FALSE(menu.Checked(kViewCmdNoCategories));
    EXPECT_FALSE(menu.Checked(kViewCmdShowAllCategories));
    // The category table is local to this test, so the environment must let go of it before the
    // function ends.
    SetPimEnvironment(GetOptions(), nullptr);
    LoadDeviceProfileFromText(L"");
}

TEST_F(ContactsViewTest, ClearSearchEmptiesTheTypedKeys)
{
    SaveContact(L"Anne Bell");
    Load();
    Type(L"2");
    view.OnCommand(kViewCmdMenu, nullptr, 0);
    EXPECT_TRUE(view.fullMenu.Has(14005));
    view.OnCommand(14005, nullptr, 0);
    // The one contact matches key 2, so there is one row before and after; the typed count is what
    // proves the search was cleared.
    EXPECT_EQ(0, view.GetTypedCount());
    EXPECT_EQ(1, Rows());
}

TEST_F(ContactsViewTest, ALongListScrollsOnlyUpAndDown)
{
    // Starting at 100 keeps every number at three digits, so the names sort as text in the order
    // they are made.
    for (int i = 0; i < 30; ++i)
        SaveContact((L"Contact " + std::to_wstring(100 + i)).c_str());
    Load();
    SetWindowPos(view.GetHwnd(), nullptr, 0, 0, 240, 268, SWP_NOZORDER);
    // Key 2 matches the C of "Contact", so all 30 rows stay while the list is refreshed twice.
    Type(L"2");
    view.RemoveTypedKey();
    HWND list = view.GetListWindow();
    EXPECT_EQ(30, Rows());
    EXPECT_TRUE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL);
    EXPECT_FALSE(GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL);
    RECT client{};
    GetClientRect(list, &client);
    // The client width already leaves out the vertical scroll bar. A column wider than that would
    // bring in a horizontal one.
    EXPECT_LE(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), client.right);
}

// Counts the frame paints a window receives.
LRESULT CALLBACK CountFramePaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR data)
{
    // data is the address of the test's counter, which must outlive the subclass. Each message
    // still goes on to the list, so it paints as usual.
    if (message == WM_NCPAINT)
        ++*reinterpret_cast<int*>(data);
    return DefSubclassProc(window, message, wParam, lParam);
}

// The scroll bar's frame is painted again only for a key that changes how
// the bar looks; every key leaves one row selected, the first, in sight.
TEST_F(ContactsViewTest, OnlyAKeyThatChangesTheScrollBarPaintsTheListFrame)
{
    for (int i = 0; i < 20; ++i) {
        SaveContact((L"Anne " + std::to_wstring(10 + i)).c_str());
        SaveContact((L"Bob " + std::to_wstring(10 + i)).c_str());
    }
    Load();
    HWND list = view.GetListWindow();
    // Paint messages reach only a visible window, so the main window is shown here, without being
    // activated.
    ShowWindow(GetAncestor(list, GA_ROOT), SW_SHOWNA);
    // Selecting and scrolling to row 30 gives the first key something to undo: it must bring both
    // the selection and the top row back to 0, and still cause no frame paint.
    ListView_SetItemState(list, 30, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(list, 30, FALSE);
    ASSERT_GT(ListView_GetTopIndex(list), 0);
    // Paints already due are delivered now, before the counter is attached, so they are not
    // charged to the first key.
    UpdateWindow(list);
    int framePaints = 0;
    SetWindowSubclass(list, CountFramePaints, 1, reinterpret_cast<DWORD_PTR>(&framePaints));
    struct Step {
        const wchar_t* key;
        int rows;
        int framePaints;
    };
    // 2 and 6 spell "An" and "Bo"; a second 6 leaves only "Ann".
    const Step steps[] = {{L"2", 40, 0}, {L"6", 40, 0}, {L"6", 20, 1}};
    for (const Step& step : steps) {
        framePaints = 0;
        Type(step.key);
        // Delivers the paint due for this key at once, so the count belongs to this step and not
        // to the next.
        UpdateWindow(list);
        EXPECT_EQ(step.rows, Rows()) << step.rows;
        EXPECT_EQ(step.framePaints, framePaints) << step.rows;
        EXPECT_EQ(1u, ListView_GetSelectedCount(list)) << step.rows;
        EXPECT_EQ(0, view.GetSelectedRow()) << step.rows;
        EXPECT_EQ(0, ListView_GetTopIndex(list)) << step.rows;
    }
    // Over thousands of rows the thumb keeps its least length at the top, so
    // a new count leaves the bar as it was; a few rows give it a new thumb.
    const Step refills[] = {{nullptr, 5000, 1}, {nullptr, 4990, 0}, {nullptr, 20, 1}};
    for (const Step& step : refills) {
        framePaints = 0;
        // The row count is set directly, far beyond the 40 saved contacts, because only the look
        // of the bar is under test. The steps' key is null since nothing is typed.
        view.RefreshList(step.rows, 0, false);
        UpdateWindow(list);
        EXPECT_EQ(step.rows, Rows()) << step.rows;
        EXPECT_EQ(step.framePaints, framePaints) << step.rows;
        EXPECT_EQ(0, view.GetSelectedRow()) << step.rows;
        EXPECT_EQ(0, ListView_GetTopIndex(list)) << step.rows;
    }
    // The list lives on until TearDown, so the subclass must go before the counter it points to
    // leaves scope.
    RemoveWindowSubclass(list, CountFramePaints, 1);
}

TEST_F(ContactsViewTest, TheStripStandsAboveTheListInPortraitAndBesideItInLandscape)
{
    SaveContact(L"Anne Bell");
    Load();
    GetOptions()->Contacts.PictureBar.SetValue(1);
    HWND list = view.GetListWindow();
    HWND strip = view.GetStrip().GetHwnd();
    // Gives a window's rectangle in its parent's client coordinates. The last argument of
    // MapWindowPoints is 2 because a RECT is mapped as two points.
    auto place = [](HWND window) {
        RECT r{};
        GetWindowRect(window, &r);
        MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    // Without a picture the list fills the view.
    view.ShowStrip(true);
    EXPECT_FALSE(GetWindowLongW(strip, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(0, place(list).top);

    view.GetStrip().SetEntry(view.GetRowContact(0), ImageList_Create(8, 8, ILC_COLOR24, 1, 1));
    // One thickness serves both layouts: it is the strip's height above the list and its width
    // beside it.
    const int thickness = view.GetStrip().GetThickness();
    struct Case {
        const wchar_t* profile;
        bool vertical;
    };
    const Case cases[] = {
        {L"Device.ScreenWidth=240\nDevice.ScreenHeight=320\n", false},
        {L"Device.ScreenWidth=320\nDevice.ScreenHeight=240\n", true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(LoadDeviceProfileFromText(c.profile));
        // The new screen size takes effect with this call. In portrait the list starts at left 0
        // and top thickness; in landscape the two values change places.
        view.ShowStrip(true);
        EXPECT_TRUE(GetWindowLongW(strip, GWL_STYLE) & WS_VISIBLE) << c.vertical;
        EXPECT_EQ(c.vertical, view.GetStrip().IsVertical());
        RECT s = place(strip);
        RECT l = place(list);
        EXPECT_EQ(0, s.left);
        EXPECT_EQ(0, s.top);
        EXPECT_EQ(c.vertical ? thickness : 0, l.left) << c.vertical;
        EXPECT_EQ(c.vertical ? 0 : thickness, l.top) << c.vertical;
    }
    GetOptions()->Contacts.PictureBar.SetValue(0);
    // Asking for the strip is not enough: with the option off it stays hidden, although it still
    // has a picture, and the list gets the whole view back.
    view.ShowStrip(true);
    EXPECT_FALSE(GetWindowLongW(strip, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(0, place(list).left);
    EXPECT_EQ(0, place(list).top);
    LoadDeviceProfileFromText(L"");
}

// A row as the list paints it into a memory context: the name on the first
// line, the number and its label on the second, a typed match drawn
// inverted over the name, and "<?>" for a row whose contact is not found.
TEST_F(ContactsViewTest, ARowShowsNameInfoLabelAndTheTypedMatch)
{
    CColorScheme* scheme = GetColorScheme();
    // Name and info get two blues that differ slightly, so a pixel count can tell which text was
    // drawn. Neither can be confused with the white background.
    scheme->Contacts.Name.SetValue(RGB(0, 0, 210));
    scheme->Contacts.Info.SetValue(RGB(0, 0, 220));
    scheme->List.Bkgd.SetValue(RGB(255, 255, 255));
    ChoiceSetting& textSize = GetOptions()->Contacts.TextSize;
    const int savedSize = textSize.GetValue();
    textSize.SetValue(9);
    SaveContact(L"Bob Jones", {{kTagMobile, L"555 0100"}}, nullptr, kTagMobile);
    Load();
    HWND list = view.GetListWindow();
    RECT client{};
    GetClientRect(list, &client);
    Canvas canvas(client.right, client.bottom);
    auto paint = [&] {
        // The canvas is wiped first so that pixels from the paint before do not count.
        // WM_PRINTCLIENT draws into the memory context, so the window need not be visible.
        canvas.Fill(RGB(255, 255, 255));
        SendMessageW(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Dc()), PRF_CLIENT);
    };
    // Pixels of the colour in the upper (name) or lower (info) line of a row,
    // left or right of its middle or across it.
    enum Part { kName, kInfoLeft, kInfoRight };
    auto count = [&](int index, Part part, COLORREF color) {
        RECT row{};
        ListView_GetItemRect(list, index, &row, LVIR_BOUNDS);
        const int middle = (row.top + row.bottom) / 2;
        const int half = (row.left + row.right) / 2;
        const int top = part == kName ? row.top : middle;
        const int bottom = std::min<int>(part == kName ? middle : row.bottom, canvas.Height());
        const int left = part == kInfoRight ? half : row.left;
        const int right = std::min<int>(part == kInfoLeft ? half : row.right, canvas.Width());
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += canvas.Pixel(x, y) == color;
        return n;
    };
    paint();
    const int name = count(0, kName, RGB(0, 0, 210));
    EXPECT_GT(name, 0) << "the name";
    EXPECT_GT(count(0, kInfoLeft, RGB(0, 0, 220)), 0) << "the number";
    EXPECT_GT(count(0, kInfoRight, RGB(0, 0, 220)), 0) << "its label";

    // "J" is on key 5: the matched letter stands on a block of the name's colour.
    Type(L"5");
    paint();
    // The count of the plain name is the baseline. A filled block covers more pixels than the
    // strokes of one letter, hence the expected rise of more than 40.
    EXPECT_GT(count(0, kName, RGB(0, 0, 210)), name + 40) << "the match";

    // A row past the contacts the cache holds.
    SendMessageW(list, LVM_SETITEMCOUNT, 2, 0);
    paint();
    EXPECT_GT(count(1, kName, RGB(0, 0, 210)), 0) << "<?>";
    EXPECT_EQ(0, count(1, kInfoLeft, RGB(0, 0, 220)) + count(1, kInfoRight, RGB(0, 0, 220)));
    // TearDown does not restore the text size or the colours, so the test puts them back itself.
    textSize.SetValue(savedSize);
    scheme->Contacts.Name.RevertToDefault();
    scheme->Contacts.Info.RevertToDefault();
    scheme->List.Bkgd.RevertToDefault();
}

} // namespace
} // namespace tarvel::test
