/*
 * Checks the colour record's defaults, lookup by key and file format. A record gets its path, then
 * DefineColors creates the entries, and its destruction writes them to the path it holds at that
 * moment. The tests therefore close a scope before reading the file. The expected files are built
 * as text and compared byte for byte, which fixes the order, the encoding and the line ends
 * together.
 */
#include "settings/CColorScheme.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <iterator>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

using tarvel::test::ReadBytes;
using tarvel::test::TempDir;
using tarvel::test::WriteBytes;

// Builds the bytes of a settings file: the little-endian byte-order mark, then the text as UTF-16.
// The factor of 2 relies on the two-byte wchar_t of Windows.
std::string Utf16File(const std::wstring& text)
{
    // The explicit length takes exactly the two bytes of the mark.
    std::string bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    return bytes;
}

TEST(CColorScheme, WithoutAFileEveryColourIsItsDefaultAndIsWritten)
{
    // Declared outside the inner scope, so the directory still exists when the record saves itself
    // and when the file is read.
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
        // The bare key "Appt" names the text colour of the group, while the other members have a
        // dotted key.
        EXPECT_EQ(colors.FindByKey(L"Appt"), &colors.Appt.Text);
        EXPECT_EQ(colors.FindByKey(L"HourlyDay.BkgdWorkHrs"), &colors.HourlyDayBkgdWorkHrs);
    }
    // Saved when it goes: the byte-order mark and 55 lines, no header.
    const std::string bytes = ReadBytes(path);
    ASSERT_GE(bytes.size(), 2u);
    // Skips the two bytes of the mark and halves the rest to get a count of characters.
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2),
                            (bytes.size() - 2) / 2);
    size_t lines = 0;
    for (wchar_t c : text)
        lines += c == L'\n';
    EXPECT_EQ(lines, 55u);
    // rfind with position 0 can match only at the start, so this tests that the file begins with
    // the first colour and has no header.
    EXPECT_EQ(text.rfind(L"Appt=00254f81\r\n", 0), 0u);
}

// Every colour's key and default, in the order of definition and of the file.
TEST(CColorScheme, AllFiftyFiveDefaultsInTheirOrder)
{
    struct Default {
        const wchar_t* key;
        // Written as 0xRRGGBB, the order of the file. A COLORREF holds red in its lowest byte, so
        // these numbers can't be compared with GetValue directly.
        DWORD rgb;
    };
    const Default defaults[] = {
        {L"Appt", 0x254F81},
        {L"Appt.Busy", 0xFF6E6E},
        {L"Appt.Free", 0xFF9600},
        {L"Appt.Tentative", 0x5470FF},
        {L"Appt.OutOfOffice", 0xE466FF},
        {L"Appt.TodayPast", 0xBCBCBC},
        {L"Task.Normal", 0x254F81},
        {L"Task.Overdue", 0xFF6E6E},
        {L"Task.Undated", 0xFF9600},
        {L"Task.Future", 0xE466FF},
        {L"Task.Complete", 0x64DC6F},
        {L"Contact.Event", 0x254F81},
        {L"Opt.TitleBar1", 0xFF9600},
        {L"Opt.TitleBar2", 0xFFE4C6},
        {L"Opt.TitleBarTxt", 0x814C00},
        {L"TimeStat.Border", 0x000000},
        {L"TimeStat.Bkgd", 0xFFFFFF},
        {L"TimeStat.WorkHours", 0xFFE8A3},
        {L"TimeStat.Divisions", 0x254F81},
        {L"Week.BkgdSel", 0xFFCCA3},
        {L"Week.BkgdToday", 0xFFE8A3},
        {L"Week.BkgdWkDay", 0xF0FDFF},
        {L"Week.BkgdWkEnd", 0x8CCBF5},
        {L"Week.Border", 0x254F81},
        {L"Week.Date", 0xF0FDFF},
        {L"List.Bkgd", 0xFFFCEA},
        {L"List.HighlightBkgd", 0xFFCCA3},
        {L"List.HighlightBox", 0xA48369},
        {L"List.Header", 0x254F81},
        {L"List.HeaderHighlight", 0xFFCCA3},
        {L"List.HeaderBox", 0x254F81},
        {L"List.Date", 0xF0FDFF},
        {L"List.DateHighlight", 0xA48369},
        {L"List.Separators", 0xD9D9D9},
        {L"Month.HeaderBkgd", 0x254F81},
        {L"Month.Border", 0x254F81},
        {L"Month.Bkgd", 0xF0FDFF},
        {L"Month.BkgdAlt", 0x8CCBF5},
        {L"Month.BkgdSel", 0xFFCCA3},
        {L"Month.BkgdToday", 0xFFE8A3},
        {L"Month.DateWeek", 0x254F81},
        {L"Month.DateSat", 0x842D2D},
        {L"Month.DateSun", 0x842D2D},
        {L"Month.DateSel", 0x814C00},
        {L"Month.HeaderWeek", 0xF0FDFF},
        {L"Month.HeaderSat", 0xFFE27D},
        {L"Month.HeaderSun", 0xFFE27D},
        {L"HourlyDay.BkgdWorkHrs", 0xF0FDFF},
        {L"Prv.Text", 0x254F81},
        {L"Prv.Headers", 0x812525},
        {L"Prv.Links", 0x812525},
        {L"Prv.Bkgd", 0xFFFCEA},
        {L"Contacts.Name", 0x254F81},
        {L"Contacts.Info", 0x254F81},
        {L"Contacts.PicListBkgd", 0x254F81},
    };
    // Stops the build when a colour is added to the class but not to this table.
    static_assert(std::size(defaults) == CColorScheme::kColorCount);
    TempDir dir;
    const std::wstring path = dir / L"tarvelcolors.dat";
    std::wstring expected;
    {
        CColorScheme colors;
        colors.SetFilePath(path.c_str());
        colors.DefineColors(nullptr, nullptr, nullptr);
        for (const Default& d : defaults) {
            EXPECT_NE(colors.FindByKey(d.key), nullptr) << d.key;
            wchar_t line[64];
            // Eight hex digits in lower case with a leading 00, as in "Appt=00254f81".
            swprintf(line, 64, L"%ls=00%06lx\r\n", d.key, static_cast<unsigned long>(d.rgb));
            expected += line;
        }
    }
    EXPECT_EQ(ReadBytes(path), Utf16File(expected));
}

TEST(CColorScheme, ThemeFileSetsItsColours)
{
    TempDir dir;
    const std::wstring theme = dir / L"colors.dat";
    ASSERT_TRUE(WriteBytes(theme, Utf16File(L"Appt.Busy=00ff0000\r\nContact.Event=00010203\r\n")));
    CColorScheme colors;
    colors.DefineColors(nullptr, nullptr, nullptr);
    // Moves a colour away from its default although the theme file doesn't mention it. Loading
    // must bring it back to FF9600, so a theme replaces the whole scheme and is not laid over the
    // current values.
    colors.Appt.Free.SetValue(RGB(1, 1, 1));
    colors.SetFilePath(theme.c_str());
    ASSERT_TRUE(colors.LoadColors());
    // The file's 00ff0000 is pure red, which shows that the first pair after the leading zeros is
    // red.
    EXPECT_EQ(colors.Appt.Busy.GetValue(), RGB(255, 0, 0));
    EXPECT_EQ(colors.Appt.Free.GetValue(), RGB(0xFF, 0x96, 0x00));
    EXPECT_EQ(colors.ContactEvent.GetValue(), RGB(1, 2, 3));
    // The record saves when it is destroyed at the end of the test, so it is pointed at another
    // file first; otherwise it would overwrite the theme it has just read.
    colors.SetFilePath((dir / L"out.dat").c_str());
}

}  // namespace
