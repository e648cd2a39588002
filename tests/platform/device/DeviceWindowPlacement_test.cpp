#include <devicecompat.h>
#include "platform/device/DialogTemplate.h"
#include <deviceprofile.h>

#include <gtest/gtest.h>

#include "tests/platform/RectAssert.h"
#include "tests/platform/device/ThreadWindows.h"
#include "tests/support/TestSupport.h"

#include <thread>

namespace {

class DeviceWindowPlacement : public testing::Test {
protected:
    void TearDown() override { LoadDeviceProfileFromText(L""); }
    static void Use(const wchar_t* profile) { ASSERT_TRUE(LoadDeviceProfileFromText(profile)); }
};

TEST_F(DeviceWindowPlacement, RectanglesMoveOntoTheScreen)
{
    Use(L"Device.ScreenWidth=240\nDevice.ScreenHeight=320");
    struct Case {
        RECT window;
        bool centred;
        RECT placed;
    } cases[] = {
        // Already in the work area: left where it is.
        {{10, 40, 110, 90}, true, {10, 40, 110, 90}},
        // Over the title strip: moved down below it.
        {{10, 20, 110, 70}, true, {10, 26, 110, 76}},
        // Centred on a desktop: into the middle of the work area.
        {{400, 300, 600, 400}, true, {20, 123, 220, 223}},
        // A dialog that only sticks out moves in only as far as it must, as
        // does a menu past the right edge.
        {{30, 280, 130, 330}, true, {30, 270, 130, 320}},
        {{200, 40, 300, 100}, false, {140, 40, 240, 100}},
        {{-30, -5, 20, 45}, false, {0, 26, 50, 76}},
        // Larger than the work area: its top left corner on the area's.
        {{500, 500, 800, 900}, true, {0, 26, 300, 426}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameRect(c.placed, PlaceOnDeviceScreen(c.window, c.centred)));
}

// A message box, a centred dialog and a menu, shown by the thread as the
// program shows them, each land within the device screen of both editions.
struct Shown {
    RECT box{}, dialog{}, menu{}, submenu{};
};

// The thread's shown window of that class, waiting for it up to five seconds.
HWND WaitForThreadWindow(DWORD thread, const wchar_t* windowClass)
{
    HWND found = nullptr;
    for (int i = 0; i < 800 && !found; ++i) {
        Sleep(25);
        found = FindThreadWindow(thread, windowClass);
    }
    return found;
}

// Waits on another thread for the window, reads its place and closes it.
std::thread CloseWhenShown(DWORD thread, const wchar_t* windowClass, RECT* where, UINT closing,
                           WPARAM wParam)
{
    return std::thread([=] {
        HWND found = WaitForThreadWindow(thread, windowClass);
        if (!found)
            return;
        GetWindowRect(found, where);
        PostMessageW(found, closing, wParam, 0);
    });
}

INT_PTR CALLBACK PlainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

Shown ShowAll()
{
    Shown shown;
    const DWORD self = GetCurrentThreadId();
    std::thread closer = CloseWhenShown(self, L"#32770", &shown.box, WM_COMMAND, IDOK);
    MessageBoxW(nullptr, L"Changes take effect the next time you start the program.", L"Notice",
                MB_OK);
    closer.join();

    // A desktop-style dialog of 80 x 60 dialog units, centred by the desktop.
    alignas(4) WORD words[32] = {};
    auto* dialogTemplate = reinterpret_cast<DLGTEMPLATE*>(words);
    dialogTemplate->style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_VISIBLE;
    dialogTemplate->cx = 80;
    dialogTemplate->cy = 60;
    closer = CloseWhenShown(self, L"#32770", &shown.dialog, WM_COMMAND, IDCANCEL);
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialogTemplate, nullptr, PlainDialogProc, 0);
    closer.join();

    HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                 nullptr, nullptr, nullptr);
    HMENU menu = CreatePopupMenu();
    HMENU submenu = CreatePopupMenu();
    AppendMenuW(submenu, MF_STRING, 3, L"Appointment template");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), L"New");
    AppendMenuW(menu, MF_STRING, 1, L"A longer menu entry");
    closer = std::thread([&] {
        // The menu, then its submenu opened by the keys, which would open to
        // the right of the device screen on the desktop.
        HWND first = WaitForThreadWindow(self, L"#32768");
        if (!first)
            return;
        GetWindowRect(first, &shown.menu);
        PostMessageW(first, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageW(first, WM_KEYDOWN, VK_RIGHT, 0);
        for (int i = 0; i < 600 && IsRectEmpty(&shown.submenu); ++i) {
            Sleep(25);
            // A busy machine can let the menu start after the first keys:
            // the submenu is asked for again now and then.
            if (i % 80 == 79)
                PostMessageW(first, WM_KEYDOWN, VK_RIGHT, 0);
            EnumThreadWindows(
                self,
                [](HWND hwnd, LPARAM param) {
                    auto* s = reinterpret_cast<Shown*>(param);
                    wchar_t name[16] = L"";
                    GetClassNameW(hwnd, name, 16);
                    RECT r{};
                    GetWindowRect(hwnd, &r);
                    if (IsWindowVisible(hwnd) && lstrcmpW(name, L"#32768") == 0 &&
                        !EqualRect(&r, &s->menu))
                        s->submenu = r;
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&shown));
        }
        PostMessageW(first, WM_KEYDOWN, VK_ESCAPE, 0);
        PostMessageW(first, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    SetForegroundWindow(owner);
    TrackPopupMenuEx(menu, TPM_RETURNCMD, 200, 300, owner, nullptr);
    closer.join();
    DestroyMenu(menu);
    DestroyWindow(owner);
    return shown;
}

TEST_F(DeviceWindowPlacement, WhatTheProgramShowsOpensOnTheDeviceScreen)
{
    for (const wchar_t* profile :
         {L"Device.ScreenWidth=240\nDevice.ScreenHeight=320",
          L"Device.Edition=Smartphone\nDevice.ScreenWidth=176\nDevice.ScreenHeight=220"}) {
        Use(profile);
        const RECT screen = GetDeviceWorkArea();
        // Each on a thread of its own, as the look is kept per thread.
        Shown shown;
        std::thread([&] { shown = ShowAll(); }).join();
        const char* names[] = {"message box", "dialog", "menu", "submenu"};
        int index = 0;
        for (const RECT& r : {shown.box, shown.dialog, shown.menu, shown.submenu}) {
            EXPECT_LT(r.left, r.right) << names[index++] << " not seen";
            EXPECT_TRUE(Inside(r, screen))
                << r.left << "," << r.top << " - " << r.right << "," << r.bottom;
        }
        // The message box sits in the middle, as the device's questions do.
        EXPECT_NEAR(screen.right - shown.box.right, shown.box.left, 1);
    }
}

} // namespace

namespace {

// A form laid out for a desktop, 180 dialog units wide: a label, a field, a
// note field and two buttons.
DialogTemplate DesktopForm()
{
    DialogTemplate form(WS_POPUP | WS_CAPTION, L"Edit", 180, 120, L"Tahoma");
    form.Add(DialogTemplate::kStatic, L"", 0xFFFF, 4, 6, 50, 10, SS_LEFT);
    form.Add(DialogTemplate::kEdit, L"", 100, 56, 4, 120, 12, WS_BORDER | ES_AUTOHSCROLL);
    form.Add(DialogTemplate::kEdit, L"", 101, 56, 20, 120, 34, WS_BORDER | ES_MULTILINE);
    form.Add(DialogTemplate::kButton, L"", IDOK, 76, 102, 48, 14, BS_DEFPUSHBUTTON);
    form.Add(DialogTemplate::kButton, L"", IDCANCEL, 128, 102, 48, 14, BS_PUSHBUTTON);
    return form;
}

struct FormPlaces {
    RECT form{}, client{}, field{}, notes{}, ok{}, cancel{};
};

INT_PTR CALLBACK FittedFormProc(HWND form, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    FitFormToDeviceScreen(form);
    auto* places = reinterpret_cast<FormPlaces*>(lParam);
    GetWindowRect(form, &places->form);
    GetClientRect(form, &places->client);
    auto place = [&](int id, RECT* r) {
        GetWindowRect(GetDlgItem(form, id), r);
        MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(r), 2);
    };
    place(100, &places->field);
    place(101, &places->notes);
    place(IDOK, &places->ok);
    place(IDCANCEL, &places->cancel);
    EndDialog(form, IDOK);
    return TRUE;
}

} // namespace

TEST_F(DeviceWindowPlacement, AFormBecomesTheDevicesFullScreenOne)
{
    Use(L"Device.Edition=Smartphone\nDevice.ScreenWidth=176\nDevice.ScreenHeight=220");
    const DialogTemplate form = DesktopForm();
    FormPlaces places;
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), form.Get(), nullptr, FittedFormProc,
                            reinterpret_cast<LPARAM>(&places));
    EXPECT_TRUE(SameRect(GetDeviceWorkArea(), places.form));
    const RECT client = places.client;
    for (const RECT& r : {places.field, places.notes, places.ok, places.cancel}) {
        EXPECT_LT(r.left, r.right);
        EXPECT_TRUE(Inside(r, client))
            << r.left << "," << r.top << " - " << r.right << "," << r.bottom;
    }
    // The fields reach the right margin; the buttons sit at the bottom right,
    // in their order, the note field grows down to them.
    EXPECT_EQ(places.cancel.right, places.field.right);
    EXPECT_LT(places.ok.right, places.cancel.left);
    EXPECT_EQ(places.ok.top, places.cancel.top);
    EXPECT_GT(places.ok.top, client.bottom / 2);
    EXPECT_LT(places.notes.bottom, places.ok.top);
    EXPECT_GT(places.notes.bottom, places.ok.top - 12);
}

// Escape (and Back) answer Cancel where the box has one, No on a question of
// Yes and No, OK where OK is all it has, and nothing otherwise; a button
// answers with its id.
TEST_F(DeviceWindowPlacement, TheMessageBoxAnswersWithItsButtons)
{
    Use(L"Device.ScreenWidth=240\nDevice.ScreenHeight=320");
    struct Case {
        UINT type;
        int pressed; // after Escape, when the box is still open
        int answer;
        int buttons;
    } cases[] = {
        {MB_OK, IDYES, IDOK, 1},
        {MB_OKCANCEL | MB_ICONQUESTION, IDOK, IDCANCEL, 2},
        {MB_YESNO | MB_ICONEXCLAMATION, IDYES, IDNO, 2},
        {MB_ABORTRETRYIGNORE, IDRETRY, IDRETRY, 3},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDYES, IDCANCEL, 3},
    };
    for (const Case& c : cases) {
        int answer = 0, buttons = 0;
        std::thread([&] {
            const DWORD self = GetCurrentThreadId();
            std::thread presser([&] {
                HWND box = WaitForThreadWindow(self, L"#32770");
                if (!box)
                    return;
                for (HWND child = GetWindow(box, GW_CHILD); child;
                     child = GetWindow(child, GW_HWNDNEXT)) {
                    wchar_t name[16] = L"";
                    GetClassNameW(child, name, 16);
                    buttons += lstrcmpiW(name, L"Button") == 0;
                }
                PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
                Sleep(200);
                if (IsWindow(box))
                    PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(c.pressed), 0);
            });
            answer = MessageBoxW(nullptr, L"Delete the category?", L"Categories", c.type);
            presser.join();
        }).join();
        EXPECT_EQ(c.answer, answer) << c.type;
        EXPECT_EQ(c.buttons, buttons) << c.type;
    }
}
