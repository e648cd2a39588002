// The device's message box, a dialog like the desktop's. Back answers it as
// the device does (Cancel, or No), and the key that closed it comes up unseen
// by the window beneath. A Smartphone's box takes the soft keys: the first
// answer on the left key, the second on the right, or a menu of the others
// when there are three; the action key gives the default answer, Up and Down
// scroll the text, and no other key does anything.

#include "KeyReleases.h"
#include "MessageBoxParts.h"
#include "deviceapi.h"
#include "deviceprofile.h"
#include "devicesoftkeys.h"
#include "platform/devicefiles/DeviceGuard.h"

namespace {

// The window property that marks a message box and holds the address of its state.
constexpr wchar_t kBoxProp[] = L"Tarvel.DeviceMessageBox";

// The message filter works per thread, so each thread keeps its own hook. It stays installed for
// the thread's later boxes.
thread_local HHOOK t_boxKeys;

// Key messages may be aimed at a child control, so the property is looked up on the root window.
// Null means that the window belongs to no message box.
MessageBoxState* BoxOf(HWND hwnd)
{
    HWND root = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
    return root ? static_cast<MessageBoxState*>(GetPropW(root, kBoxProp)) : nullptr;
}

// Every answer closes the box through here. The keys still down must be noted before the dialog
// ends, so that their releases do not reach the window beneath.
void EndBox(HWND hwnd, int answer)
{
    SwallowReleasesOfKeysDown();
    EndDialog(hwnd, answer);
}

void Scroll(HWND hwnd, MessageBoxState& box, int lines)
{
    HWND text = GetDlgItem(hwnd, kBoxTextId);
    RECT room{};
    GetClientRect(text, &room);
    // The furthest scroll puts the last line at the bottom. With text 200 high in a room of 120 it
    // is 80; from 70, one line of 16 down gives 86, which is cut to 80. Text that fits gives 0 and
    // cannot scroll.
    const int most = box.textHeight > room.bottom ? box.textHeight - room.bottom : 0;
    int scroll = box.scroll + lines * box.lineHeight;
    scroll = scroll < 0 ? 0 : scroll > most ? most : scroll;
    if (scroll != box.scroll) {
        box.scroll = scroll;
        InvalidateRect(text, nullptr, TRUE);
    }
}

// The right soft key of a box with three answers: a menu of the second and
// the third.
void OpenAnswerMenu(HWND hwnd, const MessageBoxState& box)
{
    HMENU menu = CreatePopupMenu();
    // The commands are the answers' own ids, so the menu's result can end the box directly. The
    // loop starts at 1 because the left key has the first answer.
    for (size_t i = 1; i < box.answers.size(); ++i)
        AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(box.answers[i].id), box.answers[i].text);
    RECT strip{};
    GetWindowRect(GetDlgItem(hwnd, kBoxSoftKeysId), &strip);
    // The menu's bottom right corner is set at the strip's top right, above the right key. A
    // result of 0 means nothing was chosen, and the box stays open.
    const int chosen = TrackSoftKeyMenu(menu, TPM_RETURNCMD | TPM_BOTTOMALIGN | TPM_RIGHTALIGN,
                                        strip.right, strip.top, hwnd);
    DestroyMenu(menu);
    if (chosen)
        EndBox(hwnd, chosen);
}

// Called with VK_F1 or VK_F2 only. The right key does nothing in a box with one answer.
void OnSoftKey(HWND hwnd, MessageBoxState& box, UINT vk)
{
    if (vk == VK_F1)
        EndBox(hwnd, box.answers[0].id);
    else if (box.answers.size() == 2)
        EndBox(hwnd, box.answers[1].id);
    else if (box.answers.size() > 2)
        OpenAnswerMenu(hwnd, box);
}

void OnKeyDown(HWND hwnd, MessageBoxState& box, UINT vk)
{
    switch (vk) {
    case VK_F1:
    case VK_F2:
        // Soft keys act when released. Noting the press here lets TakeKey ignore the release of a
        // key that went down before the box opened.
        box.pressed.set(vk);
        break;
    case VK_UP:
    case VK_DOWN:
        Scroll(hwnd, box, vk == VK_UP ? -1 : 1);
        break;
    case VK_RETURN:
        EndBox(hwnd, DefaultAnswer(box));
        break;
    case VK_ESCAPE:
        // 0 means that Back has no answer in this box, which then stays open.
        if (const int answer = BackAnswer(box))
            EndBox(hwnd, answer);
        break;
    default:
        break;
    }
}

// The keys of a Smartphone's box, before the dialog manager sees them: it
// would move the focus with the arrows and look for mnemonics.
bool TakeKey(const MSG& msg)
{
    // Boxes without soft keys and other dialogs of the thread keep the dialog manager's usual key
    // handling.
    MessageBoxState* box = BoxOf(msg.hwnd);
    if (!box || !box->softKeys)
        return false;
    HWND hwnd = GetAncestor(msg.hwnd, GA_ROOT);
    const UINT vk = static_cast<UINT>(msg.wParam & 0xFF);
    switch (msg.message) {
    case WM_KEYDOWN:
        OnKeyDown(hwnd, *box, vk);
        return true;
    case WM_KEYUP:
        if ((vk == VK_F1 || vk == VK_F2) && box->pressed.test(vk)) {
            // The press is cleared first because OnSoftKey may open a menu or end the box; one
            // press gives one action.
            box->pressed.reset(vk);
            OnSoftKey(hwnd, *box, vk);
        }
        return true;
    // Characters are swallowed, so none can act as a mnemonic.
    case WM_CHAR:
        return true;
    default:
        return false;
    }
}

// TRUE keeps the message from the dialog manager. Menu messages come with another code and pass
// on, so the answer menu gets its own keys.
LRESULT CALLBACK BoxKeysFilter(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == MSGF_DIALOGBOX && TakeKey(*reinterpret_cast<const MSG*>(lParam)))
        return TRUE;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void DrawPart(const MessageBoxState& box, const DRAWITEMSTRUCT& item)
{
    RECT area = item.rcItem;
    if (item.CtlID == kBoxSoftKeysId) {
        const std::wstring left = LeftSoftKey(box), right = RightSoftKey(box);
        PaintSoftKeyStrip(item.hDC, area, {left.c_str(), right.empty() ? nullptr : right.c_str()});
        return;
    }
    FillRect(item.hDC, &area, GetSysColorBrush(COLOR_3DFACE));
    HGDIOBJ oldFont = SelectObject(item.hDC, DeviceGetStockObject(SYSTEM_FONT));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(COLOR_WINDOWTEXT));
    // Only the top moves: a scroll of 32 starts the text 32 pixels above the control, and the
    // control cuts off what lies outside it.
    area.top -= box.scroll;
    DrawTextW(item.hDC, box.text, -1, &area, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    // The device context gets its former font back before it returns to the system.
    SelectObject(item.hDC, oldFont);
}

void OnInit(HWND hwnd, MessageBoxState& box)
{
    // The state is attached before the layout, so that messages arriving during it already find
    // the box.
    SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(&box));
    SetPropW(hwnd, kBoxProp, &box);
    LayOutBox(hwnd, box);
    const int chosen = DefaultAnswer(box);
    if (box.type & (MB_SETFOREGROUND | MB_TOPMOST | MB_SYSTEMMODAL))
        SetForegroundWindow(hwnd);
    // A Smartphone's box takes the focus itself and gets its keys through the filter. Otherwise
    // the default answer's button becomes the one for Enter and gets the focus.
    if (box.softKeys) {
        SetFocus(hwnd);
    } else {
        SendMessageW(hwnd, DM_SETDEFID, static_cast<WPARAM>(chosen), 0);
        SetFocus(GetDlgItem(hwnd, chosen));
    }
    SetWindowTextW(hwnd, box.caption);
}

INT_PTR CALLBACK BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null for messages that arrive before WM_INITDIALOG; the cases that need the state check for
    // it.
    auto* box = reinterpret_cast<MessageBoxState*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        OnInit(hwnd, *reinterpret_cast<MessageBoxState*>(lParam));
        // FALSE tells the dialog manager to leave the focus where OnInit put it.
        return FALSE;
    case WM_DRAWITEM:
        if (box)
            DrawPart(*box, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMMAND: {
        if (!box)
            return TRUE;
        int id = LOWORD(wParam);
        // Escape and Back come as Cancel.
        if (id == IDCANCEL && !HasAnswer(*box, IDCANCEL))
            id = BackAnswer(*box);
        // An id that is no answer of this box is dropped. In a box where Back has no answer,
        // Cancel becomes 0 and the box stays open.
        if (id && HasAnswer(*box, id))
            EndBox(hwnd, id);
        return TRUE;
    }
    case WM_DESTROY:
        // A window's properties must be removed before it is gone.
        RemovePropW(hwnd, kBoxProp);
        return FALSE;
    default:
        return FALSE;
    }
}

// Gives null when the type names no icon. The icon is loaded as shared, so it must not be
// destroyed.
HICON IconOf(UINT type, bool small)
{
    LPCWSTR name = nullptr;
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        name = IDI_HAND;
        break;
    case MB_ICONQUESTION:
        name = IDI_QUESTION;
        break;
    case MB_ICONEXCLAMATION:
        name = IDI_EXCLAMATION;
        break;
    case MB_ICONASTERISK:
        name = IDI_ASTERISK;
        break;
    default:
        return nullptr;
    }
    const int size = GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON);
    return static_cast<HICON>(LoadImageW(nullptr, name, IMAGE_ICON, size, size, LR_SHARED));
}

} // namespace

int WINAPI DeviceMessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    KeepWindowsOnDeviceScreen();
    WatchKeyPresses();
    // The state stays on this stack frame; the dialog uses its address, which holds because the
    // call returns only after the box has closed.
    MessageBoxState box;
    box.text = text ? text : L"";
    box.caption = caption ? caption : L"Error";
    box.type = type;
    box.answers = AnswersOf(type);
    box.softKeys = GetDeviceProfile().IsSmartphone();
    box.icon = IconOf(type, box.softKeys);
    // The hook must be in place before the dialog's message loop starts, and one per thread is
    // enough.
    if (box.softKeys && !t_boxKeys)
        t_boxKeys = SetWindowsHookExW(WH_MSGFILTER, BoxKeysFilter, nullptr, GetCurrentThreadId());
    const DialogTemplate dialog = BoxTemplate(box);
    const INT_PTR result = ::DialogBoxIndirectParamW(
        GetModuleHandleW(nullptr), dialog.Get(), owner,
        GuardedDialogProcBy<ReportDeviceFault, BoxProc, L"DeviceMessageBox">,
        reinterpret_cast<LPARAM>(&box));
    // The dialog call gives -1 or 0 when it fails; both become 0, the failure value of a message
    // box.
    return result > 0 ? static_cast<int>(result) : 0;
}
