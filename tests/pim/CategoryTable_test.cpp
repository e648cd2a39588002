/*
 * Exercises a category table that is loaded from the store and then carries a colour, a time
 * window and icons for its names. Appointments seed the store first and the table is loaded
 * afterwards. Colours and windows travel to a text file and back, icons are copied into a folder
 * and served from a cache by size, and windows are checked against a given time to list the hidden
 * categories. Names are matched without regard to case. The event entry stands apart from the
 * categories, with accessors of its own, but the key "_Event_" reaches it too.
 */
#include "pim/CategoryTable.h"

#include "pim/CCedbDatabase.h"
#include "tests/pim/PimTestFixture.h"

#include "core/CommaList.h"
#include "settings/CColorScheme.h"

#include <string>
#include <vector>

namespace tarvel::test {
namespace {

class CategoryTableTest : public PimTest {
protected:
    // An appointment with the categories, which the store records in its
    // category databases.
    CEOID SaveWithCategories(const wchar_t* categories)
    {
        ComPtr<IAppointment> a(connection.CreateAppointment());
        a->put_Subject(Bstr(L"x"));
        a->put_Start(Day(2008, 3, 3, 9));
        a->put_Duration(30);
        a->put_Categories(Bstr(categories));
        EXPECT_EQ(a->Save(), S_OK);
        CEOID oid = 0;
        a->get_Oid(&oid);
        return oid;
    }
    void LoadTable() { table.Load(m_icons.Path().c_str(), &connection); }

    // Counts through a database handle of its own, so the answer comes from the store and not from
    // the table. A failed open shows up as a failed GetInfo and gives -1, which cannot be mistaken
    // for an empty store.
    int StoreCategoryCount()
    {
        CCedbDatabase db;
        OpenPimDatabase(&db, kDbCategoryMain, false, 0, 0, nullptr, 0);
        CEDBASEINFOEX info{};
        return db.GetInfo(&info, true) ? static_cast<int>(info.dwNumRecords) : -1;
    }

    // Declared before the table and so destroyed after it: the folder outlives the table that uses
    // it.
    TempDir m_icons;
    CategoryTable table;
};

// Three loaded names plus 50 spare entries make a capacity of 53. Sorting ignores case, since by
// character code "home" would come after "Work". Later additions are appended, not sorted in: the
// loop fills 3 to 52, and "Extra7" sits at 3 + 7 = 10.
TEST_F(CategoryTableTest, LoadsSortedWithFiftySpareEntries)
{
    SaveWithCategories(L"Work, home, Business");
    LoadTable();
    ASSERT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.GetCapacity(), 53);
    EXPECT_STREQ(table.GetName(0), L"Business");
    EXPECT_STREQ(table.GetName(1), L"home");
    EXPECT_STREQ(table.GetName(2), L"Work");
    EXPECT_EQ(table.GetName(3), nullptr);
    EXPECT_EQ(table.GetName(-1), nullptr);

    // A name that differs only in case is a duplicate: the result is -1, not the index of the
    // existing entry, and the store is left alone.
    EXPECT_EQ(table.Add(L"work", true), -1);
    EXPECT_EQ(StoreCategoryCount(), 3);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(table.Add((L"Extra" + std::to_wstring(i)).c_str(), false), 3 + i);
    EXPECT_EQ(table.Add(L"One too many", false), -1);
    EXPECT_EQ(table.Add(L"", false), -1);
    EXPECT_EQ(table.Add(nullptr, false), -1);
    EXPECT_EQ(table.IndexOf(L"EXTRA7"), 10);
}

TEST_F(CategoryTableTest, AddingWritesTheStoreAndLongNamesAreCut)
{
    const std::wstring longName(140, L'L');
    SaveWithCategories(longName.c_str());
    LoadTable();
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(std::wstring(table.GetName(0)), std::wstring(128, L'L'));

    EXPECT_EQ(table.Add(L"Fresh", true), 1);
    EXPECT_EQ(StoreCategoryCount(), 2);
    // A second table has to read the name from the store; the first would find it in its own
    // memory.
    CategoryTable again;
    again.Load(m_icons.Path().c_str(), &connection);
    EXPECT_TRUE(again.Find(L"fresh", nullptr));
}

TEST_F(CategoryTableTest, ColoursByIndexNameAndSpecialKey)
{
    SaveWithCategories(L"Work");
    LoadTable();
    // Preset to the opposite of the expected answer, so the check fails if the call does not write
    // it.
    bool has = true;
    EXPECT_EQ(table.GetColor(0, 7, &has), 7u);
    EXPECT_FALSE(has);
    table.SetColorByName(L"WORK", 0x00112233);
    EXPECT_EQ(table.GetColorByName(L"work", 7, &has), 0x00112233u);
    EXPECT_TRUE(has);

    has = true;
    EXPECT_EQ(table.GetColor(-1, 5, &has), 5u);
    EXPECT_TRUE(has);  // left as it was
    // Unlike an index out of range, an unknown name does write the flag.
    EXPECT_EQ(table.GetColorByName(L"Nope", 5, &has), 5u);
    EXPECT_FALSE(has);

    table.SetColorByName(L"_event_", 0x000000FF);
    EXPECT_EQ(table.GetSpecialColor(CategoryTable::kSpecialEvent, 0, &has), 0x000000FFu);
    has = false;
    EXPECT_EQ(table.GetSpecialColor(2, 9, &has), 9u);
    EXPECT_FALSE(has);
}

TEST_F(CategoryTableTest, TimeWindowsHideOutsideTheirHours)
{
    SaveWithCategories(L"Office, Weekend, Never");
    LoadTable();
    // The fields are the active flag, then on, start and end for weekdays, then the same for
    // weekends. Times are minutes from midnight: 540 is 09:00, 1020 is 17:00, 600 is 10:00 and
    // 1320 is 22:00.
    const CategoryTimeWindow office{1, 1, 540, 1020, 0, 0, 0};
    const CategoryTimeWindow weekend{1, 0, 0, 0, 1, 600, 1320};
    // Active with both halves off, so no time is inside it and the category is hidden in each case
    // below.
    const CategoryTimeWindow never{1, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(table.HasTimeWindows());
    table.SetTimeWindow(L"office", &office);
    table.SetTimeWindow(L"Weekend", &weekend);
    table.SetTimeWindow(L"Never", &never);
    table.SetTimeWindow(L"_Event_", &office);  // not a category: nothing
    EXPECT_TRUE(table.HasTimeWindows());

    auto at = [](WORD dayOfWeek, WORD hour, WORD minute) {
        SYSTEMTIME t{};
        t.wDayOfWeek = dayOfWeek;
        t.wHour = hour;
        t.wMinute = minute;
        return t;
    };
    // A window includes its start and excludes its end: Monday 09:00 is minute 540 and shows
    // Office, Friday 17:00 is minute 1020 and hides it. Saturday 12:00 is 720, between 600 and
    // 1320, so Weekend shows.
    const struct {
        SYSTEMTIME when;
        const wchar_t* hidden;
    } cases[] = {
        {at(1, 9, 0), L"Never, Weekend"},          // Monday 09:00
        {at(1, 8, 59), L"Never, Office, Weekend"}, // before the window
        {at(5, 17, 0), L"Never, Office, Weekend"}, // the end is outside
        {at(6, 12, 0), L"Never, Office"},          // Saturday
        {at(0, 22, 0), L"Never, Office, Weekend"}, // Sunday after 22:00
    };
    for (const auto& c : cases) {
        CommaList128 list;
        // The call must empty the list first; otherwise this name would turn up in the joined
        // text.
        list.Add(L"stale", false);
        const int hidden = table.GetHiddenByTimeWindowAt(&list, c.when);
        wchar_t joined[256] = L"";
        list.Sort();
        list.Join(joined, 256);
        EXPECT_STREQ(joined, c.hidden);
        EXPECT_EQ(hidden, list.GetCount());
    }
    // A null window takes the restriction away; once the last is gone the table reports none.
    table.SetTimeWindow(L"Office", nullptr);
    table.SetTimeWindow(L"Weekend", nullptr);
    table.SetTimeWindow(L"Never", nullptr);
    EXPECT_FALSE(table.HasTimeWindows());
}

TEST_F(CategoryTableTest, DeleteRefusesCategoriesInUse)
{
    SaveWithCategories(L"Busy");
    SaveWithCategories(L"Busy, Idle");
    ComPtr<IAppointment> idleOnly(connection.CreateAppointment());
    LoadTable();
    int uses = -1, deleted = -1;
    // The return value says that the category is in use, not that it was deleted. Here two
    // appointments use it, so it stays even though deleting is allowed.
    EXPECT_TRUE(table.Delete(L"busy", &uses, true, &deleted));
    EXPECT_EQ(uses, 2);
    EXPECT_EQ(deleted, 0);
    EXPECT_TRUE(table.Find(L"Busy", nullptr));

    // Unused: kept when deleting is not allowed, removed when it is.
    table.Add(L"Unused", true);
    EXPECT_FALSE(table.Delete(L"Unused", &uses, false, &deleted));
    EXPECT_EQ(deleted, 0);
    EXPECT_TRUE(table.Find(L"Unused", nullptr));
    const int count = table.GetCount();
    // False again, although the entry goes this time; only the last argument tells the two
    // outcomes apart.
    EXPECT_FALSE(table.Delete(L"Unused", &uses, true, &deleted));
    EXPECT_EQ(uses, 0);
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(table.Find(L"Unused", nullptr));
    // Deleting blanks the name but keeps the slot, so the count and the indexes of other entries
    // do not shift. "Unused" was added last, hence count - 1.
    EXPECT_EQ(table.GetCount(), count);
    EXPECT_STREQ(table.GetName(count - 1), L"");
    EXPECT_FALSE(table.Delete(L"Unused", &uses, true, &deleted));
    EXPECT_FALSE(table.Delete(L"", &uses, true, &deleted));
}

TEST_F(CategoryTableTest, InformationFileRoundTrip)
{
    SaveWithCategories(L"Business, Personal, Home, Gone");
    LoadTable();
    // In memory a colour is a COLORREF with blue in the high byte, while the file writes red
    // first, so this becomes 000000ff. The event colour has equal red and blue and looks the same
    // both ways.
    table.SetColorByName(L"Business", 0x00FF0000);  // blue
    table.SetSpecialColor(CategoryTable::kSpecialEvent, 0x00408040);
    const CategoryTimeWindow both{1, 1, 540, 1020, 1, 600, 1320};
    const CategoryTimeWindow weekend{1, 0, 0, 0, 1, 600, 1320};
    const CategoryTimeWindow neither{1, 0, 0, 0, 0, 0, 0};
    table.SetTimeWindow(L"Business", &both);
    table.SetTimeWindow(L"Personal", &weekend);
    table.SetTimeWindow(L"Home", &neither);
    table.Remove(L"Gone");

    const std::wstring path = m_device / L"categoryinfo.dat";
    ASSERT_TRUE(table.WriteColorsFile(path.c_str()));
    const std::string bytes = ReadBytes(path);
    // Skips the two bytes of the byte-order mark and reads the rest as 16-bit characters.
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2),
                            (bytes.size() - 2) / 2);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    // The special entries come first, then the categories by name. An unset colour is written as
    // ffffffff. A half that is off leaves its two numbers blank, as in ",,600,1320", and a window
    // with both halves off gets no Time line. The removed category leaves no trace.
    EXPECT_EQ(text, L"_NoCategories_=ffffffff\r\n_Event_=00408040\r\n"
                    L"Business=000000ff\r\nBusiness.Time=540,1020,600,1320\r\n"
                    L"Home=ffffffff\r\nPersonal=ffffffff\r\nPersonal.Time=,,600,1320\r\n");
    EXPECT_FALSE(FileExists(path + L".tmp"));

    CategoryTable back;
    back.Load(m_icons.Path().c_str(), &connection);
    // Counts lines, not categories: two special ones, three colours and two Time lines.
    EXPECT_EQ(back.ReadColorsFile(path.c_str()), 7);
    bool has = false;
    EXPECT_EQ(back.GetColorByName(L"Business", 0, &has), 0x00FF0000u);
    EXPECT_EQ(back.GetSpecialColor(CategoryTable::kSpecialEvent, 0, nullptr), 0x00408040u);
    const CategoryInfo* personal = back.GetEntry(back.IndexOf(L"Personal"));
    EXPECT_EQ(personal->m_window.active, 1);
    EXPECT_EQ(personal->m_window.weekdayOn, 0);
    EXPECT_EQ(personal->m_window.weekendStart, 600);
    EXPECT_EQ(personal->m_window.weekendEnd, 1320);
    // A window with both halves off does not survive the file: with no Time line to read, it comes
    // back inactive.
    EXPECT_EQ(back.GetEntry(back.IndexOf(L"Home"))->m_window.active, 0);
    EXPECT_EQ(back.GetEntry(back.IndexOf(L"Business"))->m_window.weekdayEnd, 1020);
}

TEST_F(CategoryTableTest, InformationFileLines)
{
    SaveWithCategories(L"Home, Work");
    LoadTable();
    const CategoryTimeWindow window{1, 1, 60, 120, 0, 0, 0};
    table.SetTimeWindow(L"Home", &window);
    // Each of these lines returns 1, malformed or not; only a missing table gives 0.
    const struct {
        const wchar_t* key;
        const wchar_t* value;
    } lines[] = {{L"Home.Time", L"abc"}, {L"_EVENT_", L"00ff0000"}, {L"Gone", L"000000ff"},
                 {L"Work", L"zz"},       {L"Work.Time", L"1,2,3"}};
    for (const auto& line : lines)
        EXPECT_EQ(CategoryTable::OnColorsFileLine(line.key, line.value, &table), 1);
    EXPECT_EQ(CategoryTable::OnColorsFileLine(L"Home", L"0", nullptr), 0);
    EXPECT_EQ(CategoryTable::OnColorsFileLine(nullptr, L"0", &table), 1);

    // A value without numbers clears the window that was set above.
    EXPECT_EQ(table.GetEntry(table.IndexOf(L"Home"))->m_window.active, 0);
    // The file's 00ff0000 is red, which is 0x000000FF as a COLORREF.
    EXPECT_EQ(table.GetSpecialColor(CategoryTable::kSpecialEvent, 0, nullptr), 0x000000FFu);
    EXPECT_EQ(table.GetColorByName(L"Work", 5, nullptr), 0u);  // not hexadecimal: black
    // In "1,2,3" the first two numbers form the weekday pair; the 3 has no partner, so the weekend
    // half stays off.
    const CategoryTimeWindow& work = table.GetEntry(table.IndexOf(L"Work"))->m_window;
    EXPECT_EQ(work.weekdayOn, 1);
    EXPECT_EQ(work.weekendOn, 0);  // one number only

    // A table without categories writes the two special lines alone.
    CategoryTable empty;
    const std::wstring path = m_device / L"empty.dat";
    ASSERT_TRUE(empty.WriteColorsFile(path.c_str()));
    // Two bytes for the mark and two for each of the 43 characters: 88 in all.
    EXPECT_EQ(ReadBytes(path).size(), 2u + 2 * wcslen(L"_NoCategories_=ffffffff\r\n_Event_=ffffffff\r\n"));
    EXPECT_FALSE(empty.WriteColorsFile(L""));
    // A folder that cannot take the file leaves nothing behind and says so.
    EXPECT_FALSE(empty.WriteColorsFile((m_device / L"no\\such\\folder.dat").c_str()));
}

TEST_F(CategoryTableTest, IconFileNamesStayInTheIconsFolder)
{
    // The store has no categories here; loading gives the table its icons folder.
    LoadTable();
    const std::wstring folder = m_icons.Path() + L"\\";
    // Separators, reserved characters, control characters and a leading space become underscores.
    // Dots stay, but without a separator ".." is just part of one file name.
    const struct {
        std::wstring name;
        std::wstring file;
    } cases[] = {
        {L" Work/Home", L"_Work_Home.ico"},
        {L"a:b?", L"a_b_.ico"},
        {L"..\\..\\evil", L".._.._evil.ico"},
        {L"x\ty", L"x_y.ico"},
        {std::wstring(250, L'n'), std::wstring(250, L'n') + L".ico"},
    };
    for (const auto& c : cases) {
        wchar_t path[MAX_PATH] = L"";
        // The path needs room for its terminator, so a length equal to MAX_PATH is already too
        // long. The last name has 254 characters with its extension, which leaves room for a
        // folder part of only 5.
        if (folder.size() + c.file.size() >= MAX_PATH) {
            EXPECT_FALSE(table.GetIconPath(c.name.c_str(), path));
            continue;
        }
        ASSERT_TRUE(table.GetIconPath(c.name.c_str(), path)) << c.file;
        EXPECT_EQ(std::wstring(path), folder + c.file);
    }
    // Longer names, however made, get no icon file at all.
    wchar_t path[MAX_PATH] = L"";
    const std::wstring longTraversal = std::wstring(260, L'.') + L"\\..\\x";
    EXPECT_FALSE(table.GetIconPath(longTraversal.c_str(), path));
    EXPECT_FALSE(table.GetIconPath(L"", path));
    // The name passed to DeleteIcon ends in "x" behind two parent steps, so with its separators
    // intact it could lead to a file called x.ico. This one must survive.
    const std::wstring outside = m_device / L"x.ico";
    ASSERT_TRUE(WriteBytes(outside, "keep"));
    table.DeleteIcon((std::wstring(251, L'a') + L"\\..\\..\\x").c_str());
    EXPECT_TRUE(FileExists(outside));

    // The buffer has room to spare, so the refusal is about the length of the name. The text is
    // edited in place, hence the writable arrays.
    wchar_t text[300];
    wcscpy(text, std::wstring(251, L'a').c_str());
    EXPECT_FALSE(CategoryTable::SanitizeFileName(text));
    EXPECT_EQ(text[0], L'a');
    wchar_t empty[1] = L"";
    EXPECT_FALSE(CategoryTable::SanitizeFileName(empty));
}

TEST_F(CategoryTableTest, IconsAreCopiedInBuiltPerSizeAndDropped)
{
    SaveWithCategories(L"Work");
    LoadTable();
    const std::wstring source = m_device / L"source.ico";
    ASSERT_TRUE(WriteBytes(source, IconFileBytes({9, 32})));
    // The copy must not inherit this attribute: Windows refuses to delete a read-only file, and
    // dropping the icon later deletes the copy.
    SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_READONLY);

    EXPECT_EQ(table.GetIcon(0, 16, nullptr), nullptr);
    table.SetIcon(L"work", source.c_str());
    const std::wstring copy = m_icons / L"Work.ico";
    ASSERT_TRUE(FileExists(copy));
    EXPECT_FALSE(GetFileAttributesW(copy.c_str()) & FILE_ATTRIBUTE_READONLY);

    int size = 0;
    HICON small = table.GetIcon(0, 8, &size);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(size, 7);
    HICON big = table.GetIcon(0, 40, &size);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(size, 32);
    // Found by a size other than the 40 asked for before, so the cache does not need the exact
    // request. The handle is shared between callers, so none of them may destroy it.
    EXPECT_EQ(FindCachedIcon(&table.GetEntry(0)->m_icons, 33, &size), big);
    EXPECT_EQ(table.GetIcon(0, 16, nullptr), nullptr);  // no 16-pixel image
    EXPECT_EQ(table.GetIconByName(L"WORK", 40, nullptr), big);

    table.SetIcon(L"Work", L"");
    EXPECT_FALSE(FileExists(copy));
    // Looks at the cache before GetIcon is called again, since that call could fill it.
    EXPECT_EQ(FindCachedIcon(&table.GetEntry(0)->m_icons, 40, nullptr), nullptr);
    EXPECT_EQ(table.GetIcon(0, 40, nullptr), nullptr);

    table.SetSpecialIcon(CategoryTable::kSpecialEvent, source.c_str());
    EXPECT_TRUE(FileExists(m_icons / L"_Event_.ico"));
    EXPECT_NE(table.GetSpecialIcon(CategoryTable::kSpecialEvent, 32, nullptr), nullptr);
    table.DeleteSpecialIcon(CategoryTable::kSpecialEvent);
    EXPECT_FALSE(FileExists(m_icons / L"_Event_.ico"));
    EXPECT_EQ(table.GetSpecialIcon(2, 32, nullptr), nullptr);
    // A read-only file could not be deleted when the folder is cleaned up.
    SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The scheme's Contact.Event colours the "_Event_" entry, from its defaults
// and again from a loaded theme file.
TEST(CategoryTableScheme, EventEntryTakesTheSchemesEventColour)
{
    // Declared first and destroyed last, so the folder is still there when the table and the
    // scheme go.
    TempDir dir;
    CategoryTable table;
    CColorScheme colors;
    colors.DefineColors(nullptr, nullptr, nullptr);
    // The table has not been loaded: the event entry exists without a store or categories.
    table.ApplyEventColor(colors);
    EXPECT_EQ(table.GetSpecialColor(CategoryTable::kSpecialEvent, 0, nullptr),
              colors.ContactEvent.GetValue());

    const std::wstring theme = dir / L"colors.dat";
    // The literal is split because a hex escape takes in all the hex digits after it, and the "C"
    // of "Contact" is one.
    const std::wstring line = L"\xFEFF"
                              L"Contact.Event=00010203\r\n";
    ASSERT_TRUE(WriteBytes(theme, std::string(reinterpret_cast<const char*>(line.data()),
                                              line.size() * sizeof(wchar_t))));
    colors.SetFilePath(theme.c_str());
    ASSERT_TRUE(colors.LoadColors());
    table.ApplyEventColor(colors);
    // The file's 00010203 has red first, so it is RGB(1, 2, 3), or 0x00030201 as a number.
    EXPECT_EQ(table.GetSpecialColor(CategoryTable::kSpecialEvent, 0, nullptr),
              static_cast<DWORD>(RGB(1, 2, 3)));
    colors.SetFilePath((dir / L"out.dat").c_str());
}

TEST_F(CategoryTableTest, ADamagedInformationFileIsKeptBeforeTheFirstWriteOverIt)
{
    const std::wstring path = m_device / L"categoryinfo.dat";
    const std::wstring kept = path + L".damaged";
    // The length is given because the text contains null bytes; without it the string would end
    // after "B".
    const std::string damaged("B\0u\0s\0=\0f\0", 10); // no byte-order mark
    ASSERT_TRUE(WriteBytes(path, damaged));
    // Hides the fixture's table and is never loaded, so its file holds just the two special lines.
    CategoryTable table;
    // -1 marks a file that could not be read, as opposed to a count of lines.
    EXPECT_EQ(-1, table.ReadColorsFile(path.c_str()));
    ASSERT_TRUE(table.WriteColorsFile(path.c_str()));
    EXPECT_EQ(damaged, ReadBytes(kept));
    EXPECT_NE(damaged, ReadBytes(path));
    // Whole again: the next write keeps nothing more, and a file that read
    // well is never copied.
    ASSERT_TRUE(DeleteFileW(kept.c_str()));
    // The kept copy was deleted just before, so a new one would be noticed. One write comes before
    // the good read and one after it, and neither may create the copy.
    ASSERT_TRUE(table.WriteColorsFile(path.c_str()));
    EXPECT_GT(table.ReadColorsFile(path.c_str()), 0);
    ASSERT_TRUE(table.WriteColorsFile(path.c_str()));
    EXPECT_FALSE(FileExists(kept));
}

}  // namespace
}  // namespace tarvel::test
