/*
 * Checks item search and the two helpers that prepare its text and its choice of kinds. The search
 * tests save appointments, tasks and contacts through the fixture, run RunItemSearch at a fixed
 * moment, and compare the hits as prefixed titles, so both the matches and their order count.
 * Result containers are shared by successive searches within a test and emptied after each run.
 * The helper tests need no store: they feed tables of input to TrimSearchText and
 * SearchKindsMenuId and check the return value along with the argument changed in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Views/search/SearchRules.h"
#include "pim/AppointmentItem.h"
#include "pim/ListEntry.h"
#include "pim/PimItemCache.h"
#include "tests/Views/SearchTestItems.h"
#include "tests/pim/PimTestFixture.h"

namespace tarvel::test {
namespace {

using Rows = std::vector<std::wstring>;

// "A:" appointments (with "*" for a changed occurrence), "T:" tasks and "C:"
// contacts, by title, in the order found.
Rows Titles(const EntryList& entries)
{
    Rows rows;
    for (ListEntry* e = entries.Head(); e; e = e->next) {
        auto* item = static_cast<PimItem*>(e->item);
        wchar_t title[256] = {};
        item->GetTitle(title, 256);
        // Anything that is neither an appointment nor a task gets the contact prefix.
        const wchar_t* prefix = e->kind == kEntryAppointment ? L"A:"
                                : e->kind == kEntryTask      ? L"T:"
                                                             : L"C:";
        std::wstring row = prefix;
        if (item->HasFlag(kItemException) && e->kind == kEntryAppointment)
            row += L"*";
        rows.push_back(row + title);
    }
    return rows;
}

class SearchRulesTest : public PimTest {
protected:
    // Creates a one-hour appointment (1/24 of a day), then reopens it to set the location and
    // saves it a second time.
    CEOID SaveAt(const wchar_t* subject, double start, const wchar_t* location)
    {
        CEOID oid = SaveAppointment(subject, start, start + 1.0 / 24);
        auto a = Open<IAppointment>(oid, IID_IAppointment);
        a->put_Location(Bstr(location));
        EXPECT_EQ(a->Save(), S_OK);
        return oid;
    }

    Rows Search(const wchar_t* text, int type, int kinds, bool futureOnly = false,
                SearchGoOn goOn = nullptr, SearchOutcome* outcome = nullptr)
    {
        SearchRequest request;
        request.text = text;
        request.type = type;
        request.kinds = kinds;
        request.futureOnly = futureOnly;
        request.now = now;
        // Dropping the fraction turns noon on 20 March into the start of that day, so the request
        // carries both the moment and the day.
        request.today = static_cast<int>(std::floor(now));
        SearchOutcome result =
            RunItemSearch(connection, request, buffer.get(), hits, entries, goOn, nullptr);
        if (outcome)
            *outcome = result;
        // The titles must be copied out before the containers are emptied, because the list
        // entries point at the items. Emptying both lets the next search in the same test start
        // with no earlier hits.
        Rows rows = Titles(entries);
        entries.Clear();
        hits.RemoveAll();
        return rows;
    }

    double now = Day(2030, 3, 20, 12);
    std::unique_ptr<BYTE[]> buffer{new BYTE[kSearchBufferBytes]()};
    PimItemCache hits;
    // Declared after hits and so destroyed before it, the same order in which Search empties them.
    EntryList entries;
};

TEST_F(SearchRulesTest, TextsHitSubjectsNotesLocationsAndContacts)
{
    const double day = Day(2030, 3, 21, 9);
    CEOID dentist = SaveAt(L"Dentist", day, L"Main Street");
    // The word "insurance" is only in this appointment's body, so the INSURANCE case proves that
    // notes are searched.
    auto a = Open<IAppointment>(dentist, IID_IAppointment);
    a->put_Body(Bstr(L"Bring the insurance card"));
    ASSERT_EQ(a->Save(), S_OK);
    SaveSearchTask(connection, L"Renew insurance", day);
    SaveSearchTask(connection, L"Buy milk", day, L"Street market");
    SaveSearchContact(connection, L"Street, Ada");

    // Longer than any saved text. The single "E" case hits every item, so this one shows that a
    // partial overlap is not a match.
    const std::wstring tooLong(300, L'E');
    struct Case {
        const wchar_t* text;
        int type;
        int kinds;
        Rows expected;
    } cases[] = {
        {L"INSURANCE", kMatchContains, kSearchAllKinds, {L"A:Dentist", L"T:Renew insurance"}},
        {L"STREET",
         kMatchContains,
         kSearchAllKinds,
         {L"A:Dentist", L"T:Buy milk", L"C:Street, Ada"}},
        {L"STREET", kMatchContains, kSearchContacts, {L"C:Street, Ada"}},
        {L"STREET",
         kMatchContains,
         kSearchAppointments | kSearchTasks,
         {L"A:Dentist", L"T:Buy milk"}},
        // Begins with: a text's start, not a word's.
        {L"str", kMatchPrefix, kSearchAllKinds, {L"T:Buy milk", L"C:Street, Ada"}},
        {L"E",
         kMatchContains,
         kSearchAllKinds,
         {L"A:Dentist", L"T:Renew insurance", L"T:Buy milk", L"C:Street, Ada"}},
        {L"NOWHERE", kMatchContains, kSearchAllKinds, {}},
        {tooLong.c_str(), kMatchContains, kSearchAllKinds, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Search(c.text, c.type, c.kinds), c.expected)
            << std::string(c.text, c.text + std::min<size_t>(wcslen(c.text), 20)) << " " << c.kinds;
}

TEST_F(SearchRulesTest, FutureOnlyKeepsLaterItemsAndEveryChangedOccurrence)
{
    SaveAt(L"Standup old", Day(2030, 3, 19, 9), L"");
    SaveAt(L"Standup new", Day(2030, 3, 21, 9), L"");
    // A series from weeks ago whose second occurrence, long past, changed.
    CEOID series = SaveWeekly(L"Weekly sync", Day(2030, 2, 4, 9), Day(2030, 2, 4, 10), 10);
    // The new title contains "standup" while the series title does not, so a STANDUP hit can only
    // come from the changed occurrence.
    ASSERT_TRUE(RenameOccurrence(connection, series, Day(2030, 2, 11, 9), L"Moved standup"));
    // Tasks are tested around the day boundary: one due today is left out although today is not
    // over, one due tomorrow stays, and an undated one is left out.
    SaveSearchTask(connection, L"Standup today", std::floor(now));
    SaveSearchTask(connection, L"Standup tomorrow", std::floor(now) + 1);
    SaveSearchTask(connection, L"Standup undated", kNoDate);

    EXPECT_EQ(Search(L"STANDUP", kMatchContains, kSearchAllKinds, true),
              (Rows{L"A:Standup new", L"A:*Moved standup", L"T:Standup tomorrow"}));
    // The changed occurrence passes the future filter but not the kinds filter.
    EXPECT_EQ(Search(L"STANDUP", kMatchContains, kSearchTasks, true),
              (Rows{L"T:Standup tomorrow"}));
    // The series itself matches once, not once an occurrence.
    EXPECT_EQ(Search(L"SYNC", kMatchContains, kSearchAppointments), (Rows{L"A:Weekly sync"}));
}

TEST_F(SearchRulesTest, AStopKeepsWhatWasFoundAndSkipsTheKindsAfter)
{
    for (int i = 0; i < 6; ++i)
        SaveAt((L"Match " + std::to_wstring(i)).c_str(), Day(2030, 3, 21, 8 + i), L"");
    SaveSearchTask(connection, L"Match task", kNoDate);
    SaveSearchContact(connection, L"Match, Contact");

    int asked = 0;
    SearchOutcome outcome = SearchOutcome::kComplete;
    // The callback says no on its sixth call. Items 0 and 1 use calls 1 to 4, item 2 is kept after
    // call 5, and call 6 stops the search, leaving three rows and no task or contact.
    Rows partial = Search(
        L"MATCH", kMatchContains, kSearchAllKinds, false, [&] { return ++asked < 6; }, &outcome);
    EXPECT_EQ(outcome, SearchOutcome::kStopped);
    // Each item asks once before it is kept and once after it.
    EXPECT_EQ(partial, (Rows{L"A:Match 0", L"A:Match 1", L"A:Match 2"}));

    // With no callback the search runs to its end: six appointments, one task and one contact make
    // eight, with the contact last.
    Rows all = Search(L"MATCH", kMatchContains, kSearchAllKinds, false, nullptr, &outcome);
    EXPECT_EQ(outcome, SearchOutcome::kComplete);
    EXPECT_EQ(all.size(), 8u);
    EXPECT_EQ(all.back(), L"C:Match, Contact");
}

TEST(SearchTextRules, TrimsTrailingBlanksAndCutsTo63Characters)
{
    // The last case fixes the order of steps: cutting 62 x's, two blanks and a z to 63 leaves one
    // trailing blank, which is then trimmed to give 62. Trimming first would leave that blank in
    // place.
    struct Case {
        std::wstring typed;
        std::wstring expected;
    } cases[] = {
        {L"review  \t ", L"review"},
        {L"  lead", L"  lead"},
        {L"   ", L""},
        {L"", L""},
        {std::wstring(63, L'x') + L"yz", std::wstring(63, L'x')},
        {std::wstring(62, L'x') + L"  z", std::wstring(62, L'x')},
    };
    for (const Case& c : cases) {
        wchar_t text[kSearchTextChars] = {};
        // wcsncpy writes no terminator when the source fills the buffer, so TrimSearchText must
        // end the text itself.
        wcsncpy(text, c.typed.c_str(), kSearchTextChars);
        const int length = TrimSearchText(text);
        EXPECT_EQ(std::wstring(text), c.expected);
        EXPECT_EQ(length, static_cast<int>(c.expected.size()));
    }
}

TEST(SearchTextRules, KindsMenuMarksOneItemAndTurnsNoKindIntoAll)
{
    // Kinds are bits 1, 2 and 4. A mixed value marks the item of its lowest bit, so 3 marks
    // appointments and 6 marks tasks, while the value itself stays unchanged. Zero becomes 7.
    struct Case {
        int kinds;
        UINT marked;
        int after;
    } cases[] = {
        {7, kSearchCmdAllKinds, 7}, {1, kSearchCmdAppointments, 1}, {3, kSearchCmdAppointments, 3},
        {2, kSearchCmdTasks, 2},    {6, kSearchCmdTasks, 6},        {4, kSearchCmdContacts, 4},
        {0, kSearchCmdAllKinds, 7},
    };
    for (const Case& c : cases) {
        // A copy, since the function may write through the pointer and the case is const.
        int kinds = c.kinds;
        EXPECT_EQ(SearchKindsMenuId(&kinds), c.marked) << c.kinds;
        EXPECT_EQ(kinds, c.after) << c.kinds;
    }
}

} // namespace
} // namespace tarvel::test
