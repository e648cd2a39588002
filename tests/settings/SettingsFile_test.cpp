/*
 * Tests the settings file from both sides: what a store writes, what it accepts when reading, and
 * how a save replaces a file that is held open or damaged. SmallStore ties one item of each stored
 * form to a file in a temporary folder. Tests either change items, save and compare the file, or
 * write a file, load it and look at the items. Where the outcome depends on waiting, the program's
 * log shows whether a save found the file held.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LogFile.h"
#include "settings/CSettingsStore.h"
#include "settings/ChoiceSetting.h"
#include "settings/ColorSetting.h"
#include "settings/DateSetting.h"
#include "settings/SettingsFile.h"
#include "settings/TextSetting.h"
#include "settings/ToggleSetting.h"
#include "tests/settings/SettingsTestSupport.h"

using tarvel::test::FileExists;
using tarvel::test::FileText;
using tarvel::test::ReadBytes;
using tarvel::test::TempDir;
using tarvel::test::WriteBytes;
using tarvel::test::WriteSettingsText;

namespace {

// A store with one item of each stored form.
class SmallStore : public testing::Test {
protected:
    void SetUp() override
    {
        m_store.SetWriteAll(CSettingsStore::kWriteAll);
        // Items are written in the order in which they are defined here, and the expected file
        // texts below depend on it.
        m_weekOne.Define(&m_store, true, SettingItem::kNoId, L"Cal.WeekOne", L"Week one", 4,
                         kWeekOne, 1, true);
        m_toggle.Define(&m_store, true, SettingItem::kNoId, L"Week.Tasks", L"Tasks", 1, true);
        m_text.Define(&m_store, true, SettingItem::kNoId, L"App.ApptSubj", nullptr, L"Meeting",
                      false, false);
        m_date.Define(&m_store, true, SettingItem::kNoId, L"App.UpdatesCheckLastDate", 0, 0.0,
                      nullptr, false, nullptr, nullptr);
        // The file holds colors as hexadecimal digits with red first, so this one becomes
        // 00254f81, although the COLORREF itself is 0x00814F25.
        m_color.Define(&m_store, true, SettingItem::kNoId, L"Appt", 0, RGB(0x25, 0x4F, 0x81), 0);
        m_mask.DefineRange(&m_store, true, SettingItem::kNoId, L"App.UserTips", nullptr, 0, -1, 0,
                           true);
        m_path = m_dir / L"tarvel.dat";
        m_store.SetFilePath(m_path.c_str());
    }

    // Replaces the file with the text and answers what Load says. With mark false the byte-order
    // mark is left out, which makes Load refuse the file.
    bool LoadText(const std::wstring& text, bool mark = true)
    {
        WriteSettingsText(m_path, text, mark);
        return m_store.Load();
    }

    static constexpr ChoiceEntry kWeekOne[] = {
        {0, 0, L"a"}, {1, 0, L"b"}, {2, 0, L"c"}, {3, 0, L"d"}};

    TempDir m_dir;
    std::wstring m_path;
    CSettingsStore m_store;
    ChoiceSetting m_weekOne;
    ToggleSetting m_toggle;
    TextSetting m_text;
    DateSetting m_date;
    ColorSetting m_color;
    ChoiceSetting m_mask;
};

TEST_F(SmallStore, WritesEveryItemInOrderAfterTheMark)
{
    m_toggle.SetValue(0);
    m_text.SetText(nullptr);
    m_date.SetValue(39463.5);
    // Bit 31 makes the number negative as an int: 0x80000001 is written as -2147483647.
    m_mask.SetValue(static_cast<int>(0x80000001u));
    ASSERT_TRUE(m_store.Save());
    EXPECT_EQ(L"\xFEFF"
              L"Cal.WeekOne=1\r\n"
              L"Week.Tasks=0\r\n"
              L"App.ApptSubj=\r\n"
              L"App.UpdatesCheckLastDate=39463.5\r\n"
              L"Appt=00254f81\r\n"
              L"App.UserTips=-2147483647\r\n",
              FileText(m_path));
}

TEST_F(SmallStore, WithoutWriteAllOnlyChangedItemsAreWritten)
{
    m_store.SetWriteAll(0);
    m_toggle.SetValue(0);
    ASSERT_TRUE(m_store.Save());
    EXPECT_EQ(L"\xFEFF"
              L"Week.Tasks=0\r\n",
              FileText(m_path));
}

TEST_F(SmallStore, HeaderLinesComeWithANameOrVersion)
{
    m_store.SetSource(nullptr, L"Tarvel", L"2.1.8274");
    m_store.SetDeviceSummary(L"PocketPC 5.2 (1) Emulator 240x320 (Phone enabled)");
    ASSERT_TRUE(m_store.Save());
    std::wstring text = FileText(m_path);
    EXPECT_EQ(0u, text.find(L"\xFEFF"
                            L"Application=Tarvel\r\n"
                            L"Version=2.1.8274\r\n"
                            L"Device=PocketPC 5.2 (1) Emulator 240x320 (Phone enabled)\r\n"
                            L"Cal.WeekOne=1\r\n"));

    // "Application=" takes 12 characters, which leaves 115 of the 200 for the name. The null
    // version drops its line, while the device summary set earlier stays.
    m_store.SetSource(nullptr, std::wstring(200, L'x').c_str(), nullptr);
    ASSERT_TRUE(m_store.Save());
    text = FileText(m_path);
    EXPECT_EQ(0u, text.find(L"\xFEFF"
                            L"Application=" +
                            std::wstring(115, L'x') + L"\r\nDevice="))
        << "a header line holds at most 127 characters";

    CSettingsStore colors;
    ColorSetting appt;
    appt.Define(&colors, true, 1, L"Appt", 0, RGB(0x25, 0x4F, 0x81), 0);
    colors.SetWriteAll(CSettingsStore::kWriteAll);
    colors.SetFilePath((m_dir / L"colors.dat").c_str());
    ASSERT_TRUE(colors.Save());
    EXPECT_EQ(L"\xFEFF"
              L"Appt=00254f81\r\n",
              FileText(m_dir / L"colors.dat"));
}

TEST_F(SmallStore, ValuesSurviveARoundTrip)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* stored;
        const wchar_t* readBack;
    };
    // A line break is stored as "||" so that a value stays on one line. CR LF, LF CR and a lone LF
    // each count as one break, and each "||" reads back as CR LF. A text that holds "||" itself
    // therefore returns with a break in its place. A lone CR is stored as it is, since the reader
    // does not end a line there.
    const Case cases[] = {
        {L"one\r\ntwo", L"one||two", L"one\r\ntwo"},
        {L"one\ntwo", L"one||two", L"one\r\ntwo"},
        {L"one\n\rtwo", L"one||two", L"one\r\ntwo"},
        {L"one\r\n\r\ntwo", L"one||||two", L"one\r\n\r\ntwo"},
        {L"one||two", L"one||two", L"one\r\ntwo"},
        {L"one\rtwo", L"one\rtwo", L"one\rtwo"},
        {L"a=b", L"a=b", L"a=b"},
        {L"", L"", L""},
    };
    for (const Case& c : cases) {
        m_text.SetText(c.text);
        ASSERT_TRUE(m_store.Save());
        std::wstring file = FileText(m_path);
        EXPECT_NE(std::wstring::npos,
                  file.find(L"App.ApptSubj=" + std::wstring(c.stored) + L"\r\n"))
            << c.stored;
        m_text.SetText(L"changed");
        ASSERT_TRUE(m_store.Load());
        EXPECT_STREQ(c.readBack, m_text.GetText()) << c.stored;
    }

    const double dates[] = {39463.5, 39463.123456789012, 0.0, 401768.0, 1.0 / 3.0};
    // The comparison is exact, so the written text must carry enough digits to give back the same
    // double. 1.0 / 3.0 would show any rounding.
    for (double date : dates) {
        m_date.SetValue(date);
        ASSERT_TRUE(m_store.Save());
        m_date.SetValue(5.0);
        ASSERT_TRUE(m_store.Load());
        EXPECT_EQ(date, m_date.GetValue());
    }

    const DWORD masks[] = {0x80000000u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0u};
    for (DWORD mask : masks) {
        m_mask.SetValue(static_cast<int>(mask));
        ASSERT_TRUE(m_store.Save());
        m_mask.SetValue(5);
        ASSERT_TRUE(m_store.Load());
        EXPECT_EQ(mask, static_cast<DWORD>(m_mask.GetValue()));
    }
}

TEST_F(SmallStore, ReadingToleratesTheWaysPeopleWriteLines)
{
    struct Case {
        const wchar_t* text;
        // The default is 1, so the rows expecting 1 are those whose line is not taken. Load still
        // answers true for them.
        int weekOne;
    };
    const Case cases[] = {
        {L"Cal.WeekOne=3", 3},                         // no line end on the last line
        {L"  Cal.WeekOne \t=\t 2  \r\n", 2},           // blanks around the equals sign
        {L"cal.weekone=3\n", 3},                       // other letter case, LF only
        {L"Cal.WeekOne=2\r\nCal.WeekOne=3\r\n", 3},    // the later line wins
        {L"Application=Tarvel\r\nCal.WeekOne=0\r", 0}, // a header; CR as the last character
        {L"Cal.WeekOne\r\nWeek.Tasks=0\r\n", 1},       // no equals sign: skipped
        {L"Cal.WeekOne=x\r\n", 1},                     // not a number: the item keeps its value
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(LoadText(c.text)) << c.text;
        EXPECT_EQ(c.weekOne, m_weekOne.GetValue()) << c.text;
    }
}

TEST_F(SmallStore, LoadRevertsFirstSoAMissingLineMeansTheDefault)
{
    // Both items are moved off their defaults first; the file names neither of them, so Load has
    // to put them back.
    m_toggle.SetValue(0);
    m_text.SetText(L"typed");
    EXPECT_TRUE(LoadText(L"Cal.WeekOne=2\r\n"));
    EXPECT_EQ(1, m_toggle.GetValue());
    EXPECT_STREQ(L"Meeting", m_text.GetText());
    EXPECT_TRUE(m_store.IsLoaded());

    EXPECT_TRUE(LoadText(L"App.ApptSubj=\r\n"));
    EXPECT_STREQ(L"", m_text.GetText());
    EXPECT_FALSE(m_text.IsDefault());
}

TEST_F(SmallStore, FilesWithoutTheMarkAreNotRead)
{
    m_weekOne.SetValue(3);
    EXPECT_FALSE(LoadText(L"Cal.WeekOne=2\r\n", false));
    EXPECT_FALSE(m_store.IsLoaded());
    // Neither 3 nor 2: the items go back to their defaults even when the file is then refused.
    EXPECT_EQ(1, m_weekOne.GetValue());

    WriteBytes(m_path, std::string("\xFE\xFF\0C\0a", 6));
    EXPECT_FALSE(m_store.Load());
    DeleteFileW(m_path.c_str());
    EXPECT_FALSE(m_store.Load());
    EXPECT_EQ(-1, ReadSettingsFile(m_path.c_str(), CSettingsStore::OnFilePair, &m_store));
}

TEST_F(SmallStore, TinyFilesLoadNothingButCountAsRead)
{
    // The lengths are given so that the strings do not depend on a closing zero. "C" is a literal
    // of its own because it is also a hexadecimal digit: "\xFEC" would be read as one escape.
    const std::string tiny[] = {std::string("\xFF\xFE", 2),
                                std::string("\xFF\xFE"
                                            "C",
                                            3),
                                std::string("ab", 2)};
    for (const std::string& bytes : tiny) {
        WriteBytes(m_path, bytes);
        m_weekOne.SetValue(3);
        // A file this short counts as read and empty, even "ab", which has no mark.
        // ReadSettingsFile likewise answers 0 pairs here, whereas a missing file gives -1.
        EXPECT_TRUE(m_store.Load());
        EXPECT_EQ(1, m_weekOne.GetValue());
        EXPECT_EQ(0, ReadSettingsFile(m_path.c_str(), CSettingsStore::OnFilePair, &m_store));
    }
}

TEST_F(SmallStore, DamagedFilesNeverBreakTheStore)
{
    std::string random(4099, '\0');
    unsigned seed = 12345;
    for (char& c : random) {
        // The fixed seed gives the same bytes in each run, so a failure can be repeated. Unsigned
        // arithmetic wraps by definition, and the shift takes higher bits because the low ones
        // repeat after a short cycle.
        seed = seed * 1103515245 + 12345;
        c = static_cast<char>(seed >> 16);
    }
    // Without a valid mark the file would be refused before its random content reached the parser.
    random[0] = '\xFF';
    random[1] = '\xFE';
    WriteBytes(m_path, random);
    EXPECT_TRUE(m_store.Load());

    LoadText(L"Cal.WeekOne=2\r\nWeek.Tasks=0\r\nApp.ApptSubj=cut in the mid");
    EXPECT_EQ(2, m_weekOne.GetValue());
    EXPECT_STREQ(L"cut in the mid", m_text.GetText());

    std::string odd = ReadBytes(m_path);
    // Characters take two bytes, so this cuts the final "d" in half.
    odd.pop_back();
    WriteBytes(m_path, odd);
    EXPECT_TRUE(m_store.Load());
    EXPECT_STREQ(L"cut in the mi", m_text.GetText()) << "half a character is dropped";
}

TEST_F(SmallStore, AFailedSaveKeepsTheOldFile)
{
    ASSERT_TRUE(m_store.Save());
    std::string before = ReadBytes(m_path);

    // A reader that does not share deletion keeps the file from being replaced.
    HANDLE held = CreateFileW(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    m_toggle.SetValue(0);
    EXPECT_FALSE(m_store.Save());
    CloseHandle(held);
    EXPECT_EQ(before, ReadBytes(m_path));

    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((m_dir / L"*").c_str(), &fd);
    int files = 0;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ++files;
    } while (FindNextFileW(find, &fd));
    FindClose(find);
    EXPECT_EQ(1, files) << "no temporary file is left behind";

    // Save does not create the missing folder, and a store without a path can neither save nor
    // load.
    m_store.SetFilePath((m_dir / L"missing\\tarvel.dat").c_str());
    EXPECT_FALSE(m_store.Save());
    CSettingsStore pathless;
    EXPECT_FALSE(pathless.Save());
    EXPECT_FALSE(pathless.Load());
}

// What the program's log gained since the object was made.
class LogSince {
public:
    LogSince()
    {
        LogFile::GetDefaultPath(m_path);
        m_before = ReadBytes(m_path);
    }
    // Gives only the text written to the log after construction, so messages from earlier tests do
    // not count.
    std::string Added() const
    {
        const std::string log = ReadBytes(m_path);
        // A log moved aside meanwhile starts again from its beginning.
        return log.substr(log.size() >= m_before.size() ? m_before.size() : 0);
    }

private:
    wchar_t m_path[MAX_PATH];
    std::string m_before;
};

const char kSaidHeld[] = "\\tarvel.dat is held open by another program";

TEST_F(SmallStore, ASaveWaitsForAReaderThatLetsGoOfTheFile)
{
    ASSERT_TRUE(m_store.Save());
    HANDLE held = CreateFileW(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    m_toggle.SetValue(0);
    // Taken before the thread starts, so that the message about the held file cannot come before
    // the starting point.
    const LogSince log;
    // Shared with the saving thread and kept on this stack, so the test has to wait for the thread
    // before it leaves. The result is read only after that wait.
    struct Save {
        CSettingsStore* store;
        bool saved;
    } save{&m_store, false};
    HANDLE saving = CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
            auto* s = static_cast<Save*>(p);
            s->saved = s->store->Save();
            return 0;
        },
        &save, 0, nullptr);
    ASSERT_NE(nullptr, saving);
    // The reader lets go once the save has found the file held and said so.
    const auto waiting = [&] { return log.Added().find(kSaidHeld) != std::string::npos; };
    const DWORD begin = GetTickCount();
    // The time limit keeps a save that never reports the file from hanging the test. The unsigned
    // difference stays right when the tick count wraps.
    while (!waiting() && GetTickCount() - begin < tarvel::test::kStateWaitMs)
        Sleep(1);
    CloseHandle(held);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(saving, tarvel::test::kStateWaitMs));
    CloseHandle(saving);
    EXPECT_TRUE(save.saved);
    EXPECT_NE(std::string::npos, FileText(m_path).find(L"Week.Tasks=0"));
}

// A caller that tries again on a timer must not hold its thread on each try.
TEST_F(SmallStore, ASaveThatTriesOnceMeetsAHeldFileWithoutWaiting)
{
    ASSERT_TRUE(m_store.Save());
    const std::string before = ReadBytes(m_path);
    HANDLE held = CreateFileW(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    m_toggle.SetValue(0);
    const LogSince log;
    EXPECT_FALSE(m_store.Save(HeldFile::TryOnce));
    CloseHandle(held);
    EXPECT_EQ(before, ReadBytes(m_path));
    // A save that waits writes this message, as the test above shows, so its absence means that
    // the single try gave up at once.
    EXPECT_EQ(std::string::npos, log.Added().find(kSaidHeld)) << "the save waited for the reader";

    EXPECT_TRUE(m_store.Save(HeldFile::TryOnce));
    EXPECT_NE(std::string::npos, FileText(m_path).find(L"Week.Tasks=0"));
}

TEST_F(SmallStore, VersionLineSetsTheFileMajorVersion)
{
    EXPECT_TRUE(LoadText(L"Version=2.1.8274\r\n"));
    EXPECT_EQ(2, m_store.GetFileMajorVersion());
    // The 2 from the first file outlives this Load, so reverting the items does not reset the
    // major version.
    EXPECT_TRUE(LoadText(L"version=3\r\n"));
    EXPECT_EQ(2, m_store.GetFileMajorVersion()) << "a version without a point changes nothing";
}

TEST_F(SmallStore, ParseTextCountsTheLinesAnItemTook)
{
    std::wstring text = L"Week.Tasks=0\r\nUnknown=1\r\nCal.WeekOne=2";
    // The length is in bytes, two for each character. Of the three lines, only the one with the
    // unknown key is not counted.
    EXPECT_EQ(2, m_store.ParseText(text.c_str(), static_cast<int>(text.size() * 2)));
    EXPECT_EQ(0, m_toggle.GetValue());
    std::wstring none = L"Unknown=1\r\n";
    EXPECT_EQ(0, m_store.ParseText(none.c_str(), static_cast<int>(none.size() * 2)));
    EXPECT_EQ(0, m_store.ParseText(nullptr, 10));
}

TEST(ParseSettingsText, SplitsLinesAndStopsWhenAsked)
{
    struct Pair {
        std::wstring key, value;
    };
    std::vector<Pair> pairs;
    // Copies each pair and answers false on the third, which asks the parser to stop. The lines
    // for e and f are therefore never delivered.
    auto collect = [](const wchar_t* key, const wchar_t* value, void* user) -> BOOL {
        auto* out = static_cast<std::vector<Pair>*>(user);
        out->push_back({key, value});
        return out->size() < 3;
    };
    // Each line is split at its first equals sign and loses the blanks around it, so "c = 2 = 3"
    // gives the key "c" and the value "2 = 3". The empty line yields no pair, and the "||" marks
    // arrive already turned into line breaks.
    std::wstring text = L"a=1\rb\nc = 2 = 3\r\n\r\nd=||x||\ne=5\nf=6";
    EXPECT_EQ(3,
              ParseSettingsText(text.data(), static_cast<int>(text.size() * 2), collect, &pairs));
    ASSERT_EQ(3u, pairs.size());
    EXPECT_EQ(L"a", pairs[0].key);
    EXPECT_EQ(L"1\rb", pairs[0].value) << "a CR before other text belongs to the line";
    EXPECT_EQ(L"c", pairs[1].key);
    EXPECT_EQ(L"2 = 3", pairs[1].value);
    EXPECT_EQ(L"\r\nx\r\n", pairs[2].value);

    EXPECT_EQ(-1, ParseSettingsText(nullptr, 4, collect, &pairs));
    EXPECT_EQ(-1, ParseSettingsText(text.data(), 0, collect, &pairs));
    // Two bytes are the single character "a", a line without an equals sign: no pairs, but not an
    // error.
    EXPECT_EQ(0, ParseSettingsText(text.data(), 2, collect, &pairs));
}

} // namespace

// What did not read cleanly is kept beside itself before the first write over
// it, once; a file that read, or none at all, leaves no copy.
TEST_F(SmallStore, ADamagedFileIsKeptBeforeTheFirstWriteOverIt)
{
    struct Case {
        const char* what;
        bool exists;
        std::string bytes;
        // Whether a copy is expected does not follow from what Load answers: the file that is too
        // short loads with true and is still kept.
        bool kept;
    };
    // The explicit lengths keep the zero bytes inside the strings. An octal escape takes up to
    // three digits, so "\0002" is a zero byte followed by the character 2, while "\02" would be a
    // single byte.
    const Case cases[] = {
        {"no file", false, "", false},
        {"a file that reads", true, "", false},
        {"no byte-order mark", true, std::string("C\0a\0l\0.\0W\0=\0002\0", 14), true},
        {"no line any item takes", true, std::string("\xFF\xFE\x01\x02\x03\x04\x05\x06", 8), true},
        {"too short to read", true,
         std::string("\xFF\xFE"
                     "C",
                     3),
         true},
    };
    const std::wstring kept = m_path + L".damaged";
    for (const Case& c : cases) {
        DeleteFileW(m_path.c_str());
        DeleteFileW(kept.c_str());
        if (c.exists && c.bytes.empty())
            WriteSettingsText(m_path, L"Cal.WeekOne=2\r\n", true);
        else if (c.exists)
            WriteBytes(m_path, c.bytes);
        const std::string before = ReadBytes(m_path);
        // The answer is not checked because it differs between the cases: a missing file and one
        // without the mark give false.
        m_store.Load();
        ASSERT_TRUE(m_store.Save()) << c.what;
        EXPECT_EQ(c.kept, FileExists(kept)) << c.what;
        if (c.kept) {
            EXPECT_EQ(before, ReadBytes(kept)) << c.what;
        }
        // The first write made the file whole: the copy is not made again.
        DeleteFileW(kept.c_str());
        ASSERT_TRUE(m_store.Save()) << c.what;
        EXPECT_FALSE(FileExists(kept)) << c.what;
    }
}

TEST_F(SmallStore, ADamagedFileThatCannotBeKeptIsNotWrittenOver)
{
    const std::string damaged("\xFF\xFE\x01\x02\x03\x04", 6);
    WriteBytes(m_path, damaged);
    m_store.Load();
    // A folder of the copy's name keeps the copy from being made.
    ASSERT_TRUE(CreateDirectoryW((m_path + L".damaged").c_str(), nullptr));
    // Without a copy the save gives up, so the damaged bytes stay as they were.
    EXPECT_FALSE(m_store.Save());
    EXPECT_EQ(damaged, ReadBytes(m_path));
    RemoveDirectoryW((m_path + L".damaged").c_str());
}
