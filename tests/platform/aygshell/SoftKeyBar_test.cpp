/*
 * Drives the soft-key bar as a user would and checks what its owner window receives. Most tests
 * make a RecordingWindow, attach a bar with CreateBar, post keys or taps, and call Pump, which
 * lets the bar turn them into commands, pop-ups or hot keys; Commands and HotKeys then read the
 * window's log. A pop-up runs its own loop inside Pump, so the keys that operate it are posted
 * from onInitMenuPopup, and a pop-up left without a closing key would block the test. Bars are
 * tied to their windows' lifetimes, which later tests check.
 */
#include <aygshell.h>
#include <aygshellext.h>
#include <devicecompat.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/platform/RectAssert.h"
#include "tests/platform/aygshell/ShellTestSupport.h"

namespace {

using tarvel::test::MakeSoftKeyMenu;
using tarvel::test::PostKey;
using tarvel::test::ProfileScope;
using tarvel::test::Pump;
using tarvel::test::RecordingWindow;

constexpr UINT kLeftCommand = 101;
constexpr UINT kFirstPopupCommand = 201;

// With SHCMBF_HMENU the id field carries the menu handle itself; an empty bar takes a null menu. A
// failed creation is reported but doesn't stop the test, so callers that need the bar check the
// handle again.
HWND CreateBar(HWND parent, HMENU menu, DWORD flags = SHCMBF_HMENU)
{
    SHMENUBARINFO info{};
    info.cbSize = sizeof info;
    info.hwndParent = parent;
    info.dwFlags = flags;
    info.nToolBarId = reinterpret_cast<UINT_PTR>(menu);
    info.hInstRes = GetModuleHandleW(nullptr);
    EXPECT_TRUE(SHCreateMenuBar(&info));
    return info.hwndMB;
}

// The left key sends 101; the right key opens a pop-up with 201 and 202.
HMENU StandardMenu()
{
    HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, kFirstPopupCommand, L"First");
    AppendMenuW(popup, MF_STRING, kFirstPopupCommand + 1, L"Second");
    return MakeSoftKeyMenu(kLeftCommand, L"Left", popup, L"Menu");
}

std::vector<UINT> Commands(const RecordingWindow& window)
{
    std::vector<UINT> ids;
    for (const MSG& msg : window.Received(WM_COMMAND))
        ids.push_back(LOWORD(msg.wParam));
    return ids;
}

// (modifiers, key) of every WM_HOTKEY the window received.
std::vector<std::pair<UINT, UINT>> HotKeys(const RecordingWindow& window)
{
    std::vector<std::pair<UINT, UINT>> keys;
    // The low word of lParam holds the modifiers and the high word the key, so a plain Escape
    // press reads as {0, VK_ESCAPE}.
    for (const MSG& msg : window.Received(WM_HOTKEY))
        keys.emplace_back(LOWORD(msg.lParam), HIWORD(msg.lParam));
    return keys;
}

// The third case doubles the sides of the first screen, and its bar and strip double too, from 26
// to 52. The client height left over is 320 - 26 - 26 = 268, 220 - 26 - 20 = 174 and 640 - 52 - 52
// = 536.
TEST(SoftKeyBar, MainWindowLayoutOnBothEditions)
{
    struct Case {
        const wchar_t* profile;
        RECT screen;
        int barHeight;
        int stripHeight;
        bool smartphone;
    } cases[] = {
        {L"", {0, 0, 240, 320}, 26, 26, false},
        {L"Device.Edition=Smartphone\nDevice.ScreenWidth=176\nDevice.ScreenHeight=220",
         {0, 0, 176, 220},
         26,
         20,
         true},
        {L"Device.ScreenWidth=480\nDevice.ScreenHeight=640\nDevice.DPI=192",
         {0, 0, 480, 640},
         52,
         52,
         false},
    };
    for (const Case& c : cases) {
        ProfileScope profile(c.profile);
        RecordingWindow main;
        HWND bar = CreateBar(main.Handle(), nullptr, SHCMBF_EMPTYBAR);
        ASSERT_NE(nullptr, bar);
        EXPECT_EQ(bar, SHFindMenuBar(main.Handle()));
        RECT barRect;
        GetWindowRect(bar, &barRect);
        EXPECT_TRUE(SameRect(
            {c.screen.left, c.screen.bottom - c.barHeight, c.screen.right, c.screen.bottom},
            barRect));
        EXPECT_TRUE(IsWindowVisible(bar));
        // The Smartphone window is expected to have the right client height without being resized,
        // so only the Pocket PC one is shortened by the bar's height.
        if (!c.smartphone) {
            // A Pocket PC program ends its main window where the bar begins.
            RECT window;
            GetWindowRect(main.Handle(), &window);
            MoveWindow(main.Handle(), window.left, window.top, window.right - window.left,
                       window.bottom - window.top - (barRect.bottom - barRect.top), FALSE);
        }
        RECT client;
        GetClientRect(main.Handle(), &client);
        EXPECT_TRUE(
            SameRect({0, 0, c.screen.right, c.screen.bottom - c.barHeight - c.stripHeight}, client))
            << (c.smartphone ? "Smartphone" : "Pocket PC");
    }
}

TEST(SoftKeyBar, SoftKeysDeliverCommandsAndPopups)
{
    ProfileScope profile(L"");
    RecordingWindow owner;
    HWND bar = CreateBar(owner.Handle(), StandardMenu());
    ASSERT_NE(nullptr, bar);

    // F1 is the left soft key; it acts when it comes up.
    PostKey(owner.Handle(), VK_F1);
    Pump();
    EXPECT_EQ(std::vector<UINT>{kLeftCommand}, Commands(owner));
    EXPECT_TRUE(owner.Received(WM_KEYDOWN).empty()) << "the soft key is the bar's";

    // A tap on the left half does the same.
    owner.Clear();
    // Pressed at 10 and released at 12 on a bar 240 wide: a small slip within the same half still
    // counts as a tap.
    PostMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    PostMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(12, 10));
    Pump();
    EXPECT_EQ(std::vector<UINT>{kLeftCommand}, Commands(owner));

    // F2 opens the right pop-up after the owner prepared it; choosing its
    // first item sends that command.
    owner.Clear();
    HMENU opened = nullptr;
    // Called from within Pump, just before the pop-up shows. Nothing is selected when a Pocket PC
    // menu opens, so Down is needed to reach the first item before Return chooses it.
    owner.onInitMenuPopup = [&](HMENU menu) {
        opened = menu;
        PostKey(owner.Handle(), VK_DOWN);
        PostKey(owner.Handle(), VK_RETURN);
    };
    PostKey(owner.Handle(), VK_F2);
    Pump();
    ASSERT_NE(nullptr, opened);
    EXPECT_EQ(2, GetMenuItemCount(opened));
    EXPECT_EQ(std::vector<UINT>{kFirstPopupCommand}, Commands(owner));

    // A tap on the right half opens the same pop-up; Escape closes it.
    owner.Clear();
    // Reset so that a handle left from the F2 step can't pass for a second opening.
    opened = nullptr;
    owner.onInitMenuPopup = [&](HMENU menu) {
        opened = menu;
        // Without this key the pop-up would stay open and Pump would not return.
        PostKey(owner.Handle(), VK_ESCAPE);
    };
    PostMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(230, 10));
    PostMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(230, 10));
    Pump();
    EXPECT_NE(nullptr, opened);
    EXPECT_TRUE(Commands(owner).empty());
}

TEST(SoftKeyBar, GreyedSoftKeyDoesNothing)
{
    ProfileScope profile(L"");
    RecordingWindow owner;
    HMENU menu = StandardMenu();
    // Position 0 is the left key's item. It is greyed before the bar is made, so the bar has the
    // state from the start.
    EnableMenuItem(menu, 0, MF_BYPOSITION | MF_GRAYED);
    CreateBar(owner.Handle(), menu);
    PostKey(owner.Handle(), VK_F1);
    Pump();
    EXPECT_TRUE(Commands(owner).empty());
}

TEST(SoftKeyBar, ReplayedRightSoftKeyOpensTheNewMenu)
{
    ProfileScope profile(L"");
    RecordingWindow owner;
    HWND bar = CreateBar(owner.Handle(), StandardMenu());
    int opened = 0;
    owner.onInitMenuPopup = [&](HMENU) {
        ++opened;
        PostKey(owner.Handle(), VK_ESCAPE);
    };
    // Sent straight to the bar in the layout of a hot key: 0x71, the code of VK_F2, in the high
    // word and no modifiers in the low word. The second message has 0x1000 there, which marks the
    // release, and only that opens the menu.
    SendMessageW(bar, WM_HOTKEY, VK_F2, 0x00710000);
    EXPECT_EQ(0, opened) << "a press alone opens nothing";
    SendMessageW(bar, WM_HOTKEY, VK_F2, 0x00711000);
    Pump();
    EXPECT_EQ(1, opened);
}

TEST(SoftKeyBar, OverriddenBackKeyArrivesAsHotKeyPressAndRelease)
{
    ProfileScope profile(L"");
    RecordingWindow owner;
    HWND bar = CreateBar(owner.Handle(), nullptr, SHCMBF_EMPTYBAR);

    // Without an override the window has Escape as a key.
    PostKey(owner.Handle(), VK_ESCAPE);
    Pump();
    EXPECT_EQ(1u, owner.Received(WM_KEYDOWN).size());
    EXPECT_TRUE(HotKeys(owner).empty());

    owner.Clear();
    // The low and high words name the same two bits, once as the mask of what to change and once
    // as the new value.
    SendMessageW(bar, SHCMBM_OVERRIDEKEY, VK_ESCAPE,
                 MAKELPARAM(SHMBOF_NODEFAULT | SHMBOF_NOTIFY, SHMBOF_NODEFAULT | SHMBOF_NOTIFY));
    PostKey(owner.Handle(), VK_ESCAPE);
    Pump();
    using Keys = std::vector<std::pair<UINT, UINT>>;
    EXPECT_EQ((Keys{{0, VK_ESCAPE}, {MOD_KEYUP, VK_ESCAPE}}), HotKeys(owner));
    EXPECT_TRUE(owner.Received(WM_KEYDOWN).empty());
    // Pump translates key messages, so an Escape still treated as a key would have left a WM_CHAR
    // as well.
    EXPECT_TRUE(owner.Received(WM_CHAR).empty());

    // Held: told once while held, and the release says it was held.
    owner.Clear();
    LPARAM down = 1 | (MapVirtualKeyW(VK_ESCAPE, MAPVK_VK_TO_VSC) << 16);
    PostMessageW(owner.Handle(), WM_KEYDOWN, VK_ESCAPE, down);
    // Bit 30 says the key was already down, which makes this and the next message auto-repeats.
    // Two repeats give a single MOD_HOLD, so four key messages become three hot keys.
    PostMessageW(owner.Handle(), WM_KEYDOWN, VK_ESCAPE, down | (1 << 30));
    PostMessageW(owner.Handle(), WM_KEYDOWN, VK_ESCAPE, down | (1 << 30));
    PostMessageW(owner.Handle(), WM_KEYUP, VK_ESCAPE, down | (1 << 30) | (1u << 31));
    Pump();
    EXPECT_EQ((Keys{{0, VK_ESCAPE}, {MOD_HOLD, VK_ESCAPE}, {MOD_KEYUP | MOD_HOLD, VK_ESCAPE}}),
              HotKeys(owner));

    // Posted overrides work as sent ones do.
    owner.Clear();
    PostMessageW(bar, SHCMBM_OVERRIDEKEY, VK_F3, MAKELPARAM(3, 3));
    // The override is only queued until this call; the bar must have handled it before the key
    // arrives.
    Pump();
    PostKey(owner.Handle(), VK_F3);
    Pump();
    EXPECT_EQ((Keys{{0, VK_F3}, {MOD_KEYUP, VK_F3}}), HotKeys(owner));
}

TEST(SoftKeyBar, BackThatClosesAMenuClosesOnlyTheMenu)
{
    ProfileScope profile(L"");
    RecordingWindow owner;
    HWND bar = CreateBar(owner.Handle(), StandardMenu());
    // With Escape overridden, the menu and the window both have a claim on the key, and the open
    // menu has to win.
    SendMessageW(bar, SHCMBM_OVERRIDEKEY, VK_ESCAPE,
                 MAKELPARAM(SHMBOF_NODEFAULT | SHMBOF_NOTIFY, SHMBOF_NODEFAULT | SHMBOF_NOTIFY));
    int opened = 0;
    owner.onInitMenuPopup = [&](HMENU) {
        ++opened;
        PostKey(owner.Handle(), VK_ESCAPE);
    };
    PostKey(owner.Handle(), VK_F2);
    Pump();
    ASSERT_EQ(1, opened);
    EXPECT_TRUE(HotKeys(owner).empty()) << "the menu's Back reached the window";
    // The release comes after the menu has closed, so it could easily slip through to the window;
    // it has to be swallowed with its press.
    EXPECT_TRUE(owner.Received(WM_KEYUP).empty());

    // The next Back is the window's again, press and release.
    PostKey(owner.Handle(), VK_ESCAPE);
    Pump();
    using Keys = std::vector<std::pair<UINT, UINT>>;
    // Swallowing must end with that one release, or the window would lose this press or its
    // release.
    EXPECT_EQ((Keys{{0, VK_ESCAPE}, {MOD_KEYUP, VK_ESCAPE}}), HotKeys(owner));
}

TEST(SoftKeyBar, BarGoesWithItsWindow)
{
    ProfileScope profile(L"");
    RecordingWindow main;
    HWND mainBar = CreateBar(main.Handle(), nullptr, SHCMBF_EMPTYBAR);
    HWND viewBar;
    {
        // The inner scope ends the view's life while the main window lives on, so the main bar has
        // to become the newest again.
        RecordingWindow view(main.Handle());
        viewBar = CreateBar(view.Handle(), StandardMenu());
        EXPECT_EQ(viewBar, SHFindMenuBar(view.Handle()));
        EXPECT_EQ(viewBar, SHFindMenuBar(nullptr)) << "with no window: the newest bar";
        EXPECT_EQ(mainBar, SHFindMenuBar(main.Handle()));
        // Keys typed at the main window now go to the view's bar.
        PostKey(main.Handle(), VK_F1);
        Pump();
        EXPECT_EQ(std::vector<UINT>{kLeftCommand}, Commands(view));
    }
    // The view's destructor destroyed its window, and the bar had to go with it.
    EXPECT_FALSE(IsWindow(viewBar));
    EXPECT_EQ(mainBar, SHFindMenuBar(nullptr));
    // Destroyed by hand to check the bar while the test still runs; the RecordingWindow's
    // destructor copes with a window already gone.
    DestroyWindow(main.Handle());
    EXPECT_FALSE(IsWindow(mainBar));
    EXPECT_EQ(nullptr, SHFindMenuBar(nullptr));
}

// A bar reset for another view of the same window keeps its window and
// serves the new view alone, and goes with that view.
TEST(SoftKeyBar, AResetBarServesItsNewWindow)
{
    // Differs from the 101 of the first menu, so the command received tells which of the two menus
    // answered.
    constexpr UINT kOtherLeft = 111;
    ProfileScope profile(L"");
    RecordingWindow main;
    RecordingWindow first(main.Handle());
    HWND bar = CreateBar(first.Handle(), StandardMenu());
    ASSERT_NE(nullptr, bar);
    HWND kept = nullptr;
    {
        RecordingWindow second(main.Handle());
        SHMENUBARINFO info{};
        info.cbSize = sizeof info;
        info.hwndParent = second.Handle();
        info.dwFlags = SHCMBF_HMENU;
        info.nToolBarId = reinterpret_cast<UINT_PTR>(
            MakeSoftKeyMenu(kOtherLeft, L"Other", CreatePopupMenu(), L"Menu"));
        ASSERT_TRUE(ResetSoftKeyBar(bar, &info));
        // The handle is handed back through the record as on creation, but it is the same window.
        EXPECT_EQ(bar, info.hwndMB);
        EXPECT_EQ(bar, SHFindMenuBar(second.Handle()));
        EXPECT_EQ(nullptr, SHFindMenuBar(first.Handle()));

        PostKey(main.Handle(), VK_F1);
        Pump();
        EXPECT_EQ(std::vector<UINT>{kOtherLeft}, Commands(second));
        EXPECT_TRUE(Commands(first).empty());

        // Another window's owner cannot take it over.
        RecordingWindow elsewhere;
        info.hwndParent = elsewhere.Handle();
        info.nToolBarId = reinterpret_cast<UINT_PTR>(StandardMenu());
        EXPECT_FALSE(ResetSoftKeyBar(bar, &info));
        // A refused reset leaves the menu with the caller, who has to destroy it. After a
        // successful one the test no longer touches it.
        DestroyMenu(reinterpret_cast<HMENU>(info.nToolBarId));
        EXPECT_EQ(bar, SHFindMenuBar(second.Handle()));

        // The bar was made for this window, but the reset moved it to the second, so this must not
        // take the bar along.
        DestroyWindow(first.Handle());
        EXPECT_TRUE(IsWindow(bar)) << "the bar is no longer the first window's";
        // Carries the handle out of the scope, since the check comes after the second window's
        // destructor has run.
        kept = bar;
    }
    EXPECT_FALSE(IsWindow(kept)) << "it goes with the window it serves";
}

TEST(SoftKeyBar, CommandThatDestroysTheBarIsSafe)
{
    ProfileScope profile(L"");
    RecordingWindow owner;
    HWND bar = CreateBar(owner.Handle(), StandardMenu());
    // The owner rebuilds its bar while the old one is opening its menu.
    owner.onInitMenuPopup = [&](HMENU) {
        // The bar's window goes while its own procedure is still handling the message sent below,
        // so the bar must not rely on its window once the owner has been called.
        DestroyWindow(bar);
        // Closes the pop-up in case it still opens after the bar has gone.
        PostKey(owner.Handle(), VK_ESCAPE);
    };
    SendMessageW(bar, WM_HOTKEY, VK_F2, 0x00711000);
    Pump();
    EXPECT_FALSE(IsWindow(bar));
}

// A Smartphone's soft-key menu opens on its first item and numbers its items
// (separators aside) for the number keys; the items get their texts back once
// the menu has closed.
TEST(SoftKeyBar, SmartphoneMenusAreNumberedAndOpenOnTheirFirstItem)
{
    constexpr UINT kSecond = 202, kThird = 203, kInner = 302;
    // Each case is a row of keys typed into the open menu, the commands expected from them, and a
    // text for the failure message. In the fifth, 4 opens the submenu "More" and 1 chooses its
    // only item, 302.
    struct Case {
        std::vector<UINT> keys;
        std::vector<UINT> chosen;
        const char* what;
    } cases[] = {
        {{VK_RETURN}, {kFirstPopupCommand}, "the action key chooses the first item"},
        {{VK_DOWN, VK_RETURN}, {kSecond}, "Down moves on from the first item"},
        {{'2'}, {kSecond}, "a number chooses its item"},
        {{'3'}, {kThird}, "separators carry no number"},
        {{'4', '1'}, {kInner}, "a submenu is numbered too"},
        {{VK_ESCAPE}, {}, "Back closes the menu"},
    };
    ProfileScope profile(L"Device.Edition=Smartphone\nDevice.ScreenWidth=176\n"
                         L"Device.ScreenHeight=220");
    for (const Case& c : cases) {
        RecordingWindow owner;
        HMENU more = CreatePopupMenu();
        AppendMenuW(more, MF_STRING, kInner, L"Inner");
        HMENU popup = CreatePopupMenu();
        AppendMenuW(popup, MF_STRING, kFirstPopupCommand, L"First");
        AppendMenuW(popup, MF_STRING, kSecond, L"&Second");
        AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(popup, MF_STRING, kThird, L"Third && more");
        AppendMenuW(popup, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(more), L"More");
        CreateBar(owner.Handle(), MakeSoftKeyMenu(kLeftCommand, L"Left", popup, L"Menu"));
        bool posted = false;
        owner.onInitMenuPopup = [&](HMENU) {
            // A submenu brings this callback again, so the flag makes sure that the keys are
            // posted only once.
            if (!std::exchange(posted, true))
                for (UINT key : c.keys)
                    PostKey(owner.Handle(), key);
        };
        std::vector<std::wstring> shown;
        // Reads the item texts at the first selection, while the menu is open, because they are
        // restored once it closes. A zero lParam carries no menu, and a filled list means the
        // texts were already taken.
        owner.onRecord = [&](const MSG& msg) {
            if (msg.message != WM_MENUSELECT || !msg.lParam || !shown.empty())
                return;
            for (UINT i = 0; i < 5; ++i) {
                wchar_t text[64] = L"";
                GetMenuStringW(reinterpret_cast<HMENU>(msg.lParam), i, text, 64, MF_BYPOSITION);
                shown.push_back(text);
            }
        };
        PostKey(owner.Handle(), VK_F2);
        Pump();
        EXPECT_EQ(c.chosen, Commands(owner)) << c.what;
        // The releases of the keys typed into the menu must not reach the owner after it closes.
        EXPECT_TRUE(owner.Received(WM_KEYUP).empty()) << c.what;
        // The number takes over the mnemonic, so "&Second" loses its own & and becomes "&2
        // Second". The && stands for a literal ampersand and stays. The separator has no text and
        // isn't counted, which gives the fourth entry the number 3.
        const std::vector<std::wstring> numbered = {L"&1 First", L"&2 Second", L"",
                                                    L"&3 Third && more", L"&4 More"};
        EXPECT_EQ(numbered, shown) << c.what;
        wchar_t text[64] = L"";
        // Both menus are read again after closing, because the submenu has its texts to get back
        // as well.
        GetMenuStringW(popup, 1, text, 64, MF_BYPOSITION);
        EXPECT_STREQ(L"&Second", text) << c.what;
        GetMenuStringW(more, 0, text, 64, MF_BYPOSITION);
        EXPECT_STREQ(L"Inner", text) << c.what;
    }
}

// On a Pocket PC the input-panel button sits between the soft keys, where a
// tap raises and lowers the panel, unless the bar is made without it. A
// Smartphone has none.
TEST(SoftKeyBar, TheInputPanelButtonSitsBetweenTheKeysUnlessHidden)
{
    // The same tap in the middle of the bar is tried on each. With the button it raises the panel
    // and opens nothing; without it the spot belongs to the right key, whose pop-up opens instead.
    struct Case {
        const wchar_t* profile;
        DWORD flags;
        bool button;
    } cases[] = {
        {L"", SHCMBF_HMENU, true},
        {L"", SHCMBF_HMENU | SHCMBF_HIDESIPBUTTON, false},
        {L"Device.Edition=Smartphone", SHCMBF_HMENU, false},
    };
    for (const Case& c : cases) {
        ProfileScope profile(c.profile);
        RecordingWindow owner;
        HWND bar = CreateBar(owner.Handle(), StandardMenu(), c.flags);
        int opened = 0;
        owner.onInitMenuPopup = [&](HMENU) {
            // Escape is needed only where the tap opens the pop-up, which would otherwise keep
            // Pump from returning.
            ++opened;
            PostKey(owner.Handle(), VK_ESCAPE);
        };
        RECT client;
        GetClientRect(bar, &client);
        const LPARAM middle = MAKELPARAM(client.right / 2, client.bottom / 2);
        PostMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, middle);
        PostMessageW(bar, WM_LBUTTONUP, 0, middle);
        Pump();
        SIPINFO sip{};
        sip.cbSize = sizeof sip;
        // The call fails on a Smartphone, and the && then gives false without looking at the
        // flags.
        const bool up = SHSipInfo(SPI_GETSIPINFO, 0, &sip, 0) && (sip.fdwFlags & SIPF_ON);
        EXPECT_EQ(c.button, up) << c.profile << " " << c.flags;
        EXPECT_EQ(c.button ? 0 : 1, opened) << "the tap is the right key's";
        // Lowers the panel again, so that the next case doesn't find it up and take that for the
        // work of its own tap.
        if (up)
            SHSipPreference(owner.Handle(), SIP_DOWN);
    }
}

// The record is completed step by step, so that each refusal has its own cause.
TEST(SoftKeyBar, RefusesBadRecords)
{
    SHMENUBARINFO info{};
    info.cbSize = sizeof info;
    EXPECT_FALSE(SHCreateMenuBar(&info)) << "no parent";
    EXPECT_FALSE(SHCreateMenuBar(nullptr));
    RecordingWindow owner;
    info.hwndParent = owner.Handle();
    // Without SHCMBF_HMENU the number is taken as a resource id in hInstRes and not as a menu
    // handle.
    info.nToolBarId = 4711; // no such menu resource
    info.hInstRes = GetModuleHandleW(nullptr);
    EXPECT_FALSE(SHCreateMenuBar(&info));
    info.cbSize = 12;
    // An empty bar needs no menu, so the missing resource no longer matters and only the size is
    // left to refuse.
    info.dwFlags = SHCMBF_EMPTYBAR;
    EXPECT_FALSE(SHCreateMenuBar(&info));
}

} // namespace
