/*
 * Checks the log's layout on disk, its move to a .old file at the size limit, its behaviour when
 * the file can't be written, and appending from two threads. Most tests go through WriteEntry,
 * which opens the log anew for each entry, and then compare the raw bytes or the split lines. The
 * default log has a fixed place beside the executable, so its fixture deletes the file before and
 * after each test.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "core/LogFile.h"
#include "tests/support/TestSupport.h"

using namespace tarvel::test;

namespace {

const std::string kStamp = R"(\[\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\])";

// Splits at each CRLF and drops the break. At the end start lies just past the last break, so it
// equals the size only if the text ends with one. An empty text passes and gives no lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(text.size(), start) << "the log ends inside a line";
    return lines;
}

// Uses its own LogFile for each entry, so two calls on one path behave like two separate users of
// the log. False means that either the opening or the writing failed.
bool WriteEntry(const std::wstring& path, const std::wstring& text)
{
    LogFile log;
    if (!log.Open(path.c_str()))
        return false;
    return log.Write(text.c_str()) != FALSE;
}

TEST(LogFile, FirstEntryOfANewLogComesAfterTheCreationLineWithTheSameStamp)
{
    TempDir dir;
    std::wstring path = dir / L"Corv.log";
    ASSERT_TRUE(WriteEntry(path, L"first"));
    ASSERT_TRUE(WriteEntry(path, L"second"));

    std::vector<std::string> lines = Lines(ReadBytes(path));
    ASSERT_EQ(3u, lines.size());
    std::smatch created, first;
    ASSERT_TRUE(std::regex_match(lines[0], created, std::regex("(" + kStamp + ")\tlog created\\.")));
    ASSERT_TRUE(std::regex_match(lines[1], first, std::regex("(" + kStamp + ")\tfirst")));
    // Group 1 is the bracketed stamp. The two can be relied on to match, even when the second
    // turns between the lines, only if the time is taken once for both.
    EXPECT_EQ(created[1], first[1]);
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(kStamp + "\tsecond")));
    EXPECT_FALSE(FileExists(path + L".old"));
}

TEST(LogFile, MovesAFullLogAsideBeforeTheEntryThatWouldPassTheLimit)
{
    struct Case {
        size_t existing;
        size_t entry;
        bool rotates;
    };
    // The sums are 32700 + 100 = 32800 and 32660 + 100 = 32760. They count the entry's text alone:
    // its stamp, tab and line break add 24 more bytes on disk.
    const Case cases[] = {
        {32700, 100, true},
        {32660, 100, false},  // exactly 32760: still appended
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::wstring path = dir / L"Corv.log";
        std::string before(c.existing, 'x');
        ASSERT_TRUE(WriteBytes(path, before));
        ASSERT_TRUE(WriteEntry(path, std::wstring(c.entry, L'e')));

        std::string after = ReadBytes(path);
        if (c.rotates) {
            EXPECT_EQ(before, ReadBytes(path + L".old"));
            // The new log holds its own creation line and the entry; the entry that caused the
            // move is not in the .old file.
            ASSERT_EQ(2u, Lines(after).size());
            EXPECT_TRUE(std::regex_match(Lines(after)[0], std::regex(kStamp + "\tlog created\\.")));
        } else {
            EXPECT_FALSE(FileExists(path + L".old")) << c.existing;
            // Position 0 means that the old bytes still lead the file and the entry came after
            // them.
            EXPECT_EQ(0u, after.find(before)) << c.existing;
        }
    }
}

TEST(LogFile, KeepsTheWholeLogWhenItCannotBeMovedAside)
{
    TempDir dir;
    std::wstring path = dir / L"Corv.log";
    std::string before(32750, 'x');
    ASSERT_TRUE(WriteBytes(path, before));
    // A folder in the way of the ".old" file makes the copy fail.
    ASSERT_TRUE(CreateDirectoryW((path + L".old").c_str(), nullptr));

    // 32750 + 100 = 32850 passes the limit. With the move blocked the entry is appended all the
    // same, so the log grows beyond the limit instead of losing text.
    ASSERT_TRUE(WriteEntry(path, std::wstring(100, L'e')));
    std::string after = ReadBytes(path);
    EXPECT_EQ(0u, after.find(before));
    EXPECT_GT(after.size(), kLogRotateSize);
}

TEST(LogFile, ReplacesCharactersOutsideTheCodePageAndStillCountsTheEntry)
{
    TempDir dir;
    std::wstring path = dir / L"Corv.log";
    ASSERT_TRUE(WriteEntry(path, L"caf\u00e9 \u65e5\u672c"));
    std::vector<std::string> lines = Lines(ReadBytes(path));
    ASSERT_EQ(2u, lines.size());
    // Code page 1252 holds the e acute; the two ideographs become '?'.
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(kStamp + "\tcaf\xe9 \\?\\?")));
}

TEST(LogFile, AnUnwritableLogIsSkippedSilently)
{
    TempDir dir;
    LogFile log;
    EXPECT_FALSE(log.Open((dir / L"missing\\Corv.log").c_str()));
    // Write on a log that failed to open must return false without any check by the caller.
    EXPECT_FALSE(log.Write(L"lost"));
}

TEST(LogFile, EntriesOfTwoThreadsNeverInterleave)
{
    TempDir dir;
    std::wstring path = dir / L"Corv.log";
    // An entry takes at most 48 bytes, so 400 of them stay below 20000 and the log is not moved
    // aside. A much larger count would reach the limit and break the line count below.
    constexpr int kEntries = 200;
    // The result of WriteEntry is ignored here; a lost entry shows up in the number of lines.
    auto writer = [&](wchar_t who) {
        for (int i = 0; i < kEntries; ++i) {
            std::wstring text(20, who);
            text += L" " + std::to_wstring(i);
            WriteEntry(path, text);
        }
    };
    std::thread a(writer, L'a'), b(writer, L'b');
    a.join();
    b.join();

    std::vector<std::string> lines = Lines(ReadBytes(path));
    ASSERT_EQ(1u + 2 * kEntries, lines.size());
    // A run mixing both letters, or one shorter than 20, does not match.
    std::regex entry(kStamp + "\t(a{20}|b{20}) \\d+");
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], entry)) << lines[i];
}

class DefaultLog : public testing::Test {
protected:
    void SetUp() override
    {
        LogFile::GetDefaultPath(m_path);
        DeleteFileW(m_path);
    }
    void TearDown() override
    {
        DeleteFileW(m_path);
        DeleteFileW((std::wstring(m_path) + L".old").c_str());
    }
    wchar_t m_path[MAX_PATH];
};

TEST_F(DefaultLog, LivesBesideTheExecutable)
{
    EXPECT_EQ(ExeDir() + L"\\Corv.log", m_path);
}

TEST_F(DefaultLog, ExceptionEntryEndsWithThreeLineBreaks)
{
    // The tab in the format comes out as " -- " in the log, as the expected text below shows.
    ASSERT_EQ(1, LogException(-2147024882, L"%s\tFile:%s Line %d", L"Exception thrown.",
                              L".\\Views\\CView_Contacts", 120));
    std::string log = ReadBytes(m_path);
    // The fixture deleted the log, so the creation line comes first; the 2 steps over its line
    // break.
    std::string entry = log.substr(log.find("\r\n") + 2);
    ASSERT_TRUE(std::regex_search(entry, std::regex("^" + kStamp + "\t")));
    EXPECT_EQ(std::string("\t[EXCEPTION] Exception thrown. -- File:.\\Views\\CView_Contacts Line 120"
                          "\r\nException Error: -2147024882\r\n\r\n"),
              entry.substr(entry.find('\t')));
}

TEST_F(DefaultLog, NullFormatsWriteNothing)
{
    EXPECT_EQ(0, LogPrintf(nullptr));
    EXPECT_EQ(0, LogException(5, nullptr));
    // A null format has to be refused before the log is opened, or the file would exist by now.
    EXPECT_FALSE(FileExists(m_path));

    EXPECT_EQ(1, LogPrintf(L"%d %s", 7, L"wide"));
    std::vector<std::string> lines = Lines(ReadBytes(m_path));
    ASSERT_EQ(2u, lines.size());
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(kStamp + "\t7 wide")));
}

TEST(WideToAnsi, RefusesNullPointers)
{
    char out[8];
    EXPECT_EQ(nullptr, WideToAnsi(nullptr, L"x", 8, CP_ACP));
    EXPECT_EQ(nullptr, WideToAnsi(out, nullptr, 8, CP_ACP));
    // A text that does not fit the 8 bytes gives null, not a shortened copy.
    EXPECT_EQ(nullptr, WideToAnsi(out, L"too long for eight", 8, CP_ACP));
    EXPECT_STREQ("abc", WideToAnsi(out, L"abc", 8, CP_ACP));
}

}  // namespace
