#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/TestSupport.h"

namespace {

class LanguageModule : public testing::Test {
protected:
    void SetUp() override
    {
        std::wstring path = tarvel::test::ExeDir() + L"\\Tarvel.exe.0409.mui";
        m_module = LoadLibraryExW(path.c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(nullptr, m_module) << "cannot load the English language module";
    }
    void TearDown() override
    {
        if (m_module)
            FreeLibrary(m_module);
    }
    HMODULE m_module = nullptr;
};

// The program keeps the pointer LoadStringW returns into the module, so each
// text must carry its own null character there.
TEST_F(LanguageModule, StringsAreNullTerminatedInsideTheModule)
{
    const wchar_t* text = nullptr;
    int length = LoadStringW(m_module, 391, reinterpret_cast<LPWSTR>(&text), 0);
    ASSERT_GT(length, 1);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(L'\0', text[length - 1]);
    EXPECT_STREQ(L"Tarvel", text);
}

TEST_F(LanguageModule, UnknownIdHasNoText)
{
    const wchar_t* text = nullptr;
    EXPECT_EQ(0, LoadStringW(m_module, 65000, reinterpret_cast<LPWSTR>(&text), 0));
}

// Every string id that the program's code names: a menu item or message
// with no text shows blank.
TEST_F(LanguageModule, EveryStringTheCodeNamesHasAText)
{
    const UINT used[] = {
#include "UsedStringIds.inc"
    };
    ASSERT_GT(std::size(used), 100u) << "the list of the code's string ids";
    std::vector<UINT> missing;
    for (UINT id : used) {
        const wchar_t* text = nullptr;
        if (LoadStringW(m_module, id, reinterpret_cast<LPWSTR>(&text), 0) <= 0)
            missing.push_back(id);
    }
    EXPECT_EQ(std::vector<UINT>{}, missing);
}

}  // namespace
