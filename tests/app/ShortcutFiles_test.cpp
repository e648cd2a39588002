/*
 * Checks in temporary folders which shortcut files are written and exactly what bytes they hold.
 * CreateViewShortcuts is run as a whole, once for its full set and twice where it must write
 * nothing, while WriteShortcutFile is called directly so that its return value can be checked
 * against the disk.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/ShortcutFiles.h"
#include "tests/support/TestSupport.h"

using tarvel::test::FileExists;
using tarvel::test::ReadBytes;
using tarvel::test::TempDir;

namespace {

// Cuts each wide character down to one char, so the result is right only for plain ASCII paths.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

TEST(ShortcutFiles, OneForEachViewAndForNewItems)
{
    TempDir dir;
    std::wstring exe = dir / L"Tarvel.exe";
    CreateViewShortcuts(false, exe.c_str());

    struct Case {
        const wchar_t* name;
        const char* command;
    };
    const Case cases[] = {
        {L"agenda", "goto agenda"}, {L"today", "goto today"},        {L"week", "goto week"},
        {L"month", "goto month"},   {L"tasks", "goto tasks"},        {L"contacts", "goto contacts"},
        {L"search", "goto search"}, {L"NewAppt", "new appointment"}, {L"NewTask", "new task"},
    };
    for (const Case& c : cases) {
        std::wstring path = dir / (std::wstring(L"Tarvel-") + c.name + L".lnk");
        // The whole file is compared: for "today" it is #, the quoted program path, a space and
        // goto today, with no line end.
        EXPECT_EQ("#\"" + Narrow(exe) + "\" " + c.command, ReadBytes(path)) << Narrow(path);
    }
}

TEST(ShortcutFiles, NoneWhenTheOptionsFileWasLoadedOrTheNameHasNoExtension)
{
    TempDir dir;
    CreateViewShortcuts(true, (dir / L"Tarvel.exe").c_str());
    EXPECT_FALSE(FileExists(dir / L"Tarvel-today.lnk"));

    TempDir plain;
    // Dots in the folder names are replaced too, so that the path handed over has no dot anywhere.
    std::wstring noDot = plain.Path();
    for (wchar_t& c : noDot) {
        if (c == L'.')
            c = L'_';
    }
    CreateViewShortcuts(false, (noDot + L"\\Tarvel").c_str());
    EXPECT_FALSE(FileExists(noDot + L"\\Tarvel-today.lnk"));
}

TEST(ShortcutFiles, PathsTheCodePageCannotHoldAreSkipped)
{
    TempDir dir;
    std::wstring folder = dir / L"\u4E2D\u6587";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    std::wstring exe = folder + L"\\Tarvel.exe";
    EXPECT_FALSE(WriteShortcutFile((folder + L"\\Tarvel").c_str(), L"today", L"goto", L"today",
                                   exe.c_str()));
    EXPECT_FALSE(FileExists(folder + L"\\Tarvel-today.lnk"));

    EXPECT_FALSE(WriteShortcutFile(nullptr, L"today", L"goto", L"today", exe.c_str()));
    // The counterpart to the refusals above: the same words with a plain path succeed.
    EXPECT_TRUE(WriteShortcutFile((dir / L"x").c_str(), L"today", L"goto", L"today",
                                  (dir / L"x.exe").c_str()));
    EXPECT_TRUE(FileExists(dir / L"x-today.lnk"));
}

} // namespace
