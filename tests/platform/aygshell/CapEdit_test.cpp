/*
 * Drives a CAPEDIT control with characters and control messages and checks the text, input mode
 * and styles it reports. Each test gets a new control below a recording parent window. Type feeds
 * in characters and empties the control again, so a test can change a setting and type once more
 * from the start of the text.
 */
#include <aygshell.h>
#include <devicecompat.h>

#include <gtest/gtest.h>

#include "tests/platform/aygshell/ShellTestSupport.h"

#include <string>

namespace {

using tarvel::test::RecordingWindow;

class CapEdit : public testing::Test {
protected:
    void SetUp() override
    {
        // This registers the CAPEDIT class, so it has to come before CreateWindowExW.
        ASSERT_TRUE(SHInitExtraControls());
        m_edit = CreateWindowExW(0, L"CAPEDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 200,
                                 20, m_parent.Handle(), reinterpret_cast<HMENU>(1010),
                                 GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(nullptr, m_edit);
    }

    // Returns what the control made of the keys. SendMessageW finishes each character before the
    // next one, so no message loop is needed; clearing the text makes the next call begin with a
    // first letter again.
    std::wstring Type(const wchar_t* keys)
    {
        for (const wchar_t* c = keys; *c; ++c)
            SendMessageW(m_edit, WM_CHAR, *c, 1);
        wchar_t text[128] = L"";
        GetWindowTextW(m_edit, text, 128);
        SetWindowTextW(m_edit, L"");
        return text;
    }

    RecordingWindow m_parent;
    HWND m_edit = nullptr;
};

TEST_F(CapEdit, CapitalisesTheFirstLetterAndOnRequestEveryWord)
{
    EXPECT_EQ(L"Hello world", Type(L"hello world"));
    SendMessageW(m_edit, EM_CAPITALIZEWORDS, 1, 0);
    // Both blanks are kept, and the word after them still gets its capital.
    EXPECT_EQ(L"Hello World  Again", Type(L"hello world  again"));
    SendMessageW(m_edit, EM_CAPITALIZEWORDS, 0, 0);
    SendMessageW(m_edit, EM_CAPITALIZEFIRST, 0, 0);
    EXPECT_EQ(L"hello 1a", Type(L"hello 1a"));
}

TEST_F(CapEdit, ShiftOfTheInputModeCapitalisesTheNextLetterOnly)
{
    SendMessageW(m_edit, EM_CAPITALIZEFIRST, 0, 0);
    // First-letter capitals are off by now, so the capital in "Ab" can only come from the shift
    // flag. The first letter uses it up, and the second round stays in lower case.
    SendMessageW(m_edit, EM_SETINPUTMODE, 0, IM_SPELL | IMMF_SETCLR | IMMF_SHIFT);
    EXPECT_EQ(L"Ab", Type(L"ab"));
    EXPECT_EQ(L"ab", Type(L"ab"));
}

TEST_F(CapEdit, KeepsItsInputMode)
{
    EXPECT_EQ(IM_SPELL, SendMessageW(m_edit, EM_GETINPUTMODE, 0, 1));
    SendMessageW(m_edit, EM_SETINPUTMODE, 0, IM_AMBIG | IMMF_SETCLR);
    // LOWORD leaves the mode alone and drops flags in the upper half.
    EXPECT_EQ(IM_AMBIG, LOWORD(SendMessageW(m_edit, EM_GETINPUTMODE, 0, 1)));
    // "Text" goes back to the letter mode in use.
    SendMessageW(m_edit, EM_SETINPUTMODE, 0, IM_NUMBERS);
    EXPECT_EQ(IM_NUMBERS, SendMessageW(m_edit, EM_GETINPUTMODE, 0, 1));
    SendMessageW(m_edit, EM_SETINPUTMODE, 0, IM_TEXT);
    // The answer is IM_AMBIG, not the IM_SPELL the control began with: the letter mode set last
    // before the numbers counts.
    EXPECT_EQ(IM_AMBIG, SendMessageW(m_edit, EM_GETINPUTMODE, 0, 1));
}

TEST_F(CapEdit, ExtendedStyleAndSubclassing)
{
    EXPECT_EQ(0, SendMessageW(m_edit, EM_SETEXTENDEDSTYLE, ES_EX_CLEARONBACKPRESSHOLD,
                              ES_EX_CLEARONBACKPRESSHOLD));
    EXPECT_EQ(ES_EX_CLEARONBACKPRESSHOLD, SendMessageW(m_edit, EM_GETEXTENDEDSTYLE, 0, 0));
    // The message returns the style as it was before the change. The mask 0xFF with the value 0
    // then clears the flag, as the next line confirms.
    EXPECT_EQ(ES_EX_CLEARONBACKPRESSHOLD, SendMessageW(m_edit, EM_SETEXTENDEDSTYLE, 0xFF, 0));
    EXPECT_EQ(0, SendMessageW(m_edit, EM_GETEXTENDEDSTYLE, 0, 0));

    // The program keeps its own object in the user data and subclasses the
    // control; the control goes on working underneath.
    static WNDPROC previous;
    // A window procedure must be a lambda without captures, so the counter and the previous
    // procedure are static. The counter is set to 0 separately because a static outlives one run
    // of the test.
    static int seen;
    seen = 0;
    SetWindowLongPtrW(m_edit, GWLP_USERDATA, 0x1234);
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        m_edit, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(+[](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
            if (msg == WM_CHAR)
                ++seen;
            return CallWindowProcW(previous, hwnd, msg, wp, lp);
        })));
    EXPECT_EQ(L"Abc", Type(L"abc"));
    EXPECT_EQ(3, seen);
    EXPECT_EQ(0x1234, GetWindowLongPtrW(m_edit, GWLP_USERDATA));
}

} // namespace
