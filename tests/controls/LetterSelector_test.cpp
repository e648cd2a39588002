/*
 * Checks the ring of letters behind a selector and the control that steps through it by key. The
 * fixture binds a font factory that remembers its last font, creates the selector and counts the
 * confirmations that reach the host. An arrow key steps at once but confirms only some time after
 * its release, so tests pump messages until the confirmation comes. Enter and the confirm message
 * skip that wait.
 */
#include <gtest/gtest.h>

#include <functional>

#include "controls/LetterSelector.h"
#include "controls/SelectorMessages.h"
#include "tests/controls/ControlTestHost.h"

using namespace tarvel::test;

namespace {

// The selected letter lies one past the ring's position, hence "B" at the start. "#" sits between
// "Z" and "A", so stepping either way passes through it.
TEST(LetterRing, StepsAndWrapsBothWays)
{
    LetterRing ring;
    EXPECT_EQ(L'B', ring.Selected()); // the position starts on "A"
    ring.Previous();
    EXPECT_EQ(L'A', ring.Selected());
    ring.Previous();
    EXPECT_EQ(L'#', ring.Selected());
    ring.Next();
    EXPECT_EQ(L'A', ring.Selected());
    EXPECT_TRUE(ring.Select(L'Z'));
    ring.Next();
    EXPECT_EQ(L'#', ring.Selected());
    ring.Next();
    EXPECT_EQ(L'A', ring.Selected());
    // A character outside the ring, lower case included, is refused and the previous selection
    // stays.
    for (wchar_t outside : {L'm', L'1', L'\0', L'Ä'}) {
        EXPECT_FALSE(ring.Select(outside));
        EXPECT_EQ(L'A', ring.Selected());
    }
    EXPECT_EQ(3, ring.visibleCount);
}

// Holds the font made last, so that a test can ask whether the handle still names an object.
HFONT g_letterFont = nullptr;

HFONT CreateLetterFont(int points, int style)
{
    // Turns points into pixels at 96 per inch: 12 points give -16. The minus sign asks for
    // character height, not cell height.
    g_letterFont = CreateFontW(-points * 96 / 72, 0, 0, 0, style ? FW_BOLD : FW_NORMAL, 0, 0, 0,
                               DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    return g_letterFont;
}

class LetterSelectorTest : public testing::Test {
protected:
    void SetUp() override
    {
        SelectorSupport support;
        support.createSystemFont = CreateLetterFont;
        BindSelectorSupport(support);
    }

    HWND Create(wchar_t letter)
    {
        SIZE size = {};
        // The fixture's own address serves as owner data, which a test reads back through
        // GetOwnerData.
        m_selector.Setup(m_host.Window(), this, letter, &size);
        m_side = size.cx;
        HWND window = m_selector.Create(WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP, 0, 10, 10,
                                        size.cx, size.cy, m_host.Window(), 2000, nullptr);
        SetFocus(window);
        return window;
    }
    // Does not pump, so callers must do that first. Commands are never cleared here, and the count
    // is the total since the test began.
    int Confirmations()
    {
        int n = 0;
        for (const auto& command : m_host.Commands()) {
            EXPECT_EQ(2000, LOWORD(command.wParam));
            EXPECT_EQ(reinterpret_cast<LPARAM>(m_selector.GetHwnd()), command.lParam);
            n += HIWORD(command.wParam) == SELECTION_CONFIRMED;
        }
        return n;
    }
    // Handles messages, timers included, for a while or until done says so.
    static void PumpFor(DWORD ms, const std::function<bool()>& done = nullptr)
    {
        const DWORD start = GetTickCount();
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 0x20, or 32 ms.
        while (GetTickCount() - start < ms) {
            ControlTestHost::Pump();
            if (done && done())
                return;
            Sleep(10);
        }
    }

    ScopedSelectorDevice m_device;
    ControlTestHost m_host;
    LetterSelector m_selector;
    int m_side = 0;
};

TEST_F(LetterSelectorTest, SetupSelectsTheLetterAndSizesTheSquare)
{
    HWND window = Create(L'M');
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(L'M', m_selector.GetLetter());
    EXPECT_EQ(this, m_selector.GetOwnerData());
    EXPECT_GT(m_side, 48);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(m_side, client.right);

    LetterSelector other;
    SIZE size = {};
    // "?" is not in the ring, so the selection stays on the starting "B".
    other.Setup(m_host.Window(), nullptr, L'?', &size);
    EXPECT_EQ(L'B', other.GetLetter());
    EXPECT_EQ(m_side, size.cx);
    EXPECT_EQ(0x97, SendMessageW(window, WM_GETDLGCODE, 0, 0));
}

TEST_F(LetterSelectorTest, KeysStepOnceAndConfirmAfterTheRelease)
{
    HWND window = Create(L'A');
    SendMessageW(window, WM_KEYDOWN, VK_UP, 1);
    // Bit 30 says the key was already down. The control must ignore it, or the letter would have
    // gone on from "#" to "Z".
    SendMessageW(window, WM_KEYDOWN, VK_UP, 0x40000001); // the keyboard's own repeat
    EXPECT_EQ(L'#', m_selector.GetLetter());
    SendMessageW(window, WM_KEYUP, VK_UP, 0xC0000001);
    EXPECT_EQ(L'#', m_selector.GetLetter());
    ControlTestHost::Pump();
    EXPECT_EQ(0, Confirmations());
    // The 3000 ms is only an upper limit; the wait ends as soon as a confirmation arrives.
    PumpFor(3000, [&] { return Confirmations() > 0; });
    EXPECT_EQ(1, Confirmations());
    EXPECT_EQ(L'#', m_selector.GetLetter());

    SendKey(window, VK_DOWN);
    EXPECT_EQ(L'A', m_selector.GetLetter());
}

TEST_F(LetterSelectorTest, HoldingRepeatsAndANewPressCancelsTheConfirmation)
{
    HWND window = Create(L'C');
    // This press and release leaves a confirmation pending, which the next press has to call off.
    SendKey(window, VK_DOWN);
    EXPECT_EQ(L'D', m_selector.GetLetter());
    SendMessageW(window, WM_KEYDOWN, VK_DOWN, 1); // pressed again before the confirmation
    EXPECT_EQ(L'E', m_selector.GetLetter());
    PumpFor(1500); // held: the timer steps on, and nothing is confirmed
    EXPECT_EQ(0, Confirmations());
    // Compares character codes, so it holds only while the repeat has not passed "Z": "#" has a
    // lower code than "G". Starting from "E", at least two timer steps are needed.
    EXPECT_GE(m_selector.GetLetter(), L'G');
    SendMessageW(window, WM_KEYUP, VK_DOWN, 0xC0000001);
    // Read after the release, so the later comparison shows that the repeat stopped with the key.
    const wchar_t released = m_selector.GetLetter();
    PumpFor(3000, [&] { return Confirmations() > 0; });
    EXPECT_EQ(1, Confirmations());
    EXPECT_EQ(released, m_selector.GetLetter());
}

TEST_F(LetterSelectorTest, EnterAndTheConfirmMessageConfirmAtOnce)
{
    HWND window = Create(L'K');
    // Pump runs once with no waiting, so a delayed confirmation would not be counted here.
    SendMessageW(window, WM_KEYUP, VK_RETURN, 0xC0000001);
    ControlTestHost::Pump();
    EXPECT_EQ(1, Confirmations());
    EXPECT_EQ(0, SendMessageW(window, WM_SELECTOR_CONFIRM, 0, 0));
    ControlTestHost::Pump();
    EXPECT_EQ(2, Confirmations());
    EXPECT_EQ(L'K', m_selector.GetLetter());
}

TEST_F(LetterSelectorTest, TheFontGoesWithTheWindow)
{
    HWND window = Create(L'Q');
    ASSERT_NE(nullptr, g_letterFont);
    // Forces a paint first, so the font is checked after the control has drawn.
    UpdateWindow(window);
    EXPECT_EQ(static_cast<DWORD>(OBJ_FONT), GetObjectType(g_letterFont));
    DestroyWindow(window);
    // GetObjectType gives 0 for a handle that names no object, so the font must be gone once the
    // window is destroyed.
    EXPECT_EQ(0u, GetObjectType(g_letterFont));
}

} // namespace
