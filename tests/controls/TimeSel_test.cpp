/*
 * Checks the hour texts of the time selector, then the control itself under a 12-hour and a
 * 24-hour locale. Create sets the locale and makes the window, so a test calls it before anything
 * else. Set and Get pass the time in a SYSTEMTIME, and FocusField chooses the field that the next
 * keys act on. With en-US the fields are hour, minute and AM/PM; with de-DE the last one is
 * missing. Confirmations go to the host as commands, as with the other selectors.
 */
#include <gtest/gtest.h>

#include <string>

#include "controls/SelectorMessages.h"
#include "controls/TimeSel.h"
#include "core/DateText.h"
#include "tests/controls/ControlTestHost.h"

using namespace tarvel::test;

namespace {

constexpr LCID kEnglishUS = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
constexpr LCID kGerman = MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT);

std::wstring Hour(int hour, bool clock24, bool leadingZero)
{
    wchar_t text[8];
    FormatSelectorHour(hour, clock24, leadingZero, text, 8);
    return text;
}

TEST(TimeSelHour, TwelveAndTwentyFourHourTexts)
{
    struct Case {
        int hour;
        bool clock24, leadingZero;
        const wchar_t* text;
    };
    // On the 12-hour clock both 0 and 12 show as 12, and 13 as 1. The leading zero applies to
    // either clock, so 5 gives 05 and midnight gives 00.
    const Case cases[] = {
        {0, false, false, L"12"},  {12, false, false, L"12"}, {13, false, false, L"1"},
        {11, false, false, L"11"}, {23, false, true, L"11"},  {5, false, true, L"05"},
        {0, true, false, L"0"},    {0, true, true, L"00"},    {17, true, true, L"17"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, Hour(c.hour, c.clock24, c.leadingZero)) << c.hour;
}

// The selector in the locale's clock: en-US has 12 hours, de-DE 24.
class TimeSelTest : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterTimeSelClass(true, GetModuleHandleW(nullptr)); }
    static void TearDownTestSuite() { RegisterTimeSelClass(false, GetModuleHandleW(nullptr)); }
    // The date locales outlast the control, so they are put back to the defaults and the next test
    // does not inherit them.
    void TearDown() override { SetDateLocales(LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT); }

    void Create(LCID locale)
    {
        SetDateLocales(locale, LOCALE_SYSTEM_DEFAULT);
        m_control = m_host.CreateChild(GetTimeSelClassName(), 10, 10, 200, 60);
        ASSERT_NE(nullptr, m_control);
        SendMessageW(m_control, WM_SETFONT,
                     reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    }
    void Set(int hour, int minute)
    {
        SYSTEMTIME time = {};
        time.wHour = static_cast<WORD>(hour);
        time.wMinute = static_cast<WORD>(minute);
        SendMessageW(m_control, WM_SELECTOR_SET, reinterpret_cast<WPARAM>(&time), 0);
    }
    // hour * 100 + minute
    int Get()
    {
        // The result packs both fields into one number, so half past nine in the evening reads
        // 2130 and five past midnight reads 5.
        SYSTEMTIME time = {};
        EXPECT_EQ(1, SendMessageW(m_control, WM_SELECTOR_GET, reinterpret_cast<WPARAM>(&time), 0));
        return time.wHour * 100 + time.wMinute;
    }
    void Type(const char* keys)
    {
        for (const char* k = keys; *k; ++k)
            SendKey(m_control, static_cast<UINT>(*k));
    }
    void FocusField(int rightMoves)
    {
        // SetFocus on a window that already has the focus sends no message. Taking the focus away
        // first makes the control gain it anew, which puts it on the hour field whatever field the
        // last case left.
        SetFocus(GetParent(m_control));
        SetFocus(m_control); // the hour field
        for (int i = 0; i < rightMoves; ++i)
            SendKey(m_control, VK_RIGHT);
    }

    ScopedSelectorDevice m_device;
    ControlTestHost m_host;
    HWND m_control = nullptr;
};

TEST_F(TimeSelTest, TypedHoursOnATwelveHourClock)
{
    Create(kEnglishUS);
    struct Case {
        int hour;
        const char* keys;
        int expected;
    };
    // A typed hour keeps the half of the day that was set. From 20, the 1 gives 13:00. The 5 would
    // then make 15, which is above 12, so it counts alone as 5 PM, 17:00.
    const Case cases[] = {
        {15, "12", 1200}, // afternoon: 12 PM
        {9, "12", 0},     // morning: 12 AM
        {9, "15", 500},   // 15 is no hour: 5
        {20, "15", 1700}, {9, "10", 1000},
        {21, "11", 2300}, {9, "0", 900}, // a leading 0 is ignored
        {9, "09", 900},
    };
    for (const Case& c : cases) {
        FocusField(0);
        Set(c.hour, 0);
        Type(c.keys);
        EXPECT_EQ(c.expected, Get()) << c.hour << " " << c.keys;
    }
    FocusField(0);
    Set(9, 0);
    Type("153"); // the third digit starts a new entry
    EXPECT_EQ(300, Get());
}

TEST_F(TimeSelTest, TypedHoursAndMinutesOnATwentyFourHourClock)
{
    Create(kGerman);
    struct Case {
        int field; // right moves from the hour
        const char* keys;
        int expected;
    };
    // Only the current field changes from 10:30. In the hour, 25 is above 23, so the 5 stands
    // alone and gives 5:30. In the minute, 61 is above 59 and leaves 1, giving 10:01.
    const Case cases[] = {
        {0, "25", 530},  {0, "23", 2330}, {0, "7", 730},
        {1, "59", 1059}, {1, "61", 1001}, {1, "5", 1005},
    };
    for (const Case& c : cases) {
        FocusField(c.field);
        Set(10, 30);
        Type(c.keys);
        EXPECT_EQ(c.expected, Get()) << c.keys;
    }
}

TEST_F(TimeSelTest, StepsWrap)
{
    Create(kGerman);
    Set(23, 0);
    SendKey(m_control, VK_UP);
    EXPECT_EQ(0, Get());
    SendKey(m_control, VK_DOWN);
    EXPECT_EQ(2300, Get());
    // The minute wraps without a carry: down from 23:00 gives 23:59, and up again gives 23:00, not
    // midnight.
    SendKey(m_control, VK_RIGHT);
    SendKey(m_control, VK_DOWN);
    EXPECT_EQ(2359, Get());
    SendKey(m_control, VK_UP);
    EXPECT_EQ(2300, Get());
}

TEST_F(TimeSelTest, ActionKeyGoesToTheNextQuarterHour)
{
    Create(kGerman);
    FocusField(1);
    struct Case {
        int from, to;
    };
    // From 45 and 50 the next quarter is the full hour, but the hour stays at 8, as the minute
    // does not carry.
    for (Case c : {Case{7, 15}, Case{15, 30}, Case{50, 0}, Case{45, 0}, Case{0, 15}}) {
        Set(8, c.from);
        SendKey(m_control, VK_ACTION);
        SendKey(m_control, VK_RETURN);
        EXPECT_EQ(800 + c.to, Get()) << c.from;
    }
    // On the hour field the same keys add one hour. The loop left 8:15, so this gives 9:15.
    FocusField(0);
    SendKey(m_control, VK_ACTION);
    SendKey(m_control, VK_RETURN);
    EXPECT_EQ(915, Get());
    ControlTestHost::Pump();
    EXPECT_TRUE(m_host.Commands().empty());
    SendKey(m_control, VK_RETURN);
    ControlTestHost::Pump();
    ASSERT_EQ(1u, m_host.Commands().size());
    EXPECT_EQ(static_cast<WPARAM>(IDOK), m_host.Commands()[0].wParam);
}

TEST_F(TimeSelTest, TheAmPmFieldSwitchesOnce)
{
    Create(kEnglishUS);
    FocusField(2);
    Set(9, 30);
    SendKey(m_control, VK_UP);
    EXPECT_EQ(2130, Get());
    SendKey(m_control, VK_DOWN);
    EXPECT_EQ(930, Get());
    // The key-down switches to PM and its character is ignored. If both counted, the field would
    // be back at AM and Get would answer 930.
    SendKey(m_control, '5'); // a digit key with its character
    SendChar(m_control, L'5');
    EXPECT_EQ(2130, Get());
    SendChar(m_control, L'a'); // a character of the input panel
    EXPECT_EQ(930, Get());
    // The carriage return is the one character tried here that does not switch the field.
    SendChar(m_control, L'\r');
    EXPECT_EQ(930, Get());

    SendKey(m_control, VK_RIGHT); // the last field: wraps to the hour
    SendKey(m_control, VK_UP);
    EXPECT_EQ(1030, Get());
    SendKey(m_control, VK_LEFT); // from the hour back to AM/PM
    SendKey(m_control, VK_UP);
    EXPECT_EQ(2230, Get());
}

TEST_F(TimeSelTest, GetLeavesTheDateAndSizeFollowsTheClock)
{
    Create(kEnglishUS);
    Set(7, 45);
    // The record starts with its own date, seconds and milliseconds, because the control may write
    // only the hour and the minute into it.
    SYSTEMTIME time = {2024, 2, 4, 29, 0, 0, 13, 500};
    EXPECT_EQ(1, SendMessageW(m_control, WM_SELECTOR_GET, reinterpret_cast<WPARAM>(&time), 0));
    EXPECT_EQ(2024, time.wYear);
    EXPECT_EQ(29, time.wDay);
    EXPECT_EQ(13, time.wSecond);
    EXPECT_EQ(500, time.wMilliseconds);
    EXPECT_EQ(7, time.wHour);
    EXPECT_EQ(45, time.wMinute);
    EXPECT_EQ(0, SendMessageW(m_control, WM_SELECTOR_GET, 0, 0));

    const int twelve = LOWORD(SendMessageW(m_control, WM_SELECTOR_GETSIZE, 0, 0));
    SetDateLocales(kGerman, LOCALE_SYSTEM_DEFAULT);
    // The control already exists when the locale changes, so it is told to redraw before it is
    // measured again. Without the AM/PM field it is narrower.
    SendMessageW(m_control, WM_SELECTOR_REDRAW, 0, 0);
    const LRESULT size = SendMessageW(m_control, WM_SELECTOR_GETSIZE, 0, 0);
    EXPECT_LT(LOWORD(size), twelve);
    EXPECT_GT(HIWORD(size), 20);
}

TEST_F(TimeSelTest, RightOnTheLastFieldMovesToTheNextTabStop)
{
    Create(kGerman);
    HWND next = m_host.AddTabStop();
    // On the 24-hour clock the minute is the last field, so a single move is enough before the one
    // that leaves the control.
    FocusField(1);
    EXPECT_EQ(m_control, GetFocus());
    SendKey(m_control, VK_RIGHT);
    EXPECT_EQ(next, GetFocus());
}

TEST_F(TimeSelTest, PenSelectsFieldsAndSwitchesAmPm)
{
    Create(kEnglishUS);
    const LRESULT size = SendMessageW(m_control, WM_SELECTOR_GETSIZE, 0, 0);
    const int width = LOWORD(size), height = HIWORD(size);
    // The window gets exactly the size the control asks for, so that taps one pixel from its edges
    // hit the areas above and below the fields.
    MoveWindow(m_control, 10, 10, width, height, TRUE);
    Set(8, 10);
    Tap(m_control, 3, 1); // above the hour
    EXPECT_EQ(910, Get());
    Tap(m_control, width - 3, height / 2); // AM/PM becomes current
    EXPECT_EQ(910, Get());
    Tap(m_control, width - 3, height / 2); // and switches on the next tap
    EXPECT_EQ(2110, Get());
    Tap(m_control, width - 3, height - 1); // below it: switches too
    EXPECT_EQ(910, Get());
}

} // namespace
