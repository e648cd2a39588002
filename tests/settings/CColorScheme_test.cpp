#include "settings/CColorScheme.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"

namespace {

using tarvel::test::ReadBytes;
using tarvel::test::TempDir;
using tarvel::test::WriteBytes;

std::string Utf16File(const std::wstring& text)
{
    std::string bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    return bytes;
}

TEST(CColorScheme, WithoutAFileEveryColourIsItsDefaultAndIsWritten)
{
    TempDir dir;
    const std::wstring path = dir / L"tarvelcolors.dat";
    {
        CColorScheme colors;
        colors.SetFilePath(path.c_str());
        colors.DefineColors(nullptr, nullptr, nullptr);
        EXPECT_EQ(colors.Count(), CColorScheme::kColorCount);
        EXPECT_EQ(colors.Appt.Busy.GetValue(), RGB(0xFF, 0x6E, 0x6E));
        EXPECT_EQ(colors.Contacts.PicListBkgd.GetValue(), RGB(0x25, 0x4F, 0x81));
        EXPECT_EQ(colors.Appt.Busy.GetId(), 1000);
        EXPECT_EQ(colors.FindByKey(L"Appt"), &colors.Appt.Text);
        EXPECT_EQ(colors.FindByKey(L"HourlyDay.BkgdWorkHrs"), &colors.HourlyDayBkgdWorkHrs);
    }
    // Saved when it goes: the byte-order mark and 55 lines, no header.
    const std::string bytes = ReadBytes(path);
    ASSERT_GE(bytes.size(), 2u);
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2),
                            (bytes.size() - 2) / 2);
    size_t lines = 0;
    for (wchar_t c : text)
        lines += c == L'\n';
    EXPECT_EQ(lines, 55u);
    EXPECT_EQ(text.rfind(L"Appt=00254f81\r\n", 0), 0u);
}

TEST(CColorScheme, ThemeFileSetsItsColours)
{
    TempDir dir;
    const std::wstring theme = dir / L"colors.dat";
    ASSERT_TRUE(WriteBytes(theme, Utf16File(L"Appt.Busy=00ff0000\r\nContact.Event=00010203\r\n")));
    CColorScheme colors;
    colors.DefineColors(nullptr, nullptr, nullptr);
    colors.Appt.Free.SetValue(RGB(1, 1, 1));
    colors.SetFilePath(theme.c_str());
    ASSERT_TRUE(colors.LoadColors());
    EXPECT_EQ(colors.Appt.Busy.GetValue(), RGB(255, 0, 0));
    EXPECT_EQ(colors.Appt.Free.GetValue(), RGB(0xFF, 0x96, 0x00));
    EXPECT_EQ(colors.ContactEvent.GetValue(), RGB(1, 2, 3));
    colors.SetFilePath((dir / L"out.dat").c_str());
}

}  // namespace
