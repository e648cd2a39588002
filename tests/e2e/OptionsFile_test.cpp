#include <gtest/gtest.h>

#include <string>

#include "tests/support/TarvelHarness.h"

using tarvel::test::kStateWaitMs;
using tarvel::test::FileExists;
using tarvel::test::Narrow;
using tarvel::test::OptionsFileBytes;
using tarvel::test::ReadBytes;
using tarvel::test::TarvelHarness;
using tarvel::test::WaitFor;
using tarvel::test::WriteBytes;

namespace {

constexpr int kOptionCount = 183;

std::wstring Utf16(const std::string& bytes)
{
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
}

int CountLines(const std::wstring& text)
{
    int lines = 0;
    for (size_t at = text.find(L"\r\n"); at != std::wstring::npos; at = text.find(L"\r\n", at + 2))
        ++lines;
    return lines;
}

// The post-start step has run once the title is the product name alone.
bool WaitForPostStart(TarvelHarness& tarvel)
{
    return WaitFor([&] { return TarvelHarness::WindowText(tarvel.MainWindow()) == L"Tarvel"; },
                   kStateWaitMs);
}

TEST(OptionsFile, WrittenAtExitWithItsHeaderAndEveryOption)
{
    TarvelHarness tarvel;
    ASSERT_TRUE(tarvel.Start()) << Narrow(tarvel.Error());
    ASSERT_TRUE(WaitForPostStart(tarvel));
    // A first start asks whether to take over the default links; the
    // shortcuts are written once the question is answered.
    HWND question = tarvel.WaitForMessageBox(L"Default Programs");
    ASSERT_NE(nullptr, question);
    TarvelHarness::Answer(question, IDNO);
    EXPECT_TRUE(WaitFor([&] { return FileExists(tarvel.AppFile(L"Tarvel-NewTask.lnk")); }, kStateWaitMs));
    // The message loop's result is the process's exit code.
    EXPECT_EQ(1, tarvel.Stop());

    std::wstring text = Utf16(ReadBytes(tarvel.AppFile(L"tarvel.dat")));
    EXPECT_EQ(0u, text.find(L"\xFEFF"
                            L"Application=Tarvel\r\nVersion=2.1.8274\r\nDevice="));
    EXPECT_EQ(3 + kOptionCount, CountLines(text));
    size_t first = text.find(L"Cal.WeekOne=1\r\n");
    size_t last = text.find(L"Search.FutureOnly=0\r\n");
    EXPECT_NE(std::wstring::npos, first);
    EXPECT_EQ(text.size() - wcslen(L"Search.FutureOnly=0\r\n"), last);
    EXPECT_TRUE(FileExists(tarvel.AppFile(L"Tarvel-today.lnk")))
        << "a first run writes the shortcut files";
}

// A running program that has loaded, on a second start's word, the options
// the test wrote (Agenda.Days=9).
void StartAndHandOverALoad(TarvelHarness& tarvel, const std::wstring& path)
{
    ASSERT_TRUE(tarvel.Start()) << Narrow(tarvel.Error());
    // The running program reloads the file; the second process only hands
    // the verb over and writes nothing of its own when it ends.
    ASSERT_TRUE(WriteBytes(path, OptionsFileBytes(L"Agenda.Days=9\r\n")));
    EXPECT_EQ(0, tarvel.RunSecond(L"load"));
    EXPECT_EQ(OptionsFileBytes(L"Agenda.Days=9\r\n"), ReadBytes(path));
}

// The file's text once the program has written it (the test's own file has
// no header); what it held at the time limit otherwise.
std::wstring WaitForTheProgramsFile(const std::wstring& path)
{
    std::wstring text;
    EXPECT_TRUE(WaitFor(
        [&] {
            text = Utf16(ReadBytes(path));
            return text.find(L"Application=Tarvel") != std::wstring::npos;
        },
        kStateWaitMs))
        << "the program did not write the options";
    return text;
}

TEST(OptionsFile, ASecondStartHandsSaveAndLoadOver)
{
    TarvelHarness tarvel;
    const std::wstring path = tarvel.AppFile(L"tarvel.dat");
    ASSERT_NO_FATAL_FAILURE(StartAndHandOverALoad(tarvel, path));

    EXPECT_EQ(0, tarvel.RunSecond(L"save"));
    const std::wstring text = WaitForTheProgramsFile(path);
    EXPECT_NE(std::wstring::npos, text.find(L"\r\nAgenda.Days=9\r\n"));
    EXPECT_NE(std::wstring::npos, text.find(L"\r\nAgenda.TextSize=8\r\n"));
    EXPECT_TRUE(tarvel.IsRunning());
    EXPECT_EQ(1, tarvel.Stop());
}

// A reader that holds the file open (another program, or this test polling
// it) keeps the program from replacing it; the save verb is the user's
// command all the same and is done once the reader lets go.
TEST(OptionsFile, ASaveHandedOverWhileTheFileIsHeldIsDoneOnceItIsLetGo)
{
    TarvelHarness tarvel;
    const std::wstring path = tarvel.AppFile(L"tarvel.dat");
    ASSERT_NO_FATAL_FAILURE(StartAndHandOverALoad(tarvel, path));

    HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, reader);
    EXPECT_EQ(0, tarvel.RunSecond(L"save"));
    const bool refused = WaitFor(
        [&] { return tarvel.ReadLog().find("tarvel.dat was not written") != std::string::npos; },
        kStateWaitMs);
    CloseHandle(reader);
    ASSERT_TRUE(refused) << "the save did not meet the held file";

    EXPECT_NE(std::wstring::npos, WaitForTheProgramsFile(path).find(L"\r\nAgenda.Days=9\r\n"));
    EXPECT_EQ(1, tarvel.Stop());
}

TEST(OptionsFile, ADamagedFileGivesTheDefaults)
{
    std::string random(2048, '\0');
    unsigned seed = 7;
    for (char& c : random) {
        seed = seed * 1103515245 + 12345;
        c = static_cast<char>(seed >> 16);
    }
    std::string withMark = std::string("\xFF\xFE", 2) + random;
    std::string cut = OptionsFileBytes(L"Agenda.Days=9\r\nAgenda.TextSize=1");
    cut.append("\x31", 1); // half of a character

    struct Case {
        const char* name;
        std::string bytes;
        const wchar_t* agendaDays;
    };
    const Case cases[] = {
        {"no byte-order mark", "A\0g\0e\0n\0d\0a\0.\0D\0a\0y\0s\0=\0009\0", L"5"},
        {"random bytes", random, L"5"},
        {"random bytes after the mark", withMark, L"5"},
        {"cut in the middle", cut, L"9"},
        {"two bytes", std::string("\xFF\xFE", 2), L"5"},
    };
    for (const Case& c : cases) {
        TarvelHarness tarvel;
        std::wstring path = tarvel.AppFile(L"tarvel.dat");
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        ASSERT_TRUE(tarvel.Start()) << c.name << ": " << Narrow(tarvel.Error());
        EXPECT_EQ(1, tarvel.Stop()) << c.name;
        std::wstring text = Utf16(ReadBytes(path));
        EXPECT_EQ(3 + kOptionCount, CountLines(text)) << c.name;
        EXPECT_NE(std::wstring::npos,
                  text.find(std::wstring(L"\r\nAgenda.Days=") + c.agendaDays + L"\r\n"))
            << c.name;
    }
}

} // namespace
