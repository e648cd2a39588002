/*
 * Shows a pop-up from which the user picks one letter. Show runs it modally; OnInitDialog sets up
 * the selector, creates its window and places the dialog around it. SetupSelector has to run
 * before Create and Place, since both work with m_size, which it hands to the selector by address.
 * The answer travels back through m_letter, which OnCommand fills just before it ends the dialog.
 */
#include "Dialogs/optbase/CLetterIndexDialog.h"

#include <devicecompat.h>

#include <cwchar>

#include "controls/SelectorMessages.h"
#include "core/AppServices.h"
#include "core/ProgramModule.h"
#include "Dialogs/DialogIds.h"

namespace {

constexpr DWORD kSelectorStyle = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP;
constexpr WPARAM kSettingChangeReset = 0x3002;

} // namespace

// For a client area of 240 by 320 and a size of 100 by 100 this gives x = 120 - 50 = 70 and y =
// 160 - 50 = 110.
POINT CentreOverClient(const RECT& client, SIZE size)
{
    POINT at;
    at.x = (client.left + client.right) / 2 - size.cx / 2;
    at.y = (client.top + client.bottom) / 2 - size.cy / 2;
    return at;
}

CLetterIndexDialog::CLetterIndexDialog()
{
    wcscpy(m_letters, L"ABCDEFGHIJKLMNOPQRSTUVWXYZ#");
}

wchar_t CLetterIndexDialog::Show(HWND parent)
{
    INT_PTR result = DoModal(parent, ProgramModule(), kDialogTemplatePlain, nullptr, FALSE, 0);
    // A dialog that failed to open or was left with 0 gives 0, even though m_letter still holds
    // the starting letter.
    return result > 0 ? m_letter : 0;
}

void CLetterIndexDialog::SetupSelector(HWND dialog)
{
    m_selector.Setup(dialog, m_letters, m_letter, &m_size);
}

void CLetterIndexDialog::Place(HWND dialog)
{
    HWND parent = GetParent(dialog);
    if (!parent)
        parent = GetDesktopWindow();
    RECT client = {};
    RECT window = {};
    GetClientRect(parent, &client);
    GetWindowRect(parent, &window);
    POINT at = CentreOverClient(client, m_size);
    // GetClientRect gives a top of 0, so this really tests whether the parent's window starts at
    // screen row 0.
    if (client.top != window.top)
        ClientToScreen(parent, &at);
    SetWindowPos(dialog, nullptr, at.x, at.y, m_size.cx, m_size.cy, SWP_NOZORDER | SWP_SHOWWINDOW);
}

BOOL CLetterIndexDialog::OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD)
{
    CBaseDialog::OnInitDialog(dialog, focus, lParam, SHIDIF_SIPDOWN);
    // Hidden until Place shows it at its final spot and size, so it does not flash up elsewhere
    // first.
    ShowWindow(dialog, SW_HIDE);
    SetupSelector(dialog);
    m_selector.Create(kSelectorStyle, 0, 0, 0, m_size.cx, m_size.cy, dialog, IDC_LIST,
                      m_instance ? m_instance : ProgramModule());
    Place(dialog);
    return TRUE;
}

void CLetterIndexDialog::OnSize(HWND dialog, UINT, int, int)
{
    // A size message can come before the selector has been created.
    HWND selector = m_selector.GetHwnd();
    if (!selector)
        return;
    RECT client = {};
    GetClientRect(dialog, &client);
    m_selector.SetWindowPos(nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
                            SWP_NOZORDER);
    SetFocus(selector);
}

void CLetterIndexDialog::Layout(HWND, RECT&) {}

void CLetterIndexDialog::OnHotKey(HWND, int, UINT modifiers, UINT key)
{
    // Escape counts on release only; the key going down is ignored.
    if ((modifiers & MOD_KEYUP) && key == VK_ESCAPE)
        EndDialog(0);
}

void CLetterIndexDialog::OnCommand(HWND, UINT id, HWND, UINT code)
{
    // The selector's own notifications arrive under IDC_LIST, and of those only a confirmed
    // selection closes the dialog.
    if (id == IDOK || id == kCmdDialogOk || (id == IDC_LIST && code == SELECTION_CONFIRMED)) {
        m_letter = m_selector.GetLetter();
        EndDialog(1);
    }
}

void CLetterIndexDialog::OnSettingChange(HWND dialog, WPARAM wParam, LPARAM)
{
    if (wParam != kSettingChangeReset)
        return;
    // The screen turned: the selector measures itself again, the pop-up
    // centres itself again.
    m_letter = m_selector.GetLetter();
    // The letter just read goes back in here, so the user's current pick survives the turn.
    SetupSelector(dialog);
    ShowWindow(dialog, SW_HIDE);
    Place(dialog);
}

LRESULT CLetterIndexDialog::OnMessage(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message != WM_LETTERINDEX_SETUP)
        return 0;
    // Unlike a screen turn, this starts again from the stored m_letter, not from the letter the
    // selector now shows.
    SetupSelector(dialog);
    m_selector.Create(kSelectorStyle, 0, 0, 0, m_size.cx, m_size.cy, dialog, IDC_LIST,
                      m_instance ? m_instance : ProgramModule());
    Place(dialog);
    return 1;
}
