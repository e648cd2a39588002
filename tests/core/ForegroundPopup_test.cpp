/*
 * Checks which popup of a thread counts as the one in front and how an open contact card is
 * dismissed. The fixture stacks real windows whose procedure notes WM_COMMAND and WM_HOTKEY in a
 * global list, and the tests compare that list with the expected button or key. No test pumps
 * messages, so the list shows only what reached a window before the tested call returned.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/ForegroundPopup.h"

namespace {

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Received> g_received;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Leaves out the creation, sizing and activation traffic, so the tests can assert exact
    // counts.
    if (message == WM_COMMAND || message == WM_HOTKEY)
        g_received.push_back({window, message, wParam, lParam});
    return DefWindowProcW(window, message, wParam, lParam);
}

// Runs before each test. Once the class exists RegisterClassW fails, and the ignored result leaves
// the first registration in use.
void Register(const wchar_t* name)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = name;
    RegisterClassW(&wc);
}

// Top-level windows of this thread, newest on top, destroyed with the fixture.
class PopupTest : public testing::Test {
protected:
    void SetUp() override
    {
        Register(L"Tvl.TestTopLevel");
        Register(L"CONTACTS_SUMMARY_CARD");
        g_received.clear();
        m_main = Top(L"Tvl.TestTopLevel", 0);
    }
    void TearDown() override
    {
        for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
            DestroyWindow(*it);
    }

    HWND Top(const wchar_t* className, DWORD exStyle)
    {
        HWND window = CreateWindowExW(exStyle, className, L"", WS_POPUP, 0, 0, 50, 50, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
        ShowWindow(window, SW_SHOWNOACTIVATE);
        // Raises the window explicitly, because the tests depend on the newest one being on top;
        // SWP_NOACTIVATE keeps the activation where it was.
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        m_windows.push_back(window);
        return window;
    }
    // Not added to m_windows: destroying the parent destroys its children too.
    HWND Child(HWND parent, const wchar_t* className)
    {
        return CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    }

    HWND m_main = nullptr;
    std::vector<HWND> m_windows;
};

TEST_F(PopupTest, TheTopmostWindowOfTheThreadThatCanTakeInput)
{
    EXPECT_EQ(m_main, FindForegroundPopup(m_main));
    HWND popup = Top(L"Tvl.TestTopLevel", 0);
    EXPECT_EQ(popup, FindForegroundPopup(m_main));

    // Above it: a window that cannot be activated and a disabled one.
    Top(L"Tvl.TestTopLevel", WS_EX_NOACTIVATE);
    HWND disabled = Top(L"Tvl.TestTopLevel", 0);
    EnableWindow(disabled, FALSE);
    EXPECT_EQ(popup, FindForegroundPopup(m_main));
    EXPECT_EQ(nullptr, FindForegroundPopup(nullptr));
}

TEST_F(PopupTest, APocketPCsContactCardIsClosedWithOK)
{
    HWND popup = Top(L"Tvl.TestTopLevel", 0);
    // The card lies two levels below the popup, so a look at direct children alone would miss it.
    Child(Child(popup, L"Tvl.TestTopLevel"), L"CONTACTS_SUMMARY_CARD");
    CloseContactCard(m_main, true);
    ASSERT_EQ(1u, g_received.size());
    EXPECT_EQ(popup, g_received[0].window);
    EXPECT_EQ(static_cast<UINT>(WM_COMMAND), g_received[0].message);
    EXPECT_EQ(static_cast<WPARAM>(IDOK), g_received[0].wParam);

    // The same card on a Smartphone is not where a Smartphone keeps it.
    g_received.clear();
    CloseContactCard(m_main, false);
    EXPECT_TRUE(g_received.empty());
}

TEST_F(PopupTest, ASmartphonesContactCardIsClosedWithTheBackKey)
{
    HWND card = Top(L"CONTACTS_SUMMARY_CARD", 0);
    CloseContactCard(m_main, false);
    ASSERT_EQ(2u, g_received.size());
    EXPECT_EQ(card, g_received[0].window);
    // Both entries carry VK_ESCAPE in the high word and differ in the low word, 0 and then 0x1000,
    // so their order is checked as well.
    EXPECT_EQ(MAKELPARAM(0, VK_ESCAPE), g_received[0].lParam);
    EXPECT_EQ(MAKELPARAM(0x1000, VK_ESCAPE), g_received[1].lParam);

    // Any other popup is left alone.
    g_received.clear();
    Top(L"Tvl.TestTopLevel", 0);
    // The card is still open under the new popup, so the silence shows that only the window in
    // front is considered.
    CloseContactCard(m_main, false);
    CloseContactCard(m_main, true);
    EXPECT_TRUE(g_received.empty());
}

}  // namespace
