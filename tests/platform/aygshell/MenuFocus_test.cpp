/*
 * Checks keyboard movement in menus twice: first the bare search for the next item on lists of
 * flags, then a real soft-key menu driven by posted keys. In the second test F2 opens the pop-up,
 * and the row's keys follow only when the owner hears that it is opening. The command that comes
 * back tells which item had the focus.
 */
#include "platform/aygshell/MenuFocus.h"

#include <aygshell.h>

#include <gtest/gtest.h>

#include <utility>

#include "tests/platform/aygshell/ShellTestSupport.h"

namespace {

using tarvel::test::MakeSoftKeyMenu;
using tarvel::test::PostKey;
using tarvel::test::ProfileScope;
using tarvel::test::Pump;
using tarvel::test::RecordingWindow;

TEST(MenuFocus, NextChoosableItemSkipsAndGoesRound)
{
    // Only positions 0 and 3 can be chosen. From 3, a step of 1 passes 4 and wraps round to 0.
    const std::vector<bool> items = {true, false, false, true, false};
    struct Case {
        std::vector<bool> choosable;
        // A position of -1 means no item, both as the starting point and as the answer.
        int current, step, expected;
    } cases[] = {
        {items, -1, 1, 0},           // nothing focused: the first
        {items, -1, -1, 3},          // nothing focused, upwards: the last that can be chosen
        {items, 0, 1, 3},            // past greyed items
        {items, 3, 1, 0},            // round the bottom
        {items, 0, -1, 3},           // round the top
        {items, 1, 1, 3},            // from a greyed item
        {{false, true}, 1, 1, 1},    // the only one stays
        {{false, false}, -1, 1, -1}, // none at all
        {{}, -1, -1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, NextChoosableItem(c.choosable, c.current, c.step))
            << c.current << " step " << c.step;
}

// A soft-key pop-up: First, Greyed, a separator, Third, Greyed, More ▸
// (Greyed, Inner).
constexpr UINT kFirst = 201, kThird = 203, kInner = 302;

HMENU MenuWithGreyedItems()
{
    // The submenu begins with a greyed item, so opening it has to put the focus on the second one.
    // Once attached to the pop-up, it is destroyed along with it.
    HMENU more = CreatePopupMenu();
    AppendMenuW(more, MF_STRING | MF_GRAYED, 301, L"Greyed");
    AppendMenuW(more, MF_STRING, kInner, L"Inner");
    HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, kFirst, L"First");
    AppendMenuW(popup, MF_STRING | MF_GRAYED, 202, L"Greyed");
    AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(popup, MF_STRING, kThird, L"Third");
    AppendMenuW(popup, MF_STRING | MF_GRAYED, 204, L"Greyed");
    AppendMenuW(popup, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(more), L"More");
    return MakeSoftKeyMenu(101, L"Left", popup, L"Menu");
}

TEST(MenuFocus, KeysPassItemsThatCannotBeChosen)
{
    // Four downs visit First, Third, More and First again, passing the greyed items and the
    // separator. Up from nothing lands on More, and a second up on Third. Each row ends in Return,
    // which chooses the item and lets the menu close.
    struct Case {
        std::vector<UINT> keys;
        UINT chosen;
        const char* what;
    } cases[] = {
        {{VK_DOWN, VK_DOWN, VK_RETURN}, kThird, "down past a greyed item and a separator"},
        {{VK_UP, VK_UP, VK_RETURN}, kThird, "up past a greyed item"},
        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, kFirst, "round the bottom"},
        {{VK_END, VK_UP, VK_RETURN}, kThird, "from the end"},
        {{VK_UP, VK_RIGHT, VK_RETURN}, kInner, "a submenu starts on what can be chosen"},
    };
    ProfileScope profile(L"");
    for (const Case& c : cases) {
        RecordingWindow owner;
        SHMENUBARINFO info{};
        info.cbSize = sizeof info;
        info.hwndParent = owner.Handle();
        info.dwFlags = SHCMBF_HMENU;
        // With SHCMBF_HMENU this field takes a menu handle in place of a resource id.
        info.nToolBarId = reinterpret_cast<UINT_PTR>(MenuWithGreyedItems());
        ASSERT_TRUE(SHCreateMenuBar(&info));
        bool posted = false;
        owner.onInitMenuPopup = [&](HMENU) {
            // Opening the submenu calls this again; without the flag, the row with VK_RIGHT would
            // post its keys a second time.
            if (std::exchange(posted, true))
                return;
            for (UINT key : c.keys)
                PostKey(owner.Handle(), key);
        };
        PostKey(owner.Handle(), VK_F2);
        Pump();
        std::vector<UINT> commands;
        for (const MSG& msg : owner.Received(WM_COMMAND))
            commands.push_back(LOWORD(msg.wParam));
        // Comparing whole lists also catches a second command, or none at all.
        EXPECT_EQ(std::vector<UINT>{c.chosen}, commands) << c.what;
        // Keys handled by the menu, F2 included, must not reach the owner as well.
        EXPECT_TRUE(owner.Received(WM_KEYDOWN).empty()) << c.what;
    }
}

} // namespace
