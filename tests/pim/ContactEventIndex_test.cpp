/*
 * Compares the cache's day query for birthdays and anniversaries with a plain walk of the contact
 * list. Both sides are turned into names joined in the order found, so one string comparison
 * covers which contacts show and in what order. The first test fills a cache by hand without a
 * store; the second loads from the store and then sends notifications, after which the answers for
 * the days concerned have to follow the contacts' new dates and places.
 */
#include "pim/ContactEventIndex.h"

#include "pim/ContactCache.h"
#include "pim/ContactItem.h"
#include "pim/ItemPtrArray.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"
#include "tests/pim/PimTestFixture.h"

#include <string>
#include <vector>

namespace tarvel::test {
namespace {

constexpr CEPROPID kFileAs = 0x0080001F;
constexpr CEPROPID kBirthday = 0x00F00040;
constexpr CEPROPID kAnniversary = 0x00F10040;

// The names of the day's events through the cache's query.
std::wstring Events(ContactCache& cache, int day)
{
    ItemPtrArray events;
    // Room for one only: days with two or three events make the array grow while the query fills
    // it.
    events.Reserve(1);
    GetContactEventsForDay(&cache, day, &events);
    std::wstring names;
    for (int i = 0; i < events.GetCount(); ++i)
        names += std::wstring(names.empty() ? L"" : L",") +
                 static_cast<ContactItem*>(events.GetAt(i))->GetPropTextOrEmpty(kFileAs);
    return names;
}

// The same from a plain walk of every contact.
std::wstring WalkedEvents(ContactCache& cache, int day)
{
    SYSTEMTIME date{};
    // A whole day number is midnight of that day, so the date comes out with no time part.
    VariantTimeToSystemTime(day, &date);
    std::wstring names;
    for (PimItem* item = cache.GetHead(); item; item = item->next) {
        auto* contact = static_cast<ContactItem*>(item);
        // Deleted contacts stay linked in the list, so the walk has to leave them out itself.
        if (!contact->IsDeleted() && contact->GetEventsOn(date, nullptr, nullptr, nullptr, nullptr))
            names +=
                std::wstring(names.empty() ? L"" : L",") + contact->GetPropTextOrEmpty(kFileAs);
    }
    return names;
}

TEST(ContactEventIndex, GivesTheEventsOfAPlainWalkAroundLeapDays)
{
    // A year of 0 stands for no date, and the property is then not loaded at all.
    struct Person {
        const wchar_t* name;
        int birthday[3];
        int anniversary[3];
    };
    // Feb28 has two dates that meet on February 28 in years without a leap day, and Both has two
    // on March 1; each must still be named once. Later is born after most of the queried years and
    // shows all the same. Ends has events on both sides of the turn of the year.
    const Person people[] = {
        {L"Leap", {1980, 2, 29}, {}},  {L"Feb28", {1985, 2, 28}, {2000, 2, 29}},
        {L"March", {1990, 3, 1}, {}},  {L"Both", {1970, 3, 1}, {1995, 3, 1}},
        {L"Later", {2030, 2, 28}, {}}, {L"None", {}, {}},
        {L"Gone", {1975, 2, 28}, {}},  {L"Ends", {1960, 12, 31}, {1961, 1, 1}},
    };
    ContactCache cache;
    for (const Person& p : people) {
        // The contact is in the cache's list from here on, so the properties are loaded into it in
        // place.
        auto* contact = static_cast<ContactItem*>(cache.CreateItem(true));
        std::vector<CEPROPVAL> values(1);
        values[0].propid = kFileAs;
        values[0].val.lpwstr = const_cast<wchar_t*>(p.name);
        if (p.birthday[0])
            values.push_back(DateProp(kBirthday, p.birthday[0], p.birthday[1], p.birthday[2]));
        if (p.anniversary[0])
            values.push_back(
                DateProp(kAnniversary, p.anniversary[0], p.anniversary[1], p.anniversary[2]));
        contact->LoadFromProps(values.data(), static_cast<int>(values.size()));
        // Born on February 28 and marked before the first query, so this name must be missing from
        // every result.
        if (std::wstring(p.name) == L"Gone")
            contact->SetDeleted(true);
    }
    // The cache was filled by hand, so it has to be told it is loaded; the day query gives nothing
    // before that.
    cache.SetLoaded();

    const struct {
        int year, month, day;
        const wchar_t* names;
    } cases[] = {
        {2007, 2, 28, L"Leap,Feb28,Later"},
        {2007, 3, 1, L"March,Both"},
        {2008, 2, 28, L"Feb28,Later"},
        {2008, 2, 29, L"Leap,Feb28"},
        {2008, 3, 1, L"March,Both"},
        {2100, 2, 28, L"Leap,Feb28,Later"},
        {2000, 2, 29, L"Leap,Feb28"},
        {2007, 12, 31, L"Ends"},
        {2008, 1, 1, L"Ends"},
        {2007, 2, 27, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Events(cache, static_cast<int>(Day(c.year, c.month, c.day))), c.names)
            << c.year << "-" << c.month << "-" << c.day;
    for (int year : {2007, 2008, 2100}) {
        const int first = static_cast<int>(Day(year, 1, 1));
        // 366 days cover a whole leap year; in 2007 and 2100 the last one is January 1 of the next
        // year. ASSERT stops at the first day that differs.
        for (int day = first; day < first + 366; ++day)
            ASSERT_EQ(Events(cache, day), WalkedEvents(cache, day)) << day;
    }
}

// Gives notification tests a store to write to and keeps the events setting on. The environment
// points at the options member, so TearDown withdraws it before the object goes.
class ContactEventNotificationTest : public PimTest {
protected:
    void SetUp() override
    {
        PimTest::SetUp();
        options.Cal.ShowEvents.SetValue(1);
        SetPimEnvironment(&options, nullptr);
    }
    void TearDown() override
    {
        SetPimEnvironment(nullptr, nullptr);
        PimTest::TearDown();
    }

    // Writes a contact's name and birthday, a new contact when oid is 0;
    // the contact's oid.
    CEOID Write(CEOID oid, const wchar_t* name, int month, int day)
    {
        ComPtr<IItem> item;
        if (oid) {
            EXPECT_EQ(connection.GetItemFromOidEx(oid, 0, item.Out()), S_OK);
        } else {
            ComPtr<IContact> contact(connection.CreateContact());
            item = contact.As<IItem>(IID_IItem);
        }
        // ASSERT cannot be used in a function that returns a value, so a failed open is reported
        // above and ends here with oid 0.
        if (!item)
            return 0;
        // The year is always 1980, so callers vary only the month and day that decide where the
        // event falls.
        CEPROPVAL values[2] = {{}, DateProp(kBirthday, 1980, month, day)};
        values[0].propid = kFileAs;
        values[0].val.lpwstr = const_cast<wchar_t*>(name);
        EXPECT_EQ(item->SetProps(0, 2, values), S_OK);
        EXPECT_EQ(item->Save(), S_OK);
        CEOID saved = 0;
        item->get_Oid(&saved);
        return saved;
    }
    CEOID Create(const wchar_t* name, int month, int day) { return Write(0, name, month, day); }

    COptions options;
};

TEST_F(ContactEventNotificationTest, ChangedAndDeletedContactsMoveAndLeave)
{
    const CEOID baker = Create(L"Baker", 5, 10);
    Create(L"Carter", 5, 10);
    ContactCache cache(&connection);
    StartContactLoad(&cache, false, nullptr, 0);
    const int may10 = static_cast<int>(Day(2009, 5, 10));
    const int june1 = static_cast<int>(Day(2009, 6, 1));
    ASSERT_EQ(Events(cache, may10), L"Baker,Carter");

    // Renamed to sort last and its birthday moved: it leaves one day and
    // joins the other in the list's new order.
    const CEOID adams = Create(L"Adams", 6, 1);
    OnContactNotification(&cache, adams, PIM_ITEM_CREATED_REMOTE);
    EXPECT_EQ(Events(cache, june1), L"Adams");
    // The list now runs Adams, Carter, Zimmer. Since Adams is already on June 1, the answer below
    // shows that the moved contact joins after it, by list order.
    Write(baker, L"Zimmer", 6, 1);
    OnContactNotification(&cache, baker, PIM_ITEM_CHANGED_REMOTE);
    EXPECT_EQ(Events(cache, may10), L"Carter");
    EXPECT_EQ(Events(cache, june1), L"Adams,Zimmer");

    // Only the notification is sent; the store still has the contact, so the mark on the cached
    // item alone takes it off the day.
    OnContactNotification(&cache, adams, PIM_ITEM_DELETED_LOCAL);
    EXPECT_EQ(Events(cache, june1), L"Zimmer");
    EXPECT_EQ(Events(cache, june1), WalkedEvents(cache, june1));
}

} // namespace
} // namespace tarvel::test
