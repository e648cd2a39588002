/*
 * Checks what a ContactItem makes of its store properties: texts by tag, labels and tag classes,
 * yearly events and their wording, the default communication field, and the picture. Most tests
 * load an item straight from an array of properties, with no store. The later ones write a contact
 * through the fixture's connection and open it by oid, or let the item save to the store and open
 * a second one to see what arrived.
 */
#include "core/LanguageModule.h"
#include "pim/ContactItem.h"

#include "tests/pim/PimTestFixture.h"
#include "tests/platform/PictureFiles.h"

#include <cmath>
#include <vector>

namespace tarvel::test {
namespace {

// The property only points at the text, so the text has to stay alive until the item has been
// loaded from it.
CEPROPVAL Text(CEPROPID tag, const wchar_t* text)
{
    CEPROPVAL v{};
    v.propid = tag;
    v.val.lpwstr = const_cast<wchar_t*>(text);
    return v;
}

CEPROPVAL Number(CEPROPID tag, ULONG value)
{
    CEPROPVAL v{};
    v.propid = tag;
    v.val.ulVal = value;
    return v;
}

// Leaves the weekday and time at zero, so the event queries have to work from year, month and day
// alone.
SYSTEMTIME On(int y, int m, int d)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    return st;
}

// Takes the vector by value so that callers can pass a braced list and LoadFromDbRecord still gets
// writable data.
void Load(ContactItem& c, std::vector<CEPROPVAL> values)
{
    c.LoadFromDbRecord(values.data(), static_cast<int>(values.size()));
}

TEST(ContactItem, EveryTextTagIsKeptAndPairsShareOneText)
{
    std::vector<CEPROPID> tags = {0x0003001F, 0x0081001F, 0x0083001F, 0x0085001F,
                                  0x0086001F, 0x10A2001F, 0x10A3001F, 0x10A4001F,
                                  0x10C0001F, 0x10D0001F, 0x10E0001F};
    // A text tag has its id in the high word and 0x1F in the low word, so 0x008B becomes
    // 0x008B001F.
    for (DWORD id : {0x008B, 0x008C, 0x008D, 0x008E, 0x008F})
        tags.push_back((id << 16) | 0x1F);
    for (DWORD id = 0x0090; id <= 0x00A1; ++id)
        tags.push_back((id << 16) | 0x1F);
    for (DWORD id = 0x00A5; id <= 0x00AB; ++id)
        tags.push_back((id << 16) | 0x1F);
    // Five ids after each base, the base itself left out: 0x00C1 to 0x00C5, and likewise for the
    // other two.
    for (DWORD base : {0x00C0, 0x00D0, 0x00E0})
        for (DWORD id = base + 1; id <= base + 5; ++id)
            tags.push_back((id << 16) | 0x1F);
    // All texts are made before any pointer to them is taken. Growing this vector moves its
    // strings, which would leave earlier pointers to short texts dangling.
    std::vector<std::wstring> texts;
    for (CEPROPID tag : tags)
        texts.push_back(L"t" + std::to_wstring(tag));
    std::vector<CEPROPVAL> values;
    for (size_t i = 0; i < tags.size(); ++i)
        values.push_back(Text(tags[i], texts[i].c_str()));
    values.push_back(Number(0x10000066, 12));
    ContactItem c;
    Load(c, values);
    for (size_t i = 0; i < tags.size(); ++i)
        EXPECT_STREQ(c.GetPropText(tags[i], false), texts[i].c_str()) << std::hex << tags[i];
    // The oid is the record id with the top bit set: 12 is 0xC, which gives 0x8000000C.
    EXPECT_EQ(c.GetOid(), 0x8000000Cu);
    EXPECT_EQ(c.GetRecordId(), 12u);
    // A tag the item does not know gives null, while the OrEmpty form turns a missing text into an
    // empty one.
    EXPECT_EQ(c.GetPropText(0x12340013, false), nullptr);
    EXPECT_STREQ(c.GetPropTextOrEmpty(0x0080001F), L"");

    // Two tags feeding one text: the later record wins, even when empty.
    const struct {
        CEPROPID first, second;
    } pairs[] = {{0x0080001F, 0x0101001F},
                 {0x0089001F, 0x008A001F},
                 {0x0082001F, 0x0087001F},
                 {0x0084001F, 0x0088001F}};
    for (const auto& p : pairs) {
        ContactItem pair;
        Load(pair, {Text(p.first, L"one"), Text(p.second, L"two")});
        EXPECT_STREQ(pair.GetPropText(p.first, false), L"two");
        // Loaded again with the records the other way round: the order in the array decides, not
        // which tag it is, and an empty text replaces a filled one.
        Load(pair, {Text(p.second, L"two"), Text(p.first, L"")});
        EXPECT_STREQ(pair.GetPropText(p.second, false), L"");
    }
    wchar_t title[16];
    ContactItem named;
    Load(named, {Text(0x0080001F, L"Smith, Ann"), Number(0x01020013, 1)});
    ASSERT_TRUE(named.GetTitle(title, 16));
    EXPECT_STREQ(title, L"Smith, Ann");
    EXPECT_TRUE(named.HasFlag(kItemSimContact));
    ContactItem notSim;
    // The property is present but 0, so the flag must follow its value and not merely its
    // presence.
    Load(notSim, {Number(0x01020013, 0)});
    EXPECT_FALSE(notSim.HasFlag(kItemSimContact));
}

TEST(ContactItem, TagClassesAndLabels)
{
    // Without a text in the language module a label falls back to its short form.
    HMODULE language = GetLanguageModuleHandle();
    // The module handle is shared by the whole process, so it is saved first and put back before
    // the library is freed; otherwise later code would be left with a handle to an unloaded
    // module.
    SetLanguageModuleHandle(nullptr);
    EXPECT_STREQ(ContactItem::GetTagLabel(0x00A7001F), L"web");
    EXPECT_STREQ(ContactItem::GetTagLabel(0x009C001F), L"hfx");
    HMODULE english = LoadLanguageModule(0x409);
    SetLanguageModuleHandle(english);
    EXPECT_STREQ(ContactItem::GetTagLabel(0x00A7001F), L"Web page");
    SetLanguageModuleHandle(language);
    if (english)
        FreeLibrary(english);
    // Not every tag has a label; this one gives an empty text, not null.
    EXPECT_STREQ(ContactItem::GetTagLabel(0x0080001F), L"");
    EXPECT_TRUE(ContactItem::IsPhoneTag(0x009B001F));
    EXPECT_FALSE(ContactItem::IsPhoneTag(0x0090001F));
    EXPECT_TRUE(ContactItem::IsMessagingTag(0x0095001F));
    // Neighbouring tags differ in class: 0x10A3001F is a messaging tag, while 0x10A2001F is a text
    // message tag and not a messaging one.
    EXPECT_TRUE(ContactItem::IsMessagingTag(0x10A3001F));
    EXPECT_FALSE(ContactItem::IsMessagingTag(0x10A2001F));
    EXPECT_TRUE(ContactItem::IsTextMessageTag(0x10A2001F));
    EXPECT_TRUE(ContactItem::IsWebPageTag(0x00A7001F));
}

TEST(ContactItem, LeapDayEventsAndTheirTexts)
{
    ContactItem c;
    Load(c, {Text(0x0080001F, L"Ann"), DateProp(0x00F00040, 1980, 2, 29),
             DateProp(0x00F10040, 2007, 6, 1)});
    const struct {
        SYSTEMTIME date;
        bool birthday;
        // The years are those between the date's year and 1980, such as 2100 - 1980 = 120. A date
        // before the birth still shows the event but holds the years at 0 instead of going to -10.
        int years;
    } cases[] = {{On(2007, 2, 28), true, 27},
                 {On(2008, 2, 29), true, 28},
                 {On(2008, 2, 28), false, 0},
                 {On(2100, 2, 28), true, 120},
                 {On(1970, 2, 28), true, 0}};
    for (const auto& k : cases) {
        // The start values are ones the call has to overwrite: anniversary begins as true and must
        // come back false on all of these dates.
        bool birthday = false, anniversary = true;
        int years = -1;
        EXPECT_EQ(c.GetEventsOn(k.date, &birthday, &anniversary, &years, nullptr), k.birthday);
        EXPECT_EQ(birthday, k.birthday);
        EXPECT_FALSE(anniversary);
        if (k.birthday) {
            EXPECT_EQ(years, k.years);
        }
    }

    wchar_t text[128] = L"unchanged";
    // March 1 has no event for this contact, so the buffer keeps its old text.
    c.FormatEventText(true, On(2008, 3, 1), text, 128, ContactItem::kEventEither, L"%d", L"%d");
    EXPECT_STREQ(text, L"unchanged");
    // With the first argument true the name comes first and the formatted text follows in
    // brackets: 2008 - 1980 = 28.
    c.FormatEventText(true, On(2008, 2, 29), text, 128, ContactItem::kEventEither, L"%d years",
                      L"x");
    EXPECT_STREQ(text, L"Ann (28 years)");
    c.FormatEventText(false, On(2007, 6, 1), text, 128, ContactItem::kEventAnniversary, L"x",
                      L"wed %u");
    EXPECT_STREQ(text, L"2007"); // in the event's own year the year shows
    // Two years after 2007 the format is used, and with the first argument false its result stands
    // alone without the name.
    c.FormatEventText(false, On(2009, 6, 1), text, 128, ContactItem::kEventAnniversary, L"x",
                      L"wed %u");
    EXPECT_STREQ(text, L"wed 2");
    // A format that would read a text is not used.
    c.FormatEventText(false, On(2009, 6, 1), text, 128, ContactItem::kEventAnniversary, L"x",
                      L"%s %d");
    EXPECT_STREQ(text, L"2007");
    // June 1 has an anniversary but a birthday is asked for. The buffer is emptied then, unlike on
    // a day with no event, where it is left alone.
    c.FormatEventText(false, On(2009, 6, 1), text, 128, ContactItem::kEventBirthday, L"%d", L"%d");
    EXPECT_STREQ(text, L"");

    ContactItem second;
    // No file-as text is loaded, so the name in front is taken from this other text.
    Load(second, {Text(0x10A4001F, L"Nick"), DateProp(0x00F00040, 2000, 1, 2)});
    second.FormatEventText(true, On(2010, 1, 2), text, 128, ContactItem::kEventBirthday, L"%d",
                           L"%d");
    EXPECT_STREQ(text, L"Nick (10)");
    ContactItem none;
    EXPECT_FALSE(none.GetEventsOn(On(2010, 1, 2), nullptr, nullptr, nullptr, nullptr));
    // A date that was not loaded reads as an empty text when asked for as a text, not as null.
    EXPECT_STREQ(none.GetPropText(0x00F00040, false), L"");
}

TEST(ContactItem, EventDatesKeepTheStoresCalendarDate)
{
    // Before 1900 the day number is not a count of days: the date must not
    // be worked out from it.
    const struct {
        int y, m, d;
        // Weekdays count from Sunday as 0, as in SYSTEMTIME: July 4, 1850 was a Thursday, so 4.
        WORD weekday;
    } cases[] = {{1850, 7, 4, 4}, {1899, 12, 29, 5}, {1980, 2, 29, 5}, {2999, 12, 31, 2}};
    for (const auto& k : cases) {
        ContactItem c;
        // At noon: before 1900 a day's fraction counts backwards.
        CEPROPVAL date = DateProp(0x00F10040, k.y, k.m, k.d);
        // A FILETIME keeps its 64 bits in two halves. Joining them first lets the sum carry from
        // the low half into the high one.
        ULARGE_INTEGER ticks{{date.val.filetime.dwLowDateTime, date.val.filetime.dwHighDateTime}};
        // Half a day in units of 100 nanoseconds, 432,000,000,000 in all. The ull suffix keeps the
        // product from overflowing an int.
        ticks.QuadPart += 12ull * 3600 * 10000000;
        date.val.filetime = {ticks.LowPart, ticks.HighPart};
        Load(c, {Text(0x0080001F, L"Ann"), date});
        const SYSTEMTIME got = c.GetAnniversary();
        EXPECT_EQ(std::vector<int>({k.y, k.m, k.d, k.weekday}),
                  std::vector<int>({got.wYear, got.wMonth, got.wDay, got.wDayOfWeek}))
            << k.y;
        // Shows why the day number cannot give the date back: noon of 1899-12-29 is -1.5, whose
        // floor is -2, while midnight of that day is -1.
        EXPECT_EQ(std::floor(FileTimeToOleDate(date.val.filetime)), c.GetAnniversaryDay()) << k.y;
        EXPECT_EQ(kNoDate, c.GetBirthdayDay());
        int years = -1;
        // The remainder by four picks a leap year when the event's year is one: 1980 is asked for
        // in 2000, so February 29 exists, and 1850 in 2002.
        EXPECT_TRUE(c.GetEventsOn(On(2000 + k.y % 4, k.m, k.d), nullptr, nullptr, nullptr, &years))
            << k.y;
    }
    ContactItem none;
    // A missing date does not come back zeroed but as a date in the year 4501.
    EXPECT_EQ(4501, none.GetBirthday().wYear);
}

// Adds nothing to the base fixture; it gives these tests a connection and a suite name of their
// own.
class ContactCommTest : public PimTest {};

TEST_F(ContactCommTest, DefaultFieldStepsOverEmptyRowsAndWraps)
{
    ContactItem c;
    Load(c, {Text(0x0097001F, L"work"), Text(0x0090001F, L"mail"), Text(0x00A7001F, L"site"),
             Number(0x00F80013, 0x00A7001F)});
    EXPECT_STREQ(c.GetDefaultCommValue(), L"site");
    c.StepDefaultCommTag(true, &connection); // wraps past row 17 to row 1
    EXPECT_EQ(c.GetDefaultCommTag(), 0x0097001Fu);
    // The rows have an order of their own that is not the order of the tags: the step forward from
    // 0x0097001F goes to 0x0090001F, and the step back returns.
    c.StepDefaultCommTag(true, &connection);
    EXPECT_EQ(c.GetDefaultCommTag(), 0x0090001Fu);
    c.StepDefaultCommTag(false, &connection);
    EXPECT_EQ(c.GetDefaultCommTag(), 0x0097001Fu);
    c.StepDefaultCommTag(false, &connection);
    EXPECT_EQ(c.GetDefaultCommTag(), 0x00A7001Fu);
    CEPROPID first = 0;
    EXPECT_STREQ(c.GetFirstCommValue(&first), L"work");
    EXPECT_EQ(first, 0x0097001Fu);

    ContactItem single;
    Load(single, {Text(0x0099001F, L"home"), Number(0x00F80013, 0x0099001F)});
    // With one filled row the step wraps all the way round and ends on the same field.
    single.StepDefaultCommTag(true, &connection);
    EXPECT_EQ(single.GetDefaultCommTag(), 0x0099001Fu);

    ContactItem empty;
    Load(empty, {Number(0x00F80013, 0x009B001F)}); // fax: outside the stepped rows
    empty.StepDefaultCommTag(true, &connection);
    // With no filled row to stop at, the step still leaves a valid default, the empty 0x0096001F,
    // while GetFirstCommValue finds nothing and accepts a null tag pointer.
    EXPECT_EQ(empty.GetDefaultCommTag(), 0x0096001Fu);
    EXPECT_EQ(empty.GetFirstCommValue(nullptr), nullptr);
}

TEST_F(ContactCommTest, SavedDefaultFieldReachesTheStore)
{
    ComPtr<IContact> contact(connection.CreateContact());
    ComPtr<IItem> item = contact.As<IItem>(IID_IItem);
    CEPROPVAL values[2] = {Text(0x0080001F, L"Stored"), Text(0x0096001F, L"555")};
    ASSERT_EQ(item->SetProps(0, 2, values), S_OK);
    ASSERT_EQ(contact->Save(), S_OK);
    CEOID oid = 0;
    contact->get_Oid(&oid);

    ContactItem c;
    ASSERT_TRUE(c.Open(&connection, nullptr, oid, 0));
    EXPECT_STREQ(c.GetPropText(0x0080001F, false), L"Stored");
    c.SetDefaultCommTag(0x0096001F, true, &connection);
    // A second item opened from the store, so the tag it reports cannot come from the first item's
    // memory.
    ContactItem again;
    ASSERT_TRUE(again.Open(&connection, nullptr, oid, 0));
    EXPECT_EQ(again.GetDefaultCommTag(), 0x0096001Fu);
    // Asked by the default field's own tag, GetPropField gives the text of the field it names, not
    // the stored tag number.
    EXPECT_STREQ(again.GetPropField(0x00F80013), L"555");
}

TEST_F(ContactCommTest, PicturesAreFittedIntoTheirBox)
{
    // Twice as wide as high, so both fittings below are limited by the width and must halve it for
    // the height.
    const std::string picture =
        EncodePicture(GUID_ContainerFormatPng, 80, 40, RGB(255, 0, 0), RGB(0, 0, 255));
    ASSERT_FALSE(picture.empty());
    ComPtr<IContact> contact(connection.CreateContact());
    ComPtr<IItem> item = contact.As<IItem>(IID_IItem);
    CEPROPVAL values[2] = {Text(0x0080001F, L"Pictured")};
    values[1].propid = 0x00FF0064;
    values[1].val.blob.dwCount = static_cast<DWORD>(picture.size());
    // The blob only points into the encoded picture, which therefore has to stay alive until the
    // properties are set.
    values[1].val.blob.lpb = reinterpret_cast<LPBYTE>(const_cast<char*>(picture.data()));
    ASSERT_EQ(item->SetProps(0, 2, values), S_OK);
    ASSERT_EQ(contact->Save(), S_OK);
    CEOID oid = 0;
    contact->get_Oid(&oid);

    // On load: 32 pixels scaled twice by the screen's dots per inch (96 here).
    ContactItem c;
    // The picture comes with the item only because the flag asks for it. 80 by 40 pixels fitted
    // into a box of 32 give 32 by 16.
    ASSERT_TRUE(c.Open(&connection, nullptr, oid, kLoadPicture));
    ASSERT_NE(c.GetPicture(), nullptr);
    BITMAP bm{};
    GetObjectW(c.GetPicture(), sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 32);
    EXPECT_EQ(bm.bmHeight, 16);

    // Here the caller chooses the box: 40 by 40 gives 40 by 20. The image list belongs to the
    // caller, which has to destroy it.
    HIMAGELIST list = c.LoadPicture(&connection, 40, 40);
    ASSERT_NE(list, nullptr);
    int w = 0, h = 0;
    ImageList_GetIconSize(list, &w, &h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 20);
    ImageList_Destroy(list);

    ContactItem plain;
    Load(plain, {Text(0x0080001F, L"None")});
    // A contact without a picture gives null, not an empty list.
    EXPECT_EQ(plain.LoadPicture(&connection, 40, 40), nullptr);
}

} // namespace
} // namespace tarvel::test
