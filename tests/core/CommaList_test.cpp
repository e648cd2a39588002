/*
 * Checks lists of names that are parsed from comma-separated text, changed and joined again. The
 * same operations are run on three kinds that differ in capacity, and a full list drops further
 * items without an error. Names are compared without regard to case for duplicates, for lookup and
 * for sorting, while their spelling is kept.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CommaList.h"

namespace {

std::vector<std::wstring> Items(const CommaList& list)
{
    std::vector<std::wstring> items;
    for (int i = 0; i < list.GetCount(); ++i)
        items.emplace_back(list.GetItem(i));
    return items;
}

using Names = std::vector<std::wstring>;

// A comma always starts another item, even an empty one at the end. The blank before the first
// item is kept, since no comma precedes it. With six items stored, a seventh is dropped, and so is
// the empty one after a final comma.
TEST(CommaList, ParsesDroppingOneBlankAfterEachComma)
{
    struct Case {
        const wchar_t* text;
        Names items;
    } cases[] = {
        {L"a,b", {L"a", L"b"}},
        {L"a, b", {L"a", L"b"}},
        {L"a,  b", {L"a", L" b"}},
        {L" a", {L" a"}},
        {L"a,", {L"a", L""}},
        {L"a, ", {L"a", L""}},
        {L"a,,b", {L"a", L"", L"b"}},
        {L"a, , b", {L"a", L"", L"b"}},
        {L",", {L"", L""}},
        {L"Work, Home Office, X", {L"Work", L"Home Office", L"X"}},
        {L"a, b, c, d, e, f, g", {L"a", L"b", L"c", L"d", L"e", L"f"}},
        {L"a, b, c, d, e, f,", {L"a", L"b", L"c", L"d", L"e", L"f"}},
    };
    for (const Case& c : cases) {
        CommaList6 list;
        list.Parse(c.text);
        EXPECT_EQ(c.items, Items(list)) << c.text;
        EXPECT_TRUE(list.IsParsed());
    }
}

TEST(CommaList, EmptyTextsLeaveTheListEmptyAndUnparsed)
{
    CommaList128 list;
    list.Parse(L"x, y");
    for (const wchar_t* text : {L"", static_cast<const wchar_t*>(nullptr)}) {
        list.Parse(text);
        EXPECT_EQ(0, list.GetCount());
        EXPECT_FALSE(list.IsParsed());
    }
    list.Parse(L"x");
    EXPECT_EQ(nullptr, list.GetItem(-1));
    EXPECT_EQ(nullptr, list.GetItem(1));
    EXPECT_STREQ(L"x", list.GetItem(0));
}

TEST(CommaList, CapacitiesOfTheThreeKinds)
{
    std::wstring text;
    // 600 names are more than the largest capacity, so all three lists fill up and the last one
    // kept is n5, n127 or n511.
    for (int i = 0; i < 600; ++i)
        text += (i ? L", n" : L"n") + std::to_wstring(i);
    CommaList6 six;
    CommaList128 many;
    CommaList512 most;
    for (CommaList* list : std::initializer_list<CommaList*>{&six, &many, &most}) {
        list->Parse(text.c_str());
        EXPECT_EQ(list->GetCapacity(), list->GetCount());
        std::wstring last = L"n" + std::to_wstring(list->GetCapacity() - 1);
        EXPECT_STREQ(last.c_str(), list->GetItem(list->GetCount() - 1));
        list->Add(L"new", false);
        EXPECT_EQ(list->GetCapacity(), list->GetCount());
        EXPECT_FALSE(list->Contains(L"new"));
    }
    EXPECT_EQ(6, six.GetCapacity());
    EXPECT_EQ(128, many.GetCapacity());
    EXPECT_EQ(512, most.GetCapacity());
}

TEST(CommaList, JoinsWithinTheBuffer)
{
    CommaList6 list;
    wchar_t buffer[32];
    wmemset(buffer, L'#', 32);
    EXPECT_EQ(0, list.Join(buffer, 32));
    EXPECT_EQ(L'#', buffer[0]); // an empty list leaves the buffer alone

    list.Parse(L"alpha,beta, gamma");
    EXPECT_EQ(18, list.Join(buffer, 32));
    EXPECT_STREQ(L"alpha, beta, gamma", buffer);

    // "alpha" fits a buffer of 10, "beta" no longer does.
    wmemset(buffer, L'#', 32);
    // The separator is written with its item, so a cut text ends in a comma and a blank: alpha
    // takes 7 of the 10 places and beta would need 4 more. A buffer of 8 is refused even for
    // alpha, and the result is an empty string.
    EXPECT_EQ(7, list.Join(buffer, 10));
    EXPECT_STREQ(L"alpha, ", buffer);
    EXPECT_EQ(0, list.Join(buffer, 8));
    EXPECT_STREQ(L"", buffer);
}

TEST(CommaList, EstimatesAndBuildsTheJoinedText)
{
    CommaList128 list;
    EXPECT_EQ(0, list.EstimateTextLength());
    wchar_t* empty = list.BuildText();
    ASSERT_NE(nullptr, empty);
    EXPECT_STREQ(L"", empty);
    // LocalSize works on the block itself, so the text has to come from LocalAlloc. Even an empty
    // list gets room for 1024 characters; the 3000-character name below needs more.
    EXPECT_GE(LocalSize(empty), 1024 * sizeof(wchar_t));

    list.Parse(L"a,bc");
    // An estimate that lies well above the 5 characters of the real text.
    EXPECT_EQ(25, list.EstimateTextLength());
    EXPECT_STREQ(L"a, bc", list.BuildText());

    std::wstring longName(3000, L'z');
    list.Add(longName.c_str(), false);
    EXPECT_EQ(L"a, bc, " + longName, list.BuildText());
}

TEST(CommaList, AnItemsListKeepsTheItemsThatStartWithinItsReach)
{
    // An item's list keeps where each item starts in 16 bits.
    const std::wstring longName(70000, L'x');
    CommaList6 list;
    // The long name starts near the front, so it is kept whole. The next item would start beyond
    // 70000, more than the 65535 that 16 bits hold, so b and c are lost.
    list.Parse((L"a, " + longName + L", b, c").c_str());
    ASSERT_EQ(2, list.GetCount());
    EXPECT_STREQ(L"a", list.GetItem(0));
    EXPECT_EQ(longName, list.GetItem(1));
}

// The second argument allows duplicates; without it, Work counts as already present next to work.
// A null name is ignored, but an empty one is a real item.
TEST(CommaList, AddsWithAndWithoutDuplicates)
{
    CommaList6 list;
    list.Parse(L"work");
    list.Add(L"Work", false);
    EXPECT_EQ(Names({L"work"}), Items(list));
    list.Add(L"Work", true);
    EXPECT_EQ(Names({L"work", L"Work"}), Items(list));
    list.Add(nullptr, true);
    EXPECT_EQ(2, list.GetCount());

    CommaList6 blanks;
    blanks.Parse(L"a, b");
    blanks.Add(L"", false);
    EXPECT_EQ(Names({L"a", L"b", L""}), Items(blanks));
    wchar_t buffer[32];
    blanks.Join(buffer, 32);
    EXPECT_STREQ(L"a, b, ", buffer);
    blanks.Add(L"c", false);
    EXPECT_EQ(Names({L"a", L"b", L"", L"c"}), Items(blanks));

    CommaList6 fresh;
    fresh.Add(L"first", false);
    EXPECT_EQ(Names({L"first"}), Items(fresh));
}

TEST(CommaList, AssignDropsDuplicatesAndStopsWhenFull)
{
    CommaList128 source;
    source.Parse(L"A, a, b, B, c, d, e, f, g, h");
    CommaList6 target;
    target.Parse(L"old");
    // Of the ten names, a and B repeat earlier ones, and f fills the sixth place, so g and h are
    // dropped. Assigning null or the list itself changes nothing.
    target.Assign(&source);
    EXPECT_EQ(Names({L"A", L"b", L"c", L"d", L"e", L"f"}), Items(target));
    target.Assign(nullptr);
    EXPECT_EQ(6, target.GetCount());
    target.Assign(&target);
    EXPECT_EQ(Names({L"A", L"b", L"c", L"d", L"e", L"f"}), Items(target));
}

TEST(CommaList, SortsIgnoringCaseAndJoinFollowsTheOrder)
{
    CommaList512 list;
    list.Parse(L"b, A, c, a");
    list.Sort();
    Names sorted = Items(list);
    EXPECT_EQ(L"b", sorted[2]);
    EXPECT_EQ(L"c", sorted[3]);
    // A and a are equal to the sort, so either may come first.
    EXPECT_EQ(0, _wcsicmp(L"a", sorted[0].c_str()));
    EXPECT_EQ(0, _wcsicmp(L"a", sorted[1].c_str()));

    list.Parse(L"b, A, c");
    list.Sort();
    EXPECT_STREQ(L"A, b, c", list.BuildText());
    CommaList6 six;
    six.Parse(L"b, A, c");
    six.Sort();
    EXPECT_EQ(Names({L"A", L"b", L"c"}), Items(six));
    EXPECT_TRUE(list.Contains(L"C"));
    EXPECT_FALSE(list.Contains(nullptr));
    EXPECT_FALSE(list.Contains(L"d"));
}

TEST(CommaList, FilterTextIsOwnedByTheList)
{
    CommaList512 list;
    EXPECT_EQ(nullptr, list.GetFilterText());
    // SetFilterText takes over the block, which must come from LocalAlloc, and the test does not
    // free it. After another block is set, text must not be used any more. LPTR zeroes the memory,
    // so the second block is an empty string.
    auto* text = static_cast<wchar_t*>(LocalAlloc(LPTR, 8 * sizeof(wchar_t)));
    wcscpy(text, L"x, y");
    list.SetFilterText(text);
    list.SetFilterText(text); // the same block is kept, not freed
    EXPECT_STREQ(L"x, y", list.GetFilterText());
    list.SetFilterText(static_cast<wchar_t*>(LocalAlloc(LPTR, 8)));
    EXPECT_STREQ(L"", list.GetFilterText());
}

} // namespace
