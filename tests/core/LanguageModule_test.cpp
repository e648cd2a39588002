/*
 * Checks how the chosen language id is stored, how language modules are loaded and listed, and
 * what the version texts say. The file tests use the path that the program's own functions read
 * and write, and their fixture deletes the file after each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/LanguageModule.h"
#include "tests/support/TestSupport.h"

using namespace tarvel::test;

namespace {

class LanguageFile : public testing::Test {
protected:
    void SetUp() override { GetLanguageFilePath(m_path); }
    void TearDown() override { DeleteFileW(m_path); }
    wchar_t m_path[MAX_PATH];
};

TEST_F(LanguageFile, ReadsFourHexDigitsInUtf16)
{
    struct Case {
        std::string bytes;
        LANGID expected;
    };
    // An octal escape ends after three digits, so \0004 is a zero byte followed by the character
    // 4. The first string is therefore 040c in little-endian UTF-16, and the explicit length keeps
    // its embedded zeros.
    const Case cases[] = {
        {std::string("0\0004\0000\000c\000", 8), 0x40c},
        {std::string("0\0004\0000\000C\000", 8), 0x40c},
        {"0409", GetUILanguage()},  // 8-bit digits: 4 bytes, ignored
        {std::string("0\0004\000", 4), GetUILanguage()},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteBytes(m_path, c.bytes));
        EXPECT_EQ(c.expected, ReadLanguageId());
    }
    DeleteFileW(m_path);
    EXPECT_EQ(GetUILanguage(), ReadLanguageId());
}

TEST_F(LanguageFile, WritesExactlyEightBytes)
{
    WriteLanguageId(0x409);
    EXPECT_EQ(std::string("0\0004\0000\0009\000", 8), ReadBytes(m_path));
    EXPECT_EQ(0x409, ReadLanguageId());
}

TEST(LanguageModule, AcceptsOnlyModulesWithTheProbeString)
{
    HMODULE english = LoadLanguageModule(0x409);
    ASSERT_NE(nullptr, english);
    EXPECT_NE(L'\0', *LoadResStringFrom(english, kLanguageProbeStringId, nullptr));
    EXPECT_STREQ(L"fallback", LoadResStringFrom(english, 64999, L"fallback"));
    // A null fallback gives the empty text, not a null pointer.
    EXPECT_STREQ(L"", LoadResStringFrom(english, 64999, nullptr));
    FreeLibrary(english);

    EXPECT_EQ(nullptr, LoadLanguageModule(0x40c));  // no French module here

    SetLanguageModuleHandle(nullptr);
    EXPECT_STREQ(L"", GetResString(kLanguageProbeStringId));
}

TEST(LanguageList, ListsAtMost24ModulesByTheirHexId)
{
    TempDir dir;
    // The names run from 0401 to 0419, one more than the list takes. Hex 0416 is 1046, a value
    // that reading the digits as decimal would not give.
    for (int i = 0; i < 25; ++i) {
        wchar_t name[64];
        swprintf(name, 64, L"Tarvel.exe.%04x.mui", 0x401 + i);
        WriteBytes(dir / name, "x");
    }
    WriteBytes(dir / L"other.mui", "x");
    LanguageList list;
    list.SetFolder((dir.Path() + L"\\").c_str());
    list.Scan();
    EXPECT_EQ(24, list.Count());
    bool found0416 = false;
    for (int i = 0; i < list.Count(); ++i)
        found0416 |= list.Id(i) == 1046;
    EXPECT_TRUE(found0416);

    wchar_t name[64];
    // Index 24 is one past the last entry.
    EXPECT_EQ(0, list.GetLanguageName(24, name, 64));
    EXPECT_EQ(0, list.GetLanguageName(0, nullptr, 64));
    EXPECT_EQ(1, list.GetLanguageName(0, name, 64));
    EXPECT_NE(L'\0', name[0]);
}

TEST(VersionTexts, BuildAndVersion)
{
    EXPECT_STREQ(L"2.1.8274", GetVersionText());
    EXPECT_EQ(8274, GetBuildNumber());
}

}  // namespace
