// The device's message box. The desktop's lays itself out for the desktop: as
// wide as its text wants, in the desktop's message font, centred on the
// desktop. The device's is never wider than its screen: the text wraps to the
// screen's width in the system font and the buttons share one row below it.
// It is a dialog like the desktop's: the text is control 0xFFFF, the icon
// 0x0440, and the buttons carry the ids the box returns.

#include "DialogTemplate.h"
#include "deviceapi.h"

#include <string>
#include <vector>

namespace {

constexpr WORD kTextId = 0xFFFF;
constexpr WORD kIconId = 0x0440;

struct Button {
    int id;
    const wchar_t* text;
};

std::vector<Button> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, L"OK"}, {IDCANCEL, L"Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, L"&Abort"}, {IDRETRY, L"&Retry"}, {IDIGNORE, L"&Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, L"&Yes"}, {IDNO, L"&No"}, {IDCANCEL, L"Cancel"}};
    case MB_YESNO:
        return {{IDYES, L"&Yes"}, {IDNO, L"&No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, L"&Retry"}, {IDCANCEL, L"Cancel"}};
    case MB_CANCELTRYCONTINUE:
        return {{IDCANCEL, L"Cancel"}, {IDTRYAGAIN, L"&Try Again"}, {IDCONTINUE, L"&Continue"}};
    default:
        return {{IDOK, L"OK"}};
    }
}

LPCWSTR IconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return IDI_HAND;
    case MB_ICONQUESTION:
        return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
        return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
        return IDI_ASTERISK;
    default:
        return nullptr;
    }
}

// The box's template; the places are set when the box starts.
// The caption is set last, once the box is laid out: whoever finds a box by
// its caption finds it whole, its text included.
DialogTemplate BoxTemplate(const wchar_t* text, const std::vector<Button>& buttons, bool icon)
{
    DialogTemplate box(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, L"", 10, 10);
    if (icon)
        box.Add(DialogTemplate::kStatic, L"", kIconId, 0, 0, 1, 1, SS_ICON);
    box.Add(DialogTemplate::kStatic, text, kTextId, 0, 0, 1, 1, SS_LEFT | SS_NOPREFIX);
    for (const Button& button : buttons)
        box.Add(DialogTemplate::kButton, button.text, static_cast<WORD>(button.id), 0, 0, 1, 1,
                WS_TABSTOP | BS_PUSHBUTTON);
    return box;
}

struct Box {
    const wchar_t* text;
    const wchar_t* caption;
    UINT type;
    std::vector<Button> buttons;
    HICON icon;
};

int ButtonWidth(HDC dc, const std::vector<Button>& buttons, int room, int gap)
{
    int widest = DeviceScale(60);
    for (const Button& button : buttons) {
        RECT r{};
        DrawTextW(dc, button.text, -1, &r, DT_CALCRECT | DT_SINGLELINE);
        widest = r.right + DeviceScale(12) > widest ? r.right + DeviceScale(12) : widest;
    }
    const int count = static_cast<int>(buttons.size());
    const int fair = (room - (count - 1) * gap) / count;
    return widest < fair ? widest : fair;
}

void LayOut(HWND hwnd, const Box& box)
{
    HFONT font = static_cast<HFONT>(DeviceGetStockObject(SYSTEM_FONT));
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (box.icon)
        SendDlgItemMessageW(hwnd, kIconId, STM_SETICON, reinterpret_cast<WPARAM>(box.icon), 0);

    const RECT screen = GetDeviceScreenRect();
    RECT outer{}, client{};
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    const int frameX = (outer.right - outer.left) - client.right;
    const int frameY = (outer.bottom - outer.top) - client.bottom;
    const int width = (screen.right - screen.left) - frameX;
    const int margin = DeviceScale(6);
    const int iconSize = box.icon ? GetSystemMetrics(SM_CXICON) : 0;
    const int textLeft = margin + (box.icon ? iconSize + margin : 0);
    const int textWidth = width - textLeft - margin;

    HDC dc = GetDC(hwnd);
    HGDIOBJ oldFont = SelectObject(dc, font);
    RECT text{0, 0, textWidth, 0};
    DrawTextW(dc, box.text, -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    const int gap = margin;
    const int buttonWidth = ButtonWidth(dc, box.buttons, width - 2 * margin, gap);
    SelectObject(dc, oldFont);
    ReleaseDC(hwnd, dc);

    const int buttonHeight = DeviceScale(23);
    const int count = static_cast<int>(box.buttons.size());
    int bodyHeight = text.bottom > iconSize ? text.bottom : iconSize;
    // A text taller than the screen keeps its start and the buttons.
    const int most = (screen.bottom - screen.top) - frameY - 3 * margin - buttonHeight;
    bodyHeight = bodyHeight < most ? bodyHeight : most;
    if (box.icon)
        MoveWindow(GetDlgItem(hwnd, kIconId), margin, margin, iconSize, iconSize, FALSE);
    MoveWindow(GetDlgItem(hwnd, kTextId), textLeft, margin, textWidth, bodyHeight, FALSE);
    const int top = margin + bodyHeight + margin;
    int x = (width - count * buttonWidth - (count - 1) * gap) / 2;
    for (const Button& button : box.buttons) {
        MoveWindow(GetDlgItem(hwnd, button.id), x, top, buttonWidth, buttonHeight, FALSE);
        x += buttonWidth + gap;
    }
    const int height = top + buttonHeight + margin + frameY;
    const int y = screen.top + ((screen.bottom - screen.top) - height) / 2;
    SetWindowPos(hwnd, nullptr, screen.left, y, width + frameX, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

int DefaultButton(const Box& box)
{
    const size_t index = (box.type & MB_DEFMASK) / MB_DEFBUTTON2;
    return box.buttons[index < box.buttons.size() ? index : 0].id;
}

bool HasButton(const Box& box, int id)
{
    for (const Button& button : box.buttons)
        if (button.id == id)
            return true;
    return false;
}

INT_PTR CALLBACK BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* box = reinterpret_cast<const Box*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        box = reinterpret_cast<const Box*>(lParam);
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        LayOut(hwnd, *box);
        const int chosen = DefaultButton(*box);
        SendMessageW(hwnd, DM_SETDEFID, static_cast<WPARAM>(chosen), 0);
        if (box->type & (MB_SETFOREGROUND | MB_TOPMOST | MB_SYSTEMMODAL))
            SetForegroundWindow(hwnd);
        SetFocus(GetDlgItem(hwnd, chosen));
        SetWindowTextW(hwnd, box->caption);
        return FALSE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        // Escape and Back answer Cancel where there is one; a box with OK
        // alone takes them as OK.
        if (id == IDCANCEL && !HasButton(*box, IDCANCEL))
            id = box->buttons.size() == 1 ? box->buttons[0].id : 0;
        if (id && HasButton(*box, id))
            EndDialog(hwnd, id);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

} // namespace

int WINAPI DeviceMessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    KeepWindowsOnDeviceScreen();
    Box box{text ? text : L"", caption ? caption : L"Error", type, ButtonsOf(type), nullptr};
    if (LPCWSTR icon = IconOf(type))
        box.icon = LoadIconW(nullptr, icon);
    const DialogTemplate dialog = BoxTemplate(box.text, box.buttons, box.icon != nullptr);
    const INT_PTR result = ::DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), owner,
                                                     BoxProc, reinterpret_cast<LPARAM>(&box));
    return result > 0 ? static_cast<int>(result) : 0;
}
