/*
 * Drives a ContactCache against the fixture's store: contacts are saved through the connection,
 * loaded into the cache's linked list, and then read back as an ordered list, by position or by
 * day. The cache does not follow the store by itself here, so a test that edits a contact after
 * the load passes the oid to OnContactNotification before it looks at the list again. The options
 * are shared through SetPimEnvironment, so a setting changed between two loads decides what the
 * second one takes in.
 */
#include "pim/ContactCache.h"

#include "core/CommaList.h"
#include "pim/ContactItem.h"
#include "pim/ItemPtrArray.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"
#include "tests/pim/PimTestFixture.h"

#include <string>
#include <vector>

namespace tarvel::test {
namespace {

class ContactCacheTest : public PimTest {
protected:
    void SetUp() override
    {
        PimTest::SetUp();
        options.Contacts.ShowSimContacts.SetValue(0);
        options.Cal.ShowEvents.SetValue(1);
        // The environment is given the address of the options member, so TearDown has to withdraw
        // it before the fixture object goes away.
        SetPimEnvironment(&options, nullptr);
    }
    void TearDown() override
    {
        SetPimEnvironment(nullptr, nullptr);
        PimTest::TearDown();
    }

    // Saves one contact and returns its oid. Optional properties are appended to the vector, so
    // the count given to SetProps always matches what was filled in; birthYear 0 leaves the
    // birthday out and null categories are not set. The IContact and IItem pointers refer to one
    // object, so the single Save writes what was set through either.
    CEOID SaveContact(const wchar_t* fileAs, bool sim = false, const wchar_t* categories = nullptr,
                      int birthYear = 0, int birthMonth = 0, int birthDay = 0)
    {
        ComPtr<IContact> contact(connection.CreateContact());
        ComPtr<IItem> item = contact.As<IItem>(IID_IItem);
        std::vector<CEPROPVAL> values(1);
        values[0].propid = 0x0080001F;
        values[0].val.lpwstr = const_cast<wchar_t*>(fileAs);
        if (sim) {
            CEPROPVAL v{};
            v.propid = 0x01020013;
            v.val.ulVal = 1;
            values.push_back(v);
        }
        if (birthYear) {
            SYSTEMTIME st{};
            st.wYear = static_cast<WORD>(birthYear);
            st.wMonth = static_cast<WORD>(birthMonth);
            st.wDay = static_cast<WORD>(birthDay);
            CEPROPVAL v{};
            v.propid = 0x00F00040;
            // Only year, month and day are filled, so the stored time is midnight, and
            // SystemTimeToFileTime applies no time zone shift.
            SystemTimeToFileTime(&st, &v.val.filetime);
            values.push_back(v);
        }
        EXPECT_EQ(item->SetProps(0, static_cast<WORD>(values.size()), values.data()), S_OK);
        if (categories)
            contact->put_Categories(Bstr(categories));
        EXPECT_EQ(contact->Save(), S_OK);
        CEOID oid = 0;
        // Read after Save, when the store has the record the oid refers to.
        contact->get_Oid(&oid);
        return oid;
    }

    // Changes the name in the store only. A loaded cache keeps the old name and place until the
    // caller sends the notification.
    void Rename(CEOID oid, const wchar_t* fileAs)
    {
        ComPtr<IItem> item;
        ASSERT_EQ(connection.GetItemFromOidEx(oid, 0, item.Out()), S_OK);
        CEPROPVAL v{};
        v.propid = 0x0080001F;
        v.val.lpwstr = const_cast<wchar_t*>(fileAs);
        ASSERT_EQ(item->SetProps(0, 1, &v), S_OK);
        ASSERT_EQ(item->Save(), S_OK);
    }

    // Joins the names in list order with commas. It walks the raw links, so contacts hidden by a
    // filter or marked deleted would appear too.
    std::wstring Order(ContactCache& cache)
    {
        std::wstring names;
        for (PimItem* item = cache.GetHead(); item; item = item->next) {
            if (!names.empty())
                names += L",";
            names += static_cast<ContactItem*>(item)->GetPropTextOrEmpty(0x0080001F);
        }
        return names;
    }

    COptions options;
};

TEST(ContactLoaderPauses, EveryQuarterOrTenth)
{
    const struct {
        // Up to 200 contacts the interval is a quarter of the count, above that a tenth, both
        // rounded down: 200 gives 50, 201 gives 20, and 3 gives 0.
        int count, every;
    } cases[] = {{3, 0}, {100, 25}, {200, 50}, {201, 20}, {1000, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(ContactCache::PauseInterval(c.count), c.every) << c.count;
}

TEST_F(ContactCacheTest, LoadsSortedLeavesOutSimContactsButCountsThem)
{
    SaveContact(L"Miller", false, L"Personal,Business");
    SaveContact(L"Adams", false, L"Work");
    SaveContact(L"Sim Person", true);
    SaveContact(L"zoe");
    ContactCache cache(&connection);
    // The result counts the SIM contact although it is left out of the list: four were saved,
    // three are listed.
    EXPECT_EQ(StartContactLoad(&cache, false, nullptr, 0), 4);
    EXPECT_TRUE(cache.IsLoaded());
    EXPECT_EQ(Order(cache), L"Adams,Miller,zoe");
    auto* adams = static_cast<ContactItem*>(cache.GetHead());
    EXPECT_STREQ(adams->Categories().GetItem(0), L"Work");
    EXPECT_EQ(adams->Categories().GetCount(), 1);
    // Each contact gets its own categories, in the order they were given.
    const CommaList6& miller = adams->next->Categories();
    ASSERT_EQ(miller.GetCount(), 2);
    EXPECT_STREQ(miller.GetItem(0), L"Personal");
    EXPECT_STREQ(miller.GetItem(1), L"Business");
    EXPECT_TRUE(cache.GetLoadFlags() & ContactCache::kLoadCategories);

    // Threaded: the count comes with the message.
    options.Contacts.ShowSimContacts.SetValue(1);
    MessageWindow window;
    // A threaded start returns 0 at once, so the count has to be taken from the message's lParam.
    // The same cache is loaded a second time, and a Count of 4 shows that the new load replaces
    // the three contacts already listed instead of adding to them.
    EXPECT_EQ(StartContactLoad(&cache, true, window.Get(), 0x8004), 0);
    MSG msg{};
    ASSERT_TRUE(WaitForMessage(window.Get(), 0x8004, &msg));
    EXPECT_EQ(msg.lParam, 4);
    EXPECT_EQ(cache.Count(), 4);

    // "Contacts Database" out of reach: the load still ends with its message,
    // which starts the next cache's load.
    ContactCache unreachable(&connection);
    // Handed over as a function so that the helper decides when the load starts. The cache is
    // captured by reference and therefore has to outlive the helper's call.
    auto start = [&](HWND target, UINT message) {
        StartContactLoad(&unreachable, true, target, message);
    };
    EXPECT_EQ(LoadFromMissingDevice(start, window.Get(), 0x8004), 0);
}

TEST_F(ContactCacheTest, RenamesMoveTheContactToItsPlace)
{
    const CEOID adams = SaveContact(L"Adams");
    SaveContact(L"Baker");
    SaveContact(L"Miller");
    const CEOID zed = SaveContact(L"Zed");
    ContactCache cache(&connection);
    StartContactLoad(&cache, false, nullptr, 0);
    // A marker on the loaded item: if the change notification lost the item's state while moving
    // it, the 7 would be gone below.
    static_cast<ContactItem*>(cache.FindByOid(zed))->State().match = 7;

    // Takes the last contact to the front, so the head of the list has to change as well as the
    // links around the old place.
    Rename(zed, L"Able");
    OnContactNotification(&cache, zed, PIM_ITEM_CHANGED_LOCAL);
    EXPECT_EQ(Order(cache), L"Able,Adams,Baker,Miller");
    EXPECT_EQ(static_cast<ContactItem*>(cache.FindByOid(zed))->State().match, 7u);

    // The first contact renamed keeps its sorted place among the rest.
    Rename(zed, L"Carter");
    OnContactNotification(&cache, zed, PIM_ITEM_CHANGED_LOCAL);
    EXPECT_EQ(Order(cache), L"Adams,Baker,Carter,Miller");

    // A change that leaves the name equal ignoring case leaves the place.
    Rename(adams, L"ADAMS");
    OnContactNotification(&cache, adams, PIM_ITEM_CHANGED_LOCAL);
    EXPECT_EQ(Order(cache), L"ADAMS,Baker,Carter,Miller");

    // Saved after the load, so the cache meets this oid for the first time in the notification and
    // has to insert it between Baker and Carter.
    const CEOID fresh = SaveContact(L"Bell");
    OnContactNotification(&cache, fresh, PIM_ITEM_CREATED_LOCAL);
    EXPECT_EQ(Order(cache), L"ADAMS,Baker,Bell,Carter,Miller");

    OnContactNotification(&cache, fresh, PIM_ITEM_DELETED_LOCAL);
    // A deleted contact is marked and stays linked, here still third in the list. That is why
    // CountLive gives 4 while five items can be walked.
    EXPECT_TRUE(cache.GetHead()->next->next->IsDeleted());
    EXPECT_EQ(cache.CountLive(), 4);
}

// With no contact to sort against, the new one has to become the head of the list.
TEST_F(ContactCacheTest, CreatedIntoAnEmptyListIsAppended)
{
    ContactCache cache(&connection);
    StartContactLoad(&cache, false, nullptr, 0);
    const CEOID oid = SaveContact(L"Only");
    OnContactNotification(&cache, oid, PIM_ITEM_CREATED_REMOTE);
    ASSERT_NE(cache.GetHead(), nullptr);
    EXPECT_EQ(cache.GetHead()->GetOid(), oid);
}

TEST_F(ContactCacheTest, FilterVisibilityAndNthContact)
{
    SaveContact(L"A", false, L"Work");
    SaveContact(L"B");
    SaveContact(L"C");
    ContactCache cache(&connection);
    StartContactLoad(&cache, false, nullptr, 0);
    bool loading = true;
    // The result is the number of contacts left visible: A has a category and is hidden, B and C
    // remain. The call also clears the loading flag it is handed.
    EXPECT_EQ(ApplyContactFilter(&cache, nullptr, kFilterNoCategories, &loading, true, 0), 2);
    EXPECT_FALSE(loading);
    int count = -1;
    // Index -1 matches no contact, so the call returns null but still fills in the count.
    EXPECT_EQ(cache.GetNthContact(-1, true, 0, &count), nullptr);
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(cache.GetNthContact(0, true, 0, nullptr)->GetPropText(0x0080001F, false), L"B");
    // Without visibleOnly the filter's mark is ignored, so the hidden A is at position 0 again.
    EXPECT_STREQ(cache.GetNthContact(0, false, 0, nullptr)->GetPropText(0x0080001F, false), L"A");

    // The letter search's threshold.
    static_cast<ContactItem*>(cache.GetHead()->next->next)->State().match = 4;
    // A level above 0 asks for a match greater than it: 4 passes level 3 but not level 4. Level 0
    // lets contacts through that were never given a match.
    EXPECT_STREQ(cache.GetNthContact(0, false, 3, nullptr)->GetPropText(0x0080001F, false), L"C");
    EXPECT_EQ(cache.GetNthContact(0, false, 4, nullptr), nullptr);
}

TEST_F(ContactCacheTest, NextContactStepsThroughWhatNthContactCounts)
{
    SaveContact(L"A", false, L"Work");
    SaveContact(L"B");
    const CEOID c = SaveContact(L"C");
    SaveContact(L"D");
    SaveContact(L"E");
    ContactCache cache(&connection);
    StartContactLoad(&cache, false, nullptr, 0);
    ApplyContactFilter(&cache, nullptr, kFilterNoCategories, nullptr, true, 0); // A hidden
    // C stays linked after this, which is why D is still reached by three steps from the head.
    // Both ways of stepping have to skip C.
    cache.MarkDeleted(c);
    auto* d = static_cast<ContactItem*>(cache.GetHead()->next->next->next);
    d->State().match = 4;
    struct Case {
        bool visibleOnly;
        int level;
        const wchar_t* names;
    };
    // A is hidden, C is deleted and D alone has a match of 4, so the rows differ by A when only
    // visible contacts count and shrink to D, then to nothing, as the level rises.
    const Case cases[] = {
        {false, 0, L"A,B,D,E"}, {true, 0, L"B,D,E"}, {true, 3, L"D"}, {true, 4, L""}};
    for (const Case& k : cases) {
        std::wstring byNth;
        std::wstring byNext;
        for (int i = 0;
             ContactItem* contact = cache.GetNthContact(i, k.visibleOnly, k.level, nullptr); ++i)
            byNth +=
                (byNth.empty() ? L"" : L",") + std::wstring(contact->GetPropText(0x0080001F, true));
        // Starts from the contact at position 0 and then only follows GetNextContact, so both
        // loops must apply the same rules to give the same names.
        for (ContactItem* contact = cache.GetNthContact(0, k.visibleOnly, k.level, nullptr);
             contact; contact = cache.GetNextContact(contact, k.visibleOnly, k.level))
            byNext += (byNext.empty() ? L"" : L",") +
                      std::wstring(contact->GetPropText(0x0080001F, true));
        EXPECT_EQ(k.names, byNth) << k.visibleOnly << k.level;
        EXPECT_EQ(k.names, byNext) << k.visibleOnly << k.level;
    }
    EXPECT_EQ(nullptr, cache.GetNextContact(nullptr, false, 0));
}

TEST_F(ContactCacheTest, EventsOfADayIncludeLeapDayBirthdays)
{
    SaveContact(L"Leap", false, nullptr, 1980, 2, 29);
    SaveContact(L"March", false, nullptr, 1990, 3, 1);
    ContactCache cache(&connection);
    ItemPtrArray events;
    events.Reserve(1);
    const int feb28 = static_cast<int>(Day(2007, 2, 28));
    // The query needs a loaded cache; before that it answers 0 without touching the array.
    EXPECT_EQ(GetContactEventsForDay(&cache, feb28, &events), 0); // not loaded yet
    StartContactLoad(&cache, false, nullptr, 0);
    // 2007 has no February 29, so the birthday of 1980-02-29 falls on February 28. The one of
    // March 1 must not be drawn in with it.
    EXPECT_EQ(GetContactEventsForDay(&cache, feb28, &events), 1);
    events.Clear();
    // 2008 has its own February 29, so the same birthday is not shown a day early.
    EXPECT_EQ(GetContactEventsForDay(&cache, static_cast<int>(Day(2008, 2, 28)), &events), 0);
    // A null array gives 0, even on a day that does have an event.
    EXPECT_EQ(GetContactEventsForDay(&cache, feb28, nullptr), 0);
}

} // namespace
} // namespace tarvel::test
