/*
 * Runs the modal date dialog around one process-wide state record that the dialog procedure and
 * the grid share. ShowDatePicker fills the record, registers the two child window classes, runs
 * the template and turns the code given to EndDialog into its own result. The month selector and
 * the grid edit or report a date, the record's current date takes it, and SyncDatePicker then
 * brings both children into line. Because the record is shared, only one such dialog can run at a
 * time.
 */
#include "controls/DatePicker.h"

#include <devicecompat.h>

#include "controls/DatePickerState.h"
#include "controls/MonthSel.h"
#include "controls/SelectorMessages.h"
#include "controls/SelectorSupport.h"
#include "controls/SpinField.h"
#include "core/DateTime.h"
#include "core/GuardedCall.h"
#include "core/LanguageModule.h"

namespace {

constexpr UINT kOkTextId = 407;
constexpr UINT kCancelTextId = 409;
constexpr UINT kNoneTextId = 723;

DatePickerState g_picker;

// Centres the month selector at the size it reports itself and gives the grid the rest, so both
// children must exist by now. Where scaling leaves values as they are, a selector 20 high puts the
// grid at y = 2 + 20 + 1 - 1 = 22, and a client 200 high leaves it 200 + 1 - 1 - 22 = 178.
void LayoutDialog()
{
    DatePickerState& s = g_picker;
    RECT client;
    GetClientRect(s.dialog, &client);
    const LRESULT size = SendMessageW(s.monthSel, WM_MONTHSEL_GETSIZE, 0, 0);
    const int w = LOWORD(size), h = HIWORD(size);
    SetWindowPos(s.monthSel, nullptr, (client.right - w) / 2, ScaledY(1), w, h, SWP_NOZORDER);
    const int x = ScaledX(5);
    const int y = ScaledY(2) + h + ScaledY(1) - 1;
    SetWindowPos(s.grid, nullptr, x, y, client.right - 2 * x, client.bottom + 1 - ScaledY(1) - y,
                 SWP_NOZORDER);
}

void CreateSoftKeys()
{
    DatePickerState& s = g_picker;
    HMENU menu = CreateMenu();
    AppendMenuW(menu, MF_STRING, kDatePickerOk, GetResString(kOkTextId));
    // None takes the place of Cancel, so in that mode cancelling is left to the Back key or
    // IDCANCEL.
    if (s.allowNone)
        AppendMenuW(menu, MF_STRING, kDatePickerNone, GetResString(kNoneTextId));
    else
        AppendMenuW(menu, MF_STRING, kDatePickerCancel, GetResString(kCancelTextId));
    SHMENUBARINFO bar = {};
    bar.cbSize = sizeof(bar);
    bar.hwndParent = s.dialog;
    bar.dwFlags = SHCMBF_HMENU | SHCMBF_HIDESIPBUTTON;
    bar.nToolBarId = reinterpret_cast<UINT_PTR>(menu);
    bar.hInstRes = s.instance;
    // Without a bar nothing else holds the menu, so it is destroyed here and the dialog goes on
    // without soft keys.
    if (!SHCreateMenuBar(&bar)) {
        DestroyMenu(menu);
        return;
    }
    // Back comes to the dialog as a hot key instead of leaving it.
    SendMessageW(bar.hwndMB, SHCMBM_OVERRIDEKEY, VK_ESCAPE,
                 MAKELPARAM(SHMBOF_NODEFAULT | SHMBOF_NOTIFY, SHMBOF_NODEFAULT | SHMBOF_NOTIFY));
}

void OnInitDialog(HWND dialog)
{
    DatePickerState& s = g_picker;
    s.activation = SHACTIVATEINFO();
    s.activation.cbSize = sizeof(s.activation);
    s.dialog = dialog;
    // The handle is stored only after creation returns, so sizes the grid gets while being created
    // do not lay it out. LayoutDialog below gives it its real place; the numbers here are
    // placeholders.
    s.grid = CreateWindowExW(
        0, GetDateGridClassName(), L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 45, 300, 130, dialog,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kDatePickerGridId)), s.instance, nullptr);
    s.monthSel = CreateWindowExW(
        0, GetMonthSelClassName(), L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 10, 10, dialog,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kDatePickerMonthId)), s.instance, nullptr);
    SendMessageW(s.monthSel, WM_SETFONT, reinterpret_cast<WPARAM>(SelectorSystemFont(9, 1)), 0);
    LayoutDialog();

    // The shell may resize the dialog to full screen here; the WM_SIZE that follows runs
    // LayoutDialog again.
    SHINITDLGINFO init = {};
    init.dwMask = SHIDIM_FLAGS;
    init.hDlg = dialog;
    init.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN;
    SHInitDialog(&init);
    CreateSoftKeys();

    // The current date is set after both children exist, since SyncDatePicker sends messages to
    // them.
    s.current = s.initial;
    SyncDatePicker();
    if (s.title) {
        SetWindowTextW(dialog, s.title);
        SHSetNavBarText(dialog, s.title);
    }
    // Holds only because WM_INITDIALOG answers FALSE; with TRUE the dialog manager would choose
    // the focus itself.
    SetFocus(s.focusGrid ? s.grid : s.monthSel);
}

// The month selector moved: its month, then its year, become the date's.
void TakeMonthSelection()
{
    DatePickerState& s = g_picker;
    int day = 0;
    SendMessageW(s.monthSel, WM_MONTHSEL_GETDATE, reinterpret_cast<WPARAM>(&day), 0);
    SYSTEMTIME shown = {};
    // The selector is read once, before anything is changed, because the first SyncDatePicker may
    // set it back to the old year. Going from December 2023 to January 2024, the month step gives
    // January 2023 and the year step then takes 2024 from this saved copy.
    DateToSystemTime(day, shown);
    if (SetDateMonth(s.current, shown.wMonth))
        SyncDatePicker();
    if (SetDateYear(s.current, shown.wYear))
        SyncDatePicker();
}

// The codes given to EndDialog are the ones ShowDatePicker sorts out: 0 for a choice, 1 for None,
// -1 for a cancel. IDOK arrives from the shell's done button.
void OnCommand(HWND dialog, WPARAM wParam)
{
    DatePickerState& s = g_picker;
    const UINT id = LOWORD(wParam);
    switch (id) {
    case IDOK:
    case kDatePickerOk:
        EndDialog(dialog, 0);
        return;
    case IDCANCEL:
    case kDatePickerCancel:
        EndDialog(dialog, -1);
        return;
    case kDatePickerNone:
        EndDialog(dialog, 1);
        return;
    case kDatePickerMonthId:
        // The high word tells which event the selector reports; today's date also hands the focus
        // on to the grid.
        if (HIWORD(wParam) == MONTHSEL_TODAY) {
            SYSTEMTIME today;
            GetLocalTime(&today);
            TakeDateDay(s.current, today);
            SyncDatePicker();
            SetFocus(s.grid);
        } else if (HIWORD(wParam) == MONTHSEL_CHANGED) {
            TakeMonthSelection();
        }
        return;
    default:
        return;
    }
}

INT_PTR CALLBACK DatePickerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    DatePickerState& s = g_picker;
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog);
        return FALSE;
    case WM_SIZE:
        LayoutDialog();
        SHHandleWMSettingChange(dialog, wParam, lParam, &s.activation);
        return FALSE;
    case WM_SETTINGCHANGE:
        SHHandleWMSettingChange(dialog, wParam, lParam, &s.activation);
        return FALSE;
    case WM_GETDLGCODE:
        // A dialog procedure's return value only says whether it handled the message; the answer
        // itself has to go through DWLP_MSGRESULT.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, DLGC_WANTARROWS | DLGC_WANTALLKEYS);
        return TRUE;
    case WM_COMMAND:
        OnCommand(dialog, wParam);
        return TRUE;
    // The grid posts these instead of ending the dialog itself, so its own key or pen handler has
    // returned before the windows are destroyed.
    case WM_DATEGRID_OK:
        EndDialog(dialog, 0);
        return TRUE;
    case WM_DATEGRID_CANCEL:
        EndDialog(dialog, -1);
        return TRUE;
    case WM_HOTKEY:
        // Back goes to the focused control: the month selector ignores it and
        // the grid cancels on its release. The shell's bar keeps the key
        // from every window, the grid included, once it is overridden.
        if (HIWORD(lParam) == VK_ESCAPE)
            SHSendBackToFocusWindow(message, wParam, lParam);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

DatePickerState& DatePicker()
{
    return g_picker;
}

void SyncDatePicker()
{
    DatePickerState& s = g_picker;
    int shown = 0;
    SendMessageW(s.monthSel, WM_MONTHSEL_GETDATE, reinterpret_cast<WPARAM>(&shown), 0);
    SYSTEMTIME month = {};
    DateToSystemTime(shown, month);
    // The selector is told only when its month differs; a move inside the month just redraws the
    // grid.
    if (month.wYear != s.current.wYear || month.wMonth != s.current.wMonth) {
        SYSTEMTIME first = {};
        first.wYear = s.current.wYear;
        first.wMonth = s.current.wMonth;
        // A zeroed record has day 0, which is no date; the first exists in every month.
        first.wDay = 1;
        SendMessageW(s.monthSel, WM_MONTHSEL_SETDATE, WholeDay(SystemTimeToDate(first)), 0);
    }
    InvalidateRect(s.grid, nullptr, FALSE);
    // Painting at once keeps a held arrow key visible step by step.
    UpdateWindow(s.grid);
}

int ShowDatePicker(HWND parent, HINSTANCE instance, UINT templateId, const wchar_t* title,
                   SYSTEMTIME* date, LPARAM, BOOL allowNone, BOOL focusGrid, int weekRule,
                   int firstWeekday, HFONT gridFont, HFONT headerFont)
{
    // Without a record there is nothing to choose: a cancel, never a choice.
    if (!date)
        return -1;
    DatePickerState& s = g_picker;
    // Starts from a clean record, so no handle, date or layout of an earlier run is left in it.
    s = DatePickerState();
    s.title = title;
    s.allowNone = allowNone;
    s.focusGrid = focusGrid;
    s.gridFont = gridFont;
    s.headerFont = headerFont;
    s.instance = instance;
    // Both classes must be registered before the dialog starts, because WM_INITDIALOG creates the
    // children from them.
    RegisterDateGridClass(true, instance);
    RegisterMonthSelClass(true, instance);
    s.weekRule = ResolveWeekRule(weekRule);
    s.firstWeekday = ResolveFirstWeekday(firstWeekday);
    s.initial = *date;

    // Stays -1 when the template can't be found or loaded, which the caller sees as a cancel.
    INT_PTR result = -1;
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(templateId), RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const void* dialogTemplate = loaded ? LockResource(loaded) : nullptr;
    if (dialogTemplate)
        result =
            DialogBoxIndirectParamW(instance, static_cast<LPCDLGTEMPLATEW>(dialogTemplate), parent,
                                    GuardedDialogProc<DatePickerProc, L"DatePickerProc">, 0);
    // The caller's record is written on a choice only; any code other than 0 and 1 becomes -1.
    if (result == 0)
        *date = s.current;
    else if (result != 1)
        result = -1;
    RegisterDateGridClass(false, instance);
    RegisterMonthSelClass(false, instance);
    // The children went with the dialog, so the shared record must not go on naming their windows.
    s.dialog = s.grid = s.monthSel = nullptr;
    return static_cast<int>(result);
}
