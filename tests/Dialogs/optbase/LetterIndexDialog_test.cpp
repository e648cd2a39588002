/*
 * Runs the letter selector dialog modally over a real parent window and checks where it sits and
 * which letter it returns. Show does not return until the dialog closes, so each test first queues
 * its steps on a DialogDriver and then calls Show, which plays them. Checks on the live window
 * therefore sit in lambdas, while the returned letter is compared after Show. One test calls the
 * centring rule directly, without a window.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "tests/support/DialogDriver.h"
#include "Dialogs/optbase/CLetterIndexDialog.h"
#include "core/AppServices.h"

using tarvel::test::DialogDriver;

namespace {

// A top-level window standing in for the Contacts view.
class Parent {
public:
    // Within the device screen, where the device keeps every window.
    Parent()
    {
        m_window = CreateWindowExW(0, L"STATIC", L"Contacts", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                                   10, 220, 300, nullptr, nullptr, nullptr, nullptr);
    }
    ~Parent() { DestroyWindow(m_window); }
    HWND Get() const { return m_window; }

private:
    // Owned by this object. The tests declare the Parent before the dialog, so it is destroyed
    // after it.
    HWND m_window;
};

// The dialog's rectangle in the parent's client coordinates.
RECT InParentClient(HWND dialog, HWND parent)
{
    RECT rect = {};
    GetWindowRect(dialog, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Halves the client area and the size separately, which can differ by a pixel from halving their
// difference: a client width of 100 and a size of 81 give 50 - 40 = 10, not 9.
void ExpectCentred(HWND dialog, HWND parent, SIZE size)
{
    RECT rect = InParentClient(dialog, parent);
    RECT client = {};
    GetClientRect(parent, &client);
    EXPECT_EQ(size.cx, rect.right - rect.left);
    EXPECT_EQ(size.cy, rect.bottom - rect.top);
    EXPECT_EQ(size.cx, size.cy);
    EXPECT_EQ(client.right / 2 - size.cx / 2, rect.left);
    EXPECT_EQ(client.bottom / 2 - size.cy / 2, rect.top);
}

} // namespace

TEST(CLetterIndexDialog, CentreRule)
{
    POINT at = CentreOverClient({0, 0, 240, 300}, {80, 80});
    EXPECT_EQ(80, at.x);
    EXPECT_EQ(110, at.y);
}

TEST(CLetterIndexDialog, ASquareCentredOverTheParentThatReturnsA)
{
    Parent parent;
    CLetterIndexDialog dialog;
    DialogDriver driver;
    driver.Idle().Check([&](HWND d) {
        EXPECT_TRUE(IsWindowVisible(d));
        EXPECT_GT(dialog.GetSize().cx, 0);
        ExpectCentred(d, parent.Get(), dialog.GetSize());
        // The selector fills the pop-up's client area.
        RECT selector = {}, client = {};
        GetClientRect(dialog.GetSelector().GetHwnd(), &selector);
        GetClientRect(d, &client);
        EXPECT_EQ(client.right, selector.right);
        EXPECT_EQ(client.bottom, selector.bottom);
    });
    driver.Command(kCmdDialogOk);
    EXPECT_EQ(L'A', dialog.Show(parent.Get()));
}

// Two Downs go from A to C. The second run gives B after one Up, which shows that it started at C
// and not at A.
TEST(CLetterIndexDialog, TurningTheRingAndConfirming)
{
    Parent parent;
    CLetterIndexDialog dialog;
    DialogDriver driver;
    driver.Idle().Key(VK_DOWN).Key(VK_DOWN).Idle().Key(VK_RETURN);
    EXPECT_EQ(L'C', dialog.Show(parent.Get()));
    // The object remembers the letter for its next run.
    DialogDriver again;
    again.Idle().Key(VK_UP).Idle().Key(VK_RETURN);
    EXPECT_EQ(L'B', dialog.Show(parent.Get()));
}

// The Down moves off A first, so the 0 shows that a changed letter is dropped too.
TEST(CLetterIndexDialog, BackReturnsNothing)
{
    Parent parent;
    CLetterIndexDialog dialog;
    DialogDriver driver;
    driver.Idle().Key(VK_DOWN).BackKey();
    EXPECT_EQ(0, dialog.Show(parent.Get()));
}

TEST(CLetterIndexDialog, ReCentresAfterTheScreenTurns)
{
    Parent parent;
    CLetterIndexDialog dialog;
    DialogDriver driver;
    // The parent takes its new size before the message goes out, because the dialog has to centre
    // over the new client area.
    driver.Idle().Then([&](HWND d) {
        SetWindowPos(parent.Get(), nullptr, 10, 10, 320, 240, SWP_NOZORDER);
        SendMessageW(d, WM_SETTINGCHANGE, 0x3002, 0);
        return true;
    });
    driver.Idle().Check([&](HWND d) { ExpectCentred(d, parent.Get(), dialog.GetSize()); });
    driver.Command(kCmdDialogOk);
    EXPECT_EQ(L'A', dialog.Show(parent.Get()));
}
