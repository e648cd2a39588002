#include <devicecompat.h>
#include <deviceprofile.h>

#include <gtest/gtest.h>

#include "tests/platform/RectAssert.h"

#include "tests/platform/device/ThreadWindows.h"
#include "tests/support/TestSupport.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

using tarvel::test::kStateWaitMs;

namespace {

constexpr WORD kTextId = 0xFFFF;
constexpr WORD kSoftKeysId = 0x0441;

constexpr wchar_t kPhone[] =
    L"Device.Edition=Smartphone\nDevice.ScreenWidth=176\nDevice.ScreenHeight=220";
constexpr wchar_t kPocketPC[] = L"Device.ScreenWidth=240\nDevice.ScreenHeight=320";
constexpr wchar_t kLongText[] =
    L"Keep Your Information to Yourself.\n\nSecurely organize your passwords, bank account "
    L"details, personal, business information and so much more.\n\nWould you like to try it?";

class DeviceMessageBox : public testing::Test {
protected:
    void TearDown() override { LoadDeviceProfileFromText(L""); }
    static void Use(const wchar_t* profile) { ASSERT_TRUE(LoadDeviceProfileFromText(profile)); }
};

void PostKey(HWND hwnd, UINT vk)
{
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
    PostMessageW(hwnd, WM_KEYDOWN, vk, 1 | scan);
    PostMessageW(hwnd, WM_KEYUP, vk, 1 | scan | (1 << 30) | (1u << 31));
}

template <typename Pred> bool WaitFor(Pred pred)
{
    for (const DWORD begin = GetTickCount(); GetTickCount() - begin < kStateWaitMs; Sleep(25))
        if (pred())
            return true;
    return pred();
}

// The box's window, once its caption is set: the box is laid out then.
HWND WaitForBox(DWORD thread)
{
    HWND box = nullptr;
    WaitFor([&] {
        box = FindThreadWindow(thread, L"#32770");
        wchar_t caption[32] = L"";
        return box && GetWindowTextW(box, caption, 32) > 0;
    });
    return box;
}

// Waits for the menu a soft key opened and for its highlighted item.
bool WaitForHighlightedMenu(DWORD thread, int* highlighted = nullptr)
{
    return WaitFor([&] {
        HWND popup = FindThreadWindow(thread, L"#32768");
        auto menu =
            popup ? reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0)) : nullptr;
        for (int i = 0; menu && i < GetMenuItemCount(menu); ++i)
            if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE) {
                if (highlighted)
                    *highlighted = i;
                return true;
            }
        return false;
    });
}

// Shows a box on a thread of its own, owned by a window of that thread, and
// lets `drive` answer it from here. The answer, and the keys that came up at
// the owner after the box had gone.
struct Outcome {
    int answer = 0;
    std::vector<UINT> releasesBeneath;
};

LRESULT CALLBACK Beneath(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYUP) {
        auto* releases =
            reinterpret_cast<std::vector<UINT>*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (releases)
            releases->push_back(static_cast<UINT>(wParam));
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

Outcome RunBox(const wchar_t* text, UINT type, const std::function<void(HWND, DWORD)>& drive,
               const std::function<void(HWND)>& afterwards = {})
{
    Outcome outcome;
    HWND owner = nullptr;
    DWORD thread = 0;
    HANDLE answered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread boxThread([&] {
        thread = GetCurrentThreadId();
        owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                nullptr, nullptr, nullptr);
        SetWindowLongPtrW(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Beneath));
        outcome.answer = MessageBoxW(owner, text, L"Question", type);
        SetWindowLongPtrW(owner, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(&outcome.releasesBeneath));
        SetEvent(answered);
        // The owner takes what comes after the box until it is closed.
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    });
    while (!thread)
        Sleep(5);
    HWND box = WaitForBox(thread);
    EXPECT_NE(nullptr, box);
    if (box)
        drive(box, thread);
    if (WaitForSingleObject(answered, kStateWaitMs) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the box was not answered";
        if (HWND menu = FindThreadWindow(thread, L"#32768"))
            PostKey(menu, VK_ESCAPE);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        PostMessageW(box, WM_COMMAND, IDYES, 0);
        WaitForSingleObject(answered, kStateWaitMs);
    }
    if (afterwards)
        afterwards(owner);
    // A marker after everything the test posted: all of it has been read.
    PostMessageW(owner, WM_KEYUP, VK_F24, 0);
    WaitFor([&] {
        return !outcome.releasesBeneath.empty() && outcome.releasesBeneath.back() == VK_F24;
    });
    outcome.releasesBeneath.pop_back();
    PostMessageW(owner, WM_CLOSE, 0, 0);
    PostThreadMessageW(thread, WM_QUIT, 0, 0);
    boxThread.join();
    CloseHandle(answered);
    return outcome;
}

RECT ChildRect(HWND box, int id)
{
    return WindowRectOf(GetDlgItem(box, id));
}

// Every box lies within the work area with its text wrapped to the box and
// every answer on the screen: buttons on a Pocket PC, the soft keys at the
// bottom on a Smartphone.
TEST_F(DeviceMessageBox, LiesOnTheWorkAreaWithAllItsAnswers)
{
    struct Case {
        const wchar_t* profile;
        UINT type;
        std::vector<int> buttons;
        const wchar_t* softKeys; // on a Smartphone
    } cases[] = {
        {kPocketPC, MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, nullptr},
        {kPocketPC, MB_YESNOCANCEL | MB_ICONQUESTION, {IDYES, IDNO, IDCANCEL}, nullptr},
        {L"Device.ScreenWidth=480\nDevice.ScreenHeight=640\nDevice.DPI=192",
         MB_OKCANCEL,
         {IDOK, IDCANCEL},
         nullptr},
        {kPhone, MB_YESNO | MB_ICONQUESTION, {}, L"Yes\tNo"},
        {kPhone, MB_YESNOCANCEL | MB_ICONEXCLAMATION, {}, L"Yes\tMenu"},
        {kPhone, MB_OK, {}, L"OK\t"},
    };
    for (const Case& c : cases) {
        Use(c.profile);
        RECT work{};
        ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
        RunBox(kLongText, c.type, [&](HWND box, DWORD) {
            RECT outer{};
            GetWindowRect(box, &outer);
            EXPECT_TRUE(Inside(outer, work))
                << outer.left << "," << outer.top << " - " << outer.right << "," << outer.bottom;
            const RECT text = ChildRect(box, kTextId);
            EXPECT_TRUE(Inside(text, outer));
            EXPECT_GT(text.bottom - text.top, 4 * 12) << "the text wraps";
            int buttons = 0;
            for (HWND child = GetWindow(box, GW_CHILD); child;
                 child = GetWindow(child, GW_HWNDNEXT)) {
                wchar_t name[16] = L"";
                GetClassNameW(child, name, 16);
                buttons += lstrcmpiW(name, L"Button") == 0;
            }
            EXPECT_EQ(static_cast<int>(c.buttons.size()), buttons);
            for (int id : c.buttons) {
                const RECT button = ChildRect(box, id);
                EXPECT_TRUE(Inside(button, outer) && IsWindowVisible(GetDlgItem(box, id))) << id;
                EXPECT_GE(button.top, text.bottom) << id;
            }
            if (c.softKeys) {
                const RECT keys = ChildRect(box, kSoftKeysId);
                EXPECT_EQ(outer.bottom, keys.bottom);
                EXPECT_EQ(outer.left, keys.left);
                EXPECT_EQ(outer.right, keys.right);
                wchar_t labels[32] = L"";
                GetDlgItemTextW(box, kSoftKeysId, labels, 32);
                EXPECT_STREQ(c.softKeys, labels);
            }
            PostMessageW(box, WM_COMMAND, c.buttons.empty() ? IDOK : c.buttons[0], 0);
            PostMessageW(box, WM_COMMAND, IDYES, 0);
        });
    }
}

// A key press or a menu choice answers a Smartphone's box: the left soft key
// the first answer, the right one the second or a numbered menu of the
// others, the action key the default answer, Back Cancel or No. Letters and
// Left and Right do nothing.
TEST_F(DeviceMessageBox, TheSmartphoneAnswersWithItsKeys)
{
    struct Case {
        UINT type;
        std::vector<UINT> keys;
        std::vector<UINT> inMenu; // after the right soft key's menu has opened
        int answer;
        const char* what;
    } cases[] = {
        {MB_YESNO, {VK_F1}, {}, IDYES, "left soft key"},
        {MB_YESNO, {VK_F2}, {}, IDNO, "right soft key"},
        {MB_YESNO, {VK_ESCAPE}, {}, IDNO, "Back"},
        {MB_YESNO, {'N', '6', VK_RIGHT, VK_RETURN}, {}, IDYES, "keys that do nothing, then Enter"},
        {MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, {}, IDNO, "Enter: the default answer"},
        {MB_OK, {VK_ESCAPE}, {}, IDOK, "Back on OK alone"},
        {MB_OKCANCEL, {VK_F2}, {}, IDCANCEL, "right soft key"},
        {MB_YESNOCANCEL, {VK_ESCAPE}, {}, IDCANCEL, "Back where there is Cancel"},
        {MB_YESNOCANCEL, {VK_F2}, {'2'}, IDCANCEL, "a number chooses in the menu"},
        {MB_YESNOCANCEL, {VK_F2}, {VK_RETURN}, IDNO, "the menu opens on its first item"},
        {MB_YESNOCANCEL, {VK_F2}, {VK_ESCAPE, VK_F1}, IDYES, "Back closes the menu only"},
    };
    Use(kPhone);
    for (const Case& c : cases) {
        const Outcome outcome =
            RunBox(L"Delete this appointment?", c.type, [&](HWND box, DWORD thread) {
                for (UINT key : c.keys)
                    PostKey(box, key);
                if (c.inMenu.empty())
                    return;
                int highlighted = -1;
                EXPECT_TRUE(WaitForHighlightedMenu(thread, &highlighted)) << c.what;
                EXPECT_EQ(0, highlighted) << c.what;
                for (UINT key : c.inMenu) {
                    PostKey(box, key);
                    if (key == VK_ESCAPE)
                        WaitFor([&] { return FindThreadWindow(thread, L"#32768") == nullptr; });
                }
            });
        EXPECT_EQ(c.answer, outcome.answer) << c.what;
    }
}

// The release of the key that closed a box reaches no window; the next press
// and release of that key reach the window beneath as ever.
TEST_F(DeviceMessageBox, TheClosingKeysReleaseStaysWithTheBox)
{
    for (const wchar_t* profile : {kPocketPC, kPhone}) {
        Use(profile);
        for (UINT key : {VK_ESCAPE, VK_RETURN}) {
            const Outcome outcome = RunBox(
                L"This item recurs.", MB_YESNOCANCEL,
                [&](HWND box, DWORD) {
                    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC))
                                        << 16;
                    PostMessageW(box, WM_KEYDOWN, key, 1 | scan);
                },
                [&](HWND owner) {
                    PostMessageW(owner, WM_KEYUP, key, 0xC0000001);
                    PostKey(owner, key);
                });
            EXPECT_EQ(key == VK_ESCAPE ? IDCANCEL : IDYES, outcome.answer);
            EXPECT_EQ(std::vector<UINT>{key}, outcome.releasesBeneath)
                << "one release beneath, of the second press";
        }
    }
}

} // namespace
