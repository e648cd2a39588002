/*
 * Checks an on-screen number pad that types into whichever control has the focus, here mostly a
 * number selector. The fixture registers both window classes, binds a font factory that records
 * each font requested, and creates the pad above a selector set to 0. Tests size the pad with
 * WM_NUMPAD_SETSIZE, tap key centres, pump, and read what the selector or an edit box received.
 * Key positions assume a pad 180 by 240, whose keys are 60 pixels square.
 */
#include <gtest/gtest.h>

#include <vector>

#include "controls/NumPad.h"
#include "controls/NumSel.h"
#include "controls/SelectorMessages.h"
#include "tests/controls/ControlTestHost.h"

using namespace tarvel::test;

namespace {

// Kept in the order of the requests, so the front is the first size tried and the back the last.
std::vector<std::pair<int, HFONT>> g_fonts; // every key font the pad asked for

HFONT CreateRecordedFont(int points, int style)
{
    HDC screen = GetDC(nullptr);
    // At 96 pixels per inch, 72 points give a height of -96.
    const int height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    HFONT font = CreateFontW(height, 0, 0, 0, style == 1 ? FW_BOLD : FW_NORMAL, 0, 0, 0,
                             DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    g_fonts.push_back({points, font});
    return font;
}

bool Fits(HFONT font, int width, int height)
{
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    TEXTMETRICW tm;
    GetTextMetricsW(screen, &tm);
    // The old font goes back before the DC is released, so the measured font is not left selected
    // and can be deleted.
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    // Leaves six pixels free each way: a 60 by 60 key takes a font whose widest character is at
    // most 54 and whose height plus internal leading is at most 54.
    return width >= tm.tmMaxCharWidth + 6 && height >= tm.tmHeight + tm.tmInternalLeading + 6;
}

// Keys count from 0 along the rows, so the fourth row holds 9, 10 and 11: star, zero and hash.
constexpr int kStarKey = 9;
constexpr int kHashKey = 11;

// The pad under a focused number selector, which receives what the pad types.
class NumPadTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterNumSelClass(true, GetModuleHandleW(nullptr));
        RegisterNumPadClass(true, GetModuleHandleW(nullptr));
    }
    static void TearDownTestSuite()
    {
        RegisterNumPadClass(false, GetModuleHandleW(nullptr));
        RegisterNumSelClass(false, GetModuleHandleW(nullptr));
    }

    void SetUp() override
    {
        // Starts from the support already bound and replaces just the font factory, so the other
        // entries stay as they were.
        SelectorSupport support = GetSelectorSupport();
        support.createSystemFont = CreateRecordedFont;
        BindSelectorSupport(support);
        // Cleared before the pad is made, so that the list holds only this test's fonts.
        g_fonts.clear();
        CreatePad();
    }

    void CreatePad()
    {
        m_pad = m_host.CreateChild(GetNumPadClassName(), 0, 60, 180, 240, 101);
        m_selector = m_host.CreateChild(GetNumSelClassName(), 0, 0, 100, 50, 100);
        ASSERT_NE(nullptr, m_pad);
        SendMessageW(m_selector, WM_SELECTOR_SET, 0, 0);
    }
    LRESULT SetSize(int width, int height)
    {
        return SendMessageW(m_pad, WM_NUMPAD_SETSIZE, width, height);
    }
    // The centre of key i (0 to 11) in a 180-pixel-wide pad.
    static POINT KeyCentre(int i) { return {(i % 3) * 60 + 30, (i / 3) * 60 + 30}; }
    void TapKey(int i)
    {
        // Key 4, for example, is column 1 of row 1, with its centre at (90, 90).
        const POINT pt = KeyCentre(i);
        Tap(m_pad, pt.x, pt.y);
        ControlTestHost::Pump();
    }
    int Typed()
    {
        int value = -1;
        SendMessageW(m_selector, WM_SELECTOR_GET, reinterpret_cast<WPARAM>(&value), 0);
        return value;
    }

    ScopedSelectorDevice m_device;
    ControlTestHost m_host;
    HWND m_pad = nullptr;
    HWND m_selector = nullptr;
};

TEST_F(NumPadTest, LaysOutFourRowsOfSquareKeys)
{
    // A third of 180 is 60 and a quarter of 400 is 100, but keys are no taller than wide, so the
    // pad shrinks to 4 x 60 = 240. With a height of 160 the keys stay 40 tall and the size is
    // kept.
    EXPECT_EQ(MAKELONG(180, 240), SetSize(180, 400)); // keys 60 x 60
    EXPECT_EQ(MAKELONG(180, 240), SendMessageW(m_pad, WM_NUMPAD_GETSIZE, 0, 0));
    EXPECT_EQ(MAKELONG(180, 160), SetSize(180, 160)); // keys 60 x 40
    EXPECT_EQ(0, SendMessageW(m_pad, WM_GETDLGCODE, 0, 0) & ~DLGC_WANTALLKEYS);
}

TEST_F(NumPadTest, KeyFontIsTheLargestThatFits)
{
    SetSize(180, 240);
    // At least one size must have been tried and rejected before the chosen one.
    ASSERT_GE(g_fonts.size(), 2u);
    EXPECT_EQ(72, g_fonts.front().first);
    const auto& chosen = g_fonts.back();
    EXPECT_TRUE(Fits(chosen.second, 60, 60));
    // Three points up is the next larger size, which must fail the same fit test, or the pad
    // stopped too low.
    const int larger = chosen.first + 3;
    HFONT probe = CreateRecordedFont(larger, 1);
    EXPECT_FALSE(Fits(probe, 60, 60));
    DeleteObject(probe);
    // The probe was recorded by the same factory; it is taken off so that the loop sees only the
    // pad's own fonts.
    g_fonts.pop_back();
    // The bound leaves out the last entry, the font in use; every rejected one before it must
    // already be deleted.
    for (size_t i = 0; i + 1 < g_fonts.size(); ++i)
        EXPECT_EQ(0u, GetObjectType(g_fonts[i].second)) << g_fonts[i].first; // deleted
    EXPECT_EQ(static_cast<DWORD>(OBJ_FONT), GetObjectType(chosen.second));
    DestroyWindow(m_pad);
    EXPECT_EQ(0u, GetObjectType(chosen.second));
}

TEST_F(NumPadTest, TapsTypeIntoTheFocusedControl)
{
    SetSize(180, 240);
    ASSERT_EQ(m_selector, GetFocus());
    // Key 0 types 1 and key 4 types 5, which makes 15, and the selector must keep the focus
    // throughout.
    TapKey(0);
    TapKey(4);
    EXPECT_EQ(15, Typed());
    EXPECT_EQ(m_selector, GetFocus());
    EXPECT_EQ(nullptr, GetCapture());

    // Pressed on 5 and lifted on 6: nothing, and the pen is let go.
    const POINT five = KeyCentre(4), six = KeyCentre(5);
    SendMessageW(m_pad, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(five.x, five.y));
    EXPECT_EQ(m_pad, GetCapture());
    SendMessageW(m_pad, WM_LBUTTONUP, 0, MAKELPARAM(six.x, six.y));
    ControlTestHost::Pump();
    EXPECT_EQ(15, Typed());
    EXPECT_EQ(nullptr, GetCapture());

    // Lifted outside every key: the capture goes all the same.
    SendMessageW(m_pad, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(five.x, five.y));
    // A y of 300 lies below the 240-pixel pad, so no key is hit and only the release of the
    // capture is left to do.
    SendMessageW(m_pad, WM_LBUTTONUP, 0, MAKELPARAM(five.x, 300));
    ControlTestHost::Pump();
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_EQ(15, Typed());
}

TEST_F(NumPadTest, StarAndHashOnlyWhenEnabledBeforeCreation)
{
    SetSize(180, 240);
    HWND edit = m_host.CreateChild(L"EDIT", 200, 0, 100, 20, 102);
    // Star and hash are off at first, so of these three taps only key 10 types, giving "0".
    TapKey(kStarKey);
    TapKey(kHashKey);
    TapKey(10);
    wchar_t text[16] = {};
    GetWindowTextW(edit, text, 16);
    EXPECT_STREQ(L"0", text);

    SendMessageW(m_pad, WM_NUMPAD_ENABLESTARHASH, 1, 0);
    TapKey(kStarKey); // this pad keeps its keys
    GetWindowTextW(edit, text, 16);
    EXPECT_STREQ(L"0", text);

    // The setting takes effect when a pad is created, so a new one is needed to see it.
    DestroyWindow(m_pad);
    m_pad = m_host.CreateChild(GetNumPadClassName(), 0, 60, 180, 240, 103);
    SetSize(180, 240);
    SetFocus(edit);
    TapKey(kStarKey);
    TapKey(kHashKey);
    GetWindowTextW(edit, text, 16);
    // The edit box still holds the earlier "0", and the new characters follow it.
    EXPECT_STREQ(L"0*#", text);

    RegisterNumPadClass(true, GetModuleHandleW(nullptr)); // disables them again
    DestroyWindow(m_pad);
    m_pad = m_host.CreateChild(GetNumPadClassName(), 0, 60, 180, 240, 104);
    SetSize(180, 240);
    SetFocus(edit);
    TapKey(kStarKey);
    GetWindowTextW(edit, text, 16);
    EXPECT_STREQ(L"0*#", text);
}

TEST_F(NumPadTest, NoKeysWithTheInputPanelUpOrOnAPhone)
{
    // The first pass has the input panel up, the second is a smartphone without it. The state is
    // set before the pad is recreated, as the new pad must find it in place.
    for (int device = 0; device < 2; ++device) {
        ScopedSelectorDevice::SetInputPanelUp(device == 0);
        ScopedSelectorDevice::SetSmartphone(device == 1);
        DestroyWindow(m_pad);
        m_pad = m_host.CreateChild(GetNumPadClassName(), 0, 60, 180, 240, 105 + device);
        SetFocus(m_selector);
        // Without keys there is nothing to keep square, so the size is accepted as asked instead
        // of shrinking to 240.
        EXPECT_EQ(MAKELONG(180, 400), SetSize(180, 400));
        TapKey(4);
        EXPECT_EQ(0, Typed());
        EXPECT_EQ(nullptr, GetCapture());
        // No font was requested by either keyless pad, nor by the fixture's first pad, which was
        // never sized.
        EXPECT_TRUE(g_fonts.empty());
    }
}

} // namespace
