/*
 * Checks the rules of the contacts list without a window: the keypad search, the letter jump, the
 * row height, and the links and subjects made from a contact. In the search, AppendKey only stores
 * a key and MatchTypedKeys then marks the contacts that fit; the marks sit in the contacts, while
 * the texts compared are kept by the search object. Result rows are read from the cache with the
 * number of typed keys. Because of this split, Clear is told which of the two to drop before
 * another search on the same cache.
 */
#include <gtest/gtest.h>

#include <string>

#include "Views/contacts/ContactsRules.h"
#include "tests/Views/ContactsTestSupport.h"

namespace tarvel::test {
namespace {

class ContactSearchTest : public testing::Test {
protected:
    ContactSearchTest()
    {
        // Only the first contact names a default field; the others show what is compared without
        // one. The tests fetch them by index in the order added, so index 2 is the third.
        AddContact(cache, 1, L"Anne Bell", {{kTagMobile, L"0100 7777"}}, kTagMobile);
        AddContact(cache, 2, L"Bob Jones", {{kTagEmail, L"bob@example.com"}});
        AddContact(cache, 3, L"Karl Lund", {{kTagCompany, L"Acme"}});
        AddContact(cache, 4, nullptr, {{kTagWorkPhone, L"2345"}});
        AddContact(cache, 5, L"\x0417\x043E\x044F"); // a Cyrillic name: Zoya
    }

    // Types the keys one by one as the view does; the last result's size.
    int Type(const wchar_t* keys)
    {
        int count = 0;
        for (const wchar_t* k = keys; *k; ++k) {
            search.AppendKey(*k);
            count = search.MatchTypedKeys(cache, map, config);
        }
        return count;
    }
    std::wstring Result() { return ResultNames(cache, search.Count()); }
    int ResultCount()
    {
        // Index -1 fetches no contact; the call is made for the count it writes.
        int count = 0;
        cache.GetNthContact(-1, true, search.Count(), &count);
        return count;
    }

    ContactCache cache;
    KeypadHostForContacts host;
    CKeypadMap map{&host};
    ContactSearchConfig config;
    ContactSearch search;
};

TEST_F(ContactSearchTest, KeysNarrowByKeypadGroupsOverNamesAndDefaultValues)
{
    struct Case {
        const wchar_t* keys;
        const wchar_t* names;
    };
    // A key stands for its letters and its digit, and a run of keys must fit the start of a word.
    // For 56, J is on 5 and O on 6, so Jones fits; Karl gives 52 and Lund 58, so that contact
    // drops out.
    const Case cases[] = {
        {L"5", L"Bob Jones,Karl Lund"},  // J, K and L share the 5 key
        {L"56", L"Bob Jones"},           // "JO" only
        {L"2", L"Anne Bell,Bob Jones,"}, // A, B; the unnamed one's number starts with 2
        {L"77", L"Anne Bell"},           // a word of the default number
        {L"262", L"Bob Jones"},          // the first e-mail when there is no default: "bob"
        {L"9", L"\x0417\x043E\x044F"},   // the Cyrillic Z folds to Z
        {L"22", L""},                    // no word begins "AA" ... "CC"
    };
    for (const Case& c : cases) {
        search.Clear(&cache, true, true);
        Type(c.keys);
        EXPECT_EQ(c.names, Result()) << c.keys;
        EXPECT_EQ(ResultCount(), search.CountMatches(cache)) << c.keys;
    }
}

TEST_F(ContactSearchTest, RemovingAKeyBringsThePreviousResultBack)
{
    EXPECT_EQ(2, Type(L"5"));
    EXPECT_EQ(1, Type(L"6"));
    EXPECT_EQ(0, Type(L"9"));
    EXPECT_EQ(L"", Result());
    // Each key taken back restores the count before it: 1, then 2, then 5 once no key is left and
    // the whole cache counts. With nothing to remove the answer is -1 and the number of keys stays
    // 0.
    EXPECT_EQ(1, search.RemoveKey(cache));
    EXPECT_EQ(L"Bob Jones", Result());
    EXPECT_EQ(2, search.RemoveKey(cache));
    EXPECT_EQ(L"Bob Jones,Karl Lund", Result());
    EXPECT_EQ(5, search.RemoveKey(cache));
    EXPECT_EQ(-1, search.RemoveKey(cache));
    EXPECT_EQ(0, search.Count());
}

TEST_F(ContactSearchTest, KeysTypedWhileBusyAreMatchedTogetherLater)
{
    Type(L"2"); // an earlier search leaves bits behind
    // Both flags are false, so the marks of the search for 2 stay on the contacts and matching has
    // to replace them. One call then works through both waiting keys yet keeps a result for each,
    // which is why taking back the 6 gives the two rows for 5.
    search.Clear(&cache, false, false);
    search.AppendKey(L'5');
    search.AppendKey(L'6');
    EXPECT_TRUE(search.HasUnmatchedKeys());
    EXPECT_EQ(1, search.MatchTypedKeys(cache, map, config));
    EXPECT_FALSE(search.HasUnmatchedKeys());
    EXPECT_EQ(L"Bob Jones", Result());
    EXPECT_EQ(2, search.RemoveKey(cache));
    EXPECT_EQ(L"Bob Jones,Karl Lund", Result());
}

TEST_F(ContactSearchTest, HiddenContactsAreNeverMatched)
{
    cache.GetNthContact(2, false, 0, nullptr)->State().visibility = 0; // Karl
    EXPECT_EQ(1, Type(L"5"));
    EXPECT_EQ(L"Bob Jones", Result());
}

TEST_F(ContactSearchTest, KeysStopAtThirtyTwoAndControlCodesAreIgnored)
{
    for (wchar_t ch : {wchar_t(8), wchar_t(13), wchar_t(202), wchar_t(203)})
        EXPECT_FALSE(search.AppendKey(ch)) << int(ch);
    for (int i = 0; i < ContactSearch::kMaxKeys; ++i)
        EXPECT_TRUE(search.AppendKey(L'2'));
    EXPECT_FALSE(search.AppendKey(L'2'));
    EXPECT_EQ(ContactSearch::kMaxKeys, search.Count());
    EXPECT_EQ(0, search.MatchTypedKeys(cache, map, config));
}

TEST_F(ContactSearchTest, ExtraFieldsMatchOnlyWithSmartSearch)
{
    EXPECT_EQ(0, Type(L"22"));
    search.Clear(&cache, true, true);
    // Acme starts with A and C, both on key 2, but the field counts only once smartSearch is on
    // too. It sits at index 1, which is the number MatchExtraFields reports below.
    config.extra[1] = kTagCompany;
    EXPECT_EQ(0, Type(L"22")); // smart search off
    search.Clear(&cache, true, true);
    config.smartSearch = true;
    EXPECT_EQ(1, Type(L"22")); // "ACme"
    EXPECT_EQ(L"Karl Lund", Result());
    int field = -1;
    ContactItem* karl = cache.GetNthContact(2, false, 0, nullptr);
    EXPECT_TRUE(search.MatchExtraFields(*karl, map, config, &field));
    EXPECT_EQ(1, field);
}

TEST_F(ContactSearchTest, ClearingKeepsOrDropsTheMasksAsAsked)
{
    Type(L"5");
    // The first flag wipes the match bits in the contacts, the second the texts the search keeps.
    // With both false only the typed keys go.
    search.Clear(&cache, false, false);
    EXPECT_EQ(0, search.Count());
    EXPECT_NE(0u, cache.GetNthContact(1, false, 0, nullptr)->State().match);
    search.Clear(&cache, true, false);
    EXPECT_EQ(0u, cache.GetNthContact(1, false, 0, nullptr)->State().match);
    EXPECT_NE(nullptr, search.Fields(cache.GetNthContact(1, false, 0, nullptr)->GetOid()));
    search.Clear(&cache, true, true);
    EXPECT_EQ(nullptr, search.Fields(cache.GetNthContact(1, false, 0, nullptr)->GetOid()));
}

TEST_F(ContactSearchTest, KeptTextsFollowTheCacheAndTheDefaultField)
{
    Type(L"5");
    EXPECT_EQ(L"Bob Jones,Karl Lund", Result());
    // A contact added and one removed since the texts were made.
    AddContact(cache, 6, L"Lena Moss", {{kTagMobile, L"0700 5555"}, {kTagEmail, L"zed@x.com"}},
               kTagMobile);
    ASSERT_TRUE(cache.RemoveByOid(cache.GetNthContact(1, false, 0, nullptr)->GetOid(), true));
    // The texts are kept across this Clear, so the next search has to add one for the new contact
    // and must not count the removed one.
    search.Clear(&cache, true, false);
    EXPECT_EQ(2, Type(L"5"));
    EXPECT_EQ(L"Karl Lund,Lena Moss", Result());

    // The default field changed in place: the new value counts, not the old.
    ContactItem* lena = cache.GetNthContact(4, false, 0, nullptr);
    search.Clear(&cache, true, false);
    EXPECT_EQ(1, Type(L"55"));
    lena->SetDefaultCommTag(kTagEmail, false, nullptr);
    search.Clear(&cache, true, false);
    EXPECT_EQ(0, Type(L"55"));
    search.Clear(&cache, true, false);
    EXPECT_EQ(1, Type(L"933"));
    EXPECT_STREQ(L"ZED", std::wstring(search.Fields(lena->GetOid())->comm).substr(0, 3).c_str());
}

TEST_F(ContactSearchTest, LetterJumpFindsTheLetterElseTheNextElseTheLast)
{
    // Visible rows: Anne Bell 0, Bob Jones 1, Karl Lund 2, (no name) 3, Zoya 4.
    struct Case {
        wchar_t letter;
        int row;
    };
    // No name starts with C, so the jump goes on to the next initial, K on row 2. Letter 0 stands
    // for the contact without a name.
    const Case cases[] = {{L'A', 0}, {L'B', 1}, {L'C', 2}, {L'K', 2}, {L'Z', 4}, {0, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(c.row, LetterJumpRow(cache, c.letter)) << int(c.letter);
    cache.GetNthContact(4, false, 0, nullptr)->State().visibility = 0;
    EXPECT_EQ(3, LetterJumpRow(cache, L'Z')); // past every initial: the last contact
    EXPECT_EQ(0, ContactInitial(nullptr));
    EXPECT_EQ(L'E', ContactInitial(L"\x00E9mile"));

    ContactCache empty;
    EXPECT_EQ(-1, LetterJumpRow(empty, L'A'));
    EXPECT_EQ(-1, LetterJumpRow(empty, 0));
}

// A key that extends the typed text looks only at the contacts the text
// before kept, and a key taken back is cleared only among them: after any
// steps the rows are those of a search typed afresh on a twin cache.
TEST(ContactSearchSteps, EveryStepKeepsTheRowsOfAFreshSearch)
{
    ContactCache stepped;
    ContactCache twin;
    const wchar_t* firsts[] = {L"Ann", L"Bob", L"Cole", L"Dana", L"Joan", L"Karl", L"Lena"};
    const wchar_t* lasts[] = {L"Abel", L"Bond", L"Cole", L"Lund", L"Moss", L"Nash"};
    DWORD id = 1;
    for (const wchar_t* first : firsts) {
        for (const wchar_t* last : lasts) {
            const std::wstring name = std::wstring(first) + L" " + last;
            const std::wstring phone = std::to_wstring(5200 + id * 37);
            for (ContactCache* cache : {&stepped, &twin})
                AddContact(*cache, id, name.c_str(), {{kTagMobile, phone.c_str()}}, kTagMobile);
            ++id;
        }
    }
    KeypadHostForContacts host;
    CKeypadMap map{&host};
    const ContactSearchConfig config;
    ContactSearch search;
    // A digit is typed, '<' takes a key back, '-' removes the first contact
    // of the result from both caches.
    const wchar_t* scripts[] = {L"526<<6632<<<<5", L"2<2266<<<-6<<5-6", L"52<<5256<<6<2"};
    for (const wchar_t* script : scripts) {
        search.Clear(&stepped, true, false);
        std::wstring typed;
        for (const wchar_t* step = script; *step; ++step) {
            int count = 0;
            if (*step == L'<') {
                count = search.RemoveKey(stepped);
                typed.pop_back();
            } else if (*step == L'-') {
                ContactItem* first = stepped.GetNthContact(0, true, search.Count(), nullptr);
                ASSERT_NE(nullptr, first) << script;
                // The oid is read before the removals, as first belongs to stepped and may be gone
                // after them. Both caches must lose the same contact, or their rows could no
                // longer be compared.
                const CEOID oid = first->GetOid();
                ASSERT_TRUE(twin.RemoveByOid(oid, true)) << script;
                ASSERT_TRUE(stepped.RemoveByOid(oid, true)) << script;
                count = search.CountMatches(stepped);
            } else {
                search.AppendKey(*step);
                typed += *step;
                count = search.MatchTypedKeys(stepped, map, config);
            }
            ContactSearch fresh;
            // The match bits live in the twin's contacts, so those of the step before are wiped
            // although the search object is new. With no key typed, CountLive is the expected
            // count.
            fresh.Clear(&twin, true, false);
            int freshCount = twin.CountLive();
            for (wchar_t key : typed) {
                fresh.AppendKey(key);
                freshCount = fresh.MatchTypedKeys(twin, map, config);
            }
            const std::wstring at = std::wstring(script) + L" at " + step;
            ASSERT_EQ(ResultNames(twin, fresh.Count()), ResultNames(stepped, search.Count())) << at;
            EXPECT_EQ(freshCount, count) << at;
        }
    }
}

TEST(ContactsRules, RowHeightByLinesAndDpi)
{
    // One line takes 2 pixels twice, 13 + 4 = 17; two lines take 2 each, 30 together. At 192 dpi
    // the 2 becomes 4, which gives 60.
    EXPECT_EQ(13 + 2 * 2, ContactRowHeight(13, 96, true));
    EXPECT_EQ(2 * (13 + 2), ContactRowHeight(13, 96, false));
    EXPECT_EQ(2 * (26 + 4), ContactRowHeight(26, 192, false));
}

TEST(ContactsRules, LabelsAndActionsByPropertyTag)
{
    const struct {
        CEPROPID tag;
        UINT label;
    } labels[] = {{0x008A001F, 14025}, {0x00A9001F, 14026}, {0x00AB001F, 14024},
                  {0x00C2001F, 14022}, {0x00D2001F, 14022}, {0x00C3001F, 14023},
                  {0x00D3001F, 14023}, {0x00C4001F, 14021}, {0x00D4001F, 14021},
                  {0x0080001F, 0}};
    for (const auto& c : labels)
        EXPECT_EQ(c.label, ExtraFieldLabelId(c.tag)) << std::hex << c.tag;

    EXPECT_EQ(ContactAction::Call, ContactActionForTag(kTagMobile));
    EXPECT_EQ(ContactAction::Mail, ContactActionForTag(kTagEmail));
    EXPECT_EQ(ContactAction::TextMessage, ContactActionForTag(kTagSms));
    EXPECT_EQ(ContactAction::Web, ContactActionForTag(kTagWeb));
    EXPECT_EQ(ContactAction::None, ContactActionForTag(kTagCompany));
}

TEST(ContactsRules, AddressesCannotAddUrlPartsOfTheirOwn)
{
    EXPECT_EQ(0u, BuildMailtoUrl(L"a@b.com").find(L"mailto:?to=a"));
    // An ampersand would start another mail parameter, here a copy to a second address. A find
    // result of 0 means the text stands at the very beginning.
    std::wstring mail = BuildMailtoUrl(L"x@y.com&cc=all@y.com");
    EXPECT_EQ(0u, mail.find(L"mailto:?to=x"));
    EXPECT_EQ(std::wstring::npos, mail.find(L'&'));
    // A scheme is added unless one is there, in capitals or not; starting with ht is not enough to
    // count as one.
    EXPECT_EQ(L"http://www.example.com", BuildWebUrl(L"www.example.com"));
    EXPECT_EQ(L"https://example.com", BuildWebUrl(L"https://example.com"));
    EXPECT_EQ(L"HTTP://example.com", BuildWebUrl(L"HTTP://example.com"));
    EXPECT_EQ(L"http://htexample.com", BuildWebUrl(L"htexample.com"));
}

TEST(ContactsRules, NewItemSubjectToleratesMissingEntries)
{
    // The number picks an entry of the comma list. A missing entry becomes empty text, but the
    // space and brackets stay.
    EXPECT_EQ(L"Call [Anne]", ContactItemSubject(L"Call,Visit", 0, L"Anne"));
    EXPECT_EQ(L"Visit [Anne]", ContactItemSubject(L"Call,Visit", 1, L"Anne"));
    EXPECT_EQ(L" [Anne]", ContactItemSubject(L"Call", 1, L"Anne"));
    EXPECT_EQ(L" []", ContactItemSubject(nullptr, 0, nullptr));
}

TEST(ContactsRules, FilterModeOrder)
{
    // The first condition that holds decides, in the order of the arguments: 4, then 1, then 2,
    // and 0 without any.
    EXPECT_EQ(4, ContactFilterMode(true, true, true));
    EXPECT_EQ(1, ContactFilterMode(false, true, true));
    EXPECT_EQ(2, ContactFilterMode(false, false, true));
    EXPECT_EQ(0, ContactFilterMode(false, false, false));
}

} // namespace
} // namespace tarvel::test
