/*
 * Checks SHRecognizeGesture from inside a window's message callback, with pen and key messages
 * posted beforehand. What is waiting in the queue decides the outcome: a release or a long move
 * ends the gesture with 0, while nothing more than a slight tremble lets it become a hold. Each
 * test then looks at the call's result and at the messages the window did or did not receive.
 */
#include <aygshell.h>
#include <devicecompat.h>

#include <gtest/gtest.h>

#include "tests/platform/aygshell/ShellTestSupport.h"

namespace {

using tarvel::test::ProfileScope;
using tarvel::test::Pump;
using tarvel::test::RecordingWindow;

// Runs the gesture from the window's pen-down, as the views do.
struct GestureRun {
    RecordingWindow window;
    DWORD flags = SHRG_NOTIFYPARENT;
    // No gesture result looks like this, so a 0 in a test proves that the call was really made.
    DWORD result = 12345;

    GestureRun()
    {
        // The callback holds a pointer to this object, so a GestureRun must stay where it was
        // built. It answers key presses too, whose lParam is not a position: the value 1 simply
        // becomes the point (1, 0).
        window.onRecord = [this](const MSG& msg) {
            if (msg.message != WM_LBUTTONDOWN && msg.message != WM_KEYDOWN)
                return;
            SHRGINFO info{};
            info.cbSize = sizeof info;
            info.hwndClient = window.Handle();
            info.ptDown = {static_cast<short>(LOWORD(msg.lParam)),
                           static_cast<short>(HIWORD(msg.lParam))};
            // Read when the message arrives, so a test can still change the flags after
            // construction, as long as it does so before pumping.
            info.dwFlags = flags;
            result = SHRecognizeGesture(&info);
        };
        // The desktop's pointer is shared with every program on the display
        // and stays where an earlier test left it. Over this window, any
        // window appearing or going elsewhere makes the system report a pen
        // move to it, which the gesture rightly counts as the pen moving away.
        tarvel::test::ParkPointerAwayFrom(window.Handle());
        // Delivers what creating the window left in the queue and then forgets it, so the tests
        // count from zero.
        Pump();
        window.Clear();
    }
    void Post(UINT msg, int x, int y)
    {
        PostMessageW(window.Handle(), msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    }
};

TEST(Gesture, ShortTapStillDeliversItsPenUp)
{
    ProfileScope profile(L"");
    GestureRun run;
    // Press and release are both queued before the pump runs, so the gesture finds the release
    // already waiting.
    run.Post(WM_LBUTTONDOWN, 40, 60);
    run.Post(WM_LBUTTONUP, 40, 60);
    Pump();
    EXPECT_EQ(0u, run.result);
    EXPECT_EQ(1u, run.window.Received(WM_LBUTTONUP).size());
    EXPECT_TRUE(run.window.Received(WM_CONTEXTMENU).empty());
}

TEST(Gesture, HoldingStillGivesTheContextMenuAndEatsThePenUp)
{
    ProfileScope profile(L"");
    GestureRun run;
    run.Post(WM_LBUTTONDOWN, 40, 60);
    run.Post(WM_MOUSEMOVE, 41, 61); // a trembling pen is still holding
    Pump();
    EXPECT_EQ(static_cast<DWORD>(GN_CONTEXTMENU), run.result);
    auto menus = run.window.Received(WM_CONTEXTMENU);
    ASSERT_EQ(1u, menus.size());
    // The menu message carries screen coordinates, and they belong to the pen-down point, not to
    // the trembling move to 41, 61.
    POINT screen{40, 60};
    ClientToScreen(run.window.Handle(), &screen);
    EXPECT_EQ(screen.x, static_cast<short>(LOWORD(menus[0].lParam)));
    EXPECT_EQ(screen.y, static_cast<short>(HIWORD(menus[0].lParam)));

    // The release is posted after the gesture has returned and is swallowed all the same. Only one
    // is swallowed, so the later tap brings the count to exactly 1.
    run.Post(WM_LBUTTONUP, 40, 60);
    Pump();
    EXPECT_TRUE(run.window.Received(WM_LBUTTONUP).empty());
    // The next tap is an ordinary one again.
    run.Post(WM_LBUTTONDOWN, 10, 10);
    run.Post(WM_LBUTTONUP, 10, 10);
    Pump();
    EXPECT_EQ(1u, run.window.Received(WM_LBUTTONUP).size());
}

TEST(Gesture, MovingThePenIsNoHold)
{
    ProfileScope profile(L"");
    GestureRun run;
    run.Post(WM_LBUTTONDOWN, 40, 60);
    // A move of 50 pixels is too far for a hold, unlike the single pixel of the trembling pen.
    run.Post(WM_MOUSEMOVE, 90, 60);
    Pump();
    EXPECT_EQ(0u, run.result);
    EXPECT_EQ(1u, run.window.Received(WM_MOUSEMOVE).size()) << "the move reaches the window";
    EXPECT_TRUE(run.window.Received(WM_CONTEXTMENU).empty());
}

TEST(Gesture, ActionKeyHeldIsAHoldAndReleasedIsATap)
{
    ProfileScope profile(L"");
    GestureRun run;
    PostMessageW(run.window.Handle(), WM_KEYDOWN, VK_SPACE, 1);
    PostMessageW(run.window.Handle(), WM_KEYUP, VK_SPACE, 0xC0000001);
    Pump();
    EXPECT_EQ(0u, run.result);
    EXPECT_EQ(1u, run.window.Received(WM_KEYUP).size());

    PostMessageW(run.window.Handle(), WM_KEYDOWN, VK_SPACE, 1);
    Pump();
    EXPECT_EQ(static_cast<DWORD>(GN_CONTEXTMENU), run.result);
    PostMessageW(run.window.Handle(), WM_KEYUP, VK_SPACE, 0xC0000001);
    Pump();
    // The record was not cleared in between, so 2 is the release of the tap plus that of the hold.
    EXPECT_EQ(2u, run.window.Received(WM_KEYUP).size()) << "a key's release is never eaten";
}

TEST(Gesture, ReturnCommandOnlyAnswers)
{
    ProfileScope profile(L"");
    GestureRun run;
    run.flags = SHRG_RETURNCMD;
    run.Post(WM_LBUTTONDOWN, 40, 60);
    Pump();
    EXPECT_EQ(static_cast<DWORD>(GN_CONTEXTMENU), run.result);
    // With this flag the result alone reports the hold, and no menu message is sent.
    EXPECT_TRUE(run.window.Received(WM_CONTEXTMENU).empty());

    SHRGINFO bad{};
    // A structure size that is too small is refused with 0, just like a null pointer.
    bad.cbSize = 8;
    EXPECT_EQ(0u, SHRecognizeGesture(&bad));
    EXPECT_EQ(0u, SHRecognizeGesture(nullptr));
}

} // namespace
