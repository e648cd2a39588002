/*
 * Turns keys, hot keys, menu commands and posted messages into actions on the search box and the
 * results list. The hook on the edit box posts messages to the view window instead of acting
 * inside a key message; OnMessage and OnCommand then move the focus or start, stop or clear a
 * search. StartSearch publishes the text and wakes the loader, which walks the store on its own
 * thread and holds the view lock meanwhile. Code here that reads or moves the selection therefore
 * tries the lock and does without when it is taken.
 */
#include <devicecompat.h>

#include "Views/search/CView_Search.h"

#include "Dialogs/previews/ContactCard.h"
#include "Dialogs/previews/ItemDetailsDialog.h"
#include "Views/base/ViewLock.h"
#include "Views/base/ViewCommands.h"
#include "Views/base/ViewKeys.h"
#include "core/AppMessages.h"
#include "core/BaseServices.h"
#include "core/CDeviceInfo.h"
#include "core/GuardedCall.h"
#include "core/LanguageModule.h"
#include "pim/AppointmentItem.h"
#include "pim/TaskItem.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Dialogs/about/AboutIds.h"
#include "Views/base/ViewStringIds.h"
#include "Views/search/SearchIds.h"

namespace {

// Arrows, every key and characters, besides what the edit box asks for.
constexpr LRESULT kEditDialogCodes = DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS;

// OnInitMenuPopup goes through these ids so that the one SearchKindsMenuId names gets the check
// mark and the other three lose theirs.
constexpr UINT kKindCommands[] = {kSearchCmdAppointments, kSearchCmdTasks, kSearchCmdContacts,
                                  kSearchCmdAllKinds};

// The popup belongs to nobody until UpdateMenuBar hangs it into the right menu with MF_POPUP; from
// then on it is destroyed with that menu. No marks are set here, since OnInitMenuPopup sets them
// when the menu opens.
HMENU BuildOptionsPopup()
{
    HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, kSearchCmdContains, GetResString(IDS_SEARCH_CONTAINS));
    AppendMenuW(popup, MF_STRING, kSearchCmdBeginsWith, GetResString(IDS_SEARCH_BEGINS_WITH));
    AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(popup, MF_STRING, kSearchCmdAppointments, GetResString(IDS_ABOUT_CALENDAR_COUNT));
    AppendMenuW(popup, MF_STRING, kSearchCmdTasks, GetResString(IDS_ABOUT_TASKS_COUNT));
    AppendMenuW(popup, MF_STRING, kSearchCmdContacts, GetResString(IDS_ABOUT_CONTACTS_COUNT));
    AppendMenuW(popup, MF_STRING, kSearchCmdAllKinds, GetResString(IDS_SEARCH_ALL_KINDS));
    AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(popup, MF_STRING, kSearchCmdFutureOnly, GetResString(IDS_SEARCH_FUTURE_ONLY));
    return popup;
}

} // namespace

// A subclass hook is found again by its procedure address and id, so adding and removing it must
// name the very same template instance. Taking the address from here keeps the two equal.
SUBCLASSPROC CView_Search::EditHook()
{
    return GuardedSubclassProc<EditProc, L"CView_Search::EditProc">;
}

// The reference data is the view that set the hook; without one the message goes on to the edit
// box unchanged.
LRESULT CALLBACK CView_Search::EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR, DWORD_PTR data)
{
    auto* view = reinterpret_cast<CView_Search*>(data);
    return view ? view->OnEditMessage(edit, message, wParam, lParam)
                : DefSubclassProc(edit, message, wParam, lParam);
}

// Returning 0 swallows a key; a message that breaks out of the switch still reaches the edit box
// through DefSubclassProc.
LRESULT CView_Search::OnEditMessage(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        // The codes are added to the edit box's own answer, so it loses none of its usual keys and
        // a dialog manager leaves Enter and the arrows to it.
        return DefSubclassProc(edit, message, wParam, lParam) | kEditDialogCodes;
    case WM_KEYDOWN:
        if (wParam == VK_DOWN) {
            // The entries are read under the lock and once the worker is started. During a search
            // the lock is taken, so Down does nothing; it is swallowed in every case.
            if (GetWorker().IsStarted()) {
                ViewLock::UiTry lock(GetViewLock());
                if (lock.Owns() && m_entries.Head())
                    PostMessageW(m_hwnd, WM_SEARCH_FOCUS_LIST, 0, 0);
            }
            return 0;
        }
        // Posted, so that the key message is over before a search is stopped or started, which may
        // wait for the loader.
        if (wParam == VK_RETURN) {
            PostMessageW(m_hwnd, WM_SEARCH_ENTER, 0, 0);
            return 0;
        }
        break;
    case WM_CHAR: {
        // The desktop edit beeps at an Enter it cannot take.
        const CDeviceInfo* device = GetDeviceInfo();
        // WM_CHAR carries a character, not a key code, but VK_RETURN and the carriage return are
        // both 13, so the same constant fits.
        if (wParam == VK_RETURN && device && device->IsPocketPC())
            return 0;
        break;
    }
    default:
        break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

void CView_Search::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The shared view messages are answered first; the switch sees just what is left over.
    if (HandleViewMessage(message, wParam, lParam))
        return;
    switch (message) {
    case WM_SEARCH_FOCUS_EDIT:
        if (m_edit)
            SetFocus(m_edit);
        break;
    case WM_SEARCH_FOCUS_LIST: {
        {
            // The inner block gives the lock back before SetFocus, which sends messages to other
            // windows before it returns. Without the lock the focus still moves and the selection
            // stays as it was.
            ViewLock::UiTry lock(GetViewLock());
            if (lock.Owns())
                m_list.GetList().SelectFirst();
        }
        if (HWND list = m_list.GetHwnd()) {
            SetFocus(list);
            InvalidateRect(list, nullptr, FALSE);
        }
        break;
    }
    case WM_SEARCH_ENTER:
        OnSearchEnter();
        break;
    case WM_VIEW_WAIT_CURSOR:
        if (wParam) {
            HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            // The first cursor saved is kept: after on, on, off the cursor from before the first
            // "on" returns, not the wait cursor. An "off" with nothing saved shows the arrow.
            if (!m_savedCursor)
                m_savedCursor = previous;
        } else {
            SetCursor(m_savedCursor ? m_savedCursor : LoadCursorW(nullptr, IDC_ARROW));
            m_savedCursor = nullptr;
        }
        break;
    case WM_RELOAD_COLORS:
        SetupResultList();
        Reload();
        break;
    case WM_LIST_TASK_TOGGLED:
        // Result rows draw no box to tick; should a tick come all the same,
        // the store gets what the list shows.
        SaveToggledTask(wParam, lParam);
        break;
    default:
        return;
    }
    // Reached by the cases that end in break; the default returns earlier, so a message unknown
    // here is not marked as handled.
    SetHandled(0);
}

void CView_Search::OnSearchEnter()
{
    if (GetWorker().IsStarted() && GetWorker().IsLoaderRunning()) {
        // The results found so far stay; a later wake finds nothing to do.
        SetSearchText(L"");
        // No new search follows, so the extra first wait that StartSearch asks for is left out.
        StopSearch(0);
        return;
    }
    // Enter takes the same way as the menu command, through OnCommand to StartSearch.
    PostMessageW(m_hwnd, WM_COMMAND, kSearchCmdStart, 0);
}

void CView_Search::StartSearch()
{
    // m_starting stays 1 over the whole changeover, from stopping the old search to waking the
    // loader for the new one.
    InterlockedExchange(&m_starting, 1);
    if (GetWorker().IsStarted() && GetWorker().IsLoaderRunning())
        StopSearch(kFirstStopWaitMs);
    // Emptied before the box is read, so with an empty box or one of blanks the loader is left no
    // text to look for.
    SetSearchText(L"");
    int length = m_edit ? GetWindowTextLengthW(m_edit) : 0;
    if (length > 0) {
        wchar_t text[kSearchTextChars] = {};
        GetWindowTextW(m_edit, text, kSearchTextChars);
        // Typing "Anna" and two blanks gives length 4: the box is rewritten as "Anna" with the
        // caret behind it, and the search text becomes "ANNA". Blanks alone give 0, which empties
        // the box and starts nothing.
        length = TrimSearchText(text);
        SetWindowTextW(m_edit, text);
        SendMessageW(m_edit, EM_SETSEL, static_cast<WPARAM>(length), length);
        if (length >= 1) {
            // Upper-cased after the box was rewritten, so the user still sees the text as typed.
            _wcsupr(text);
            SetSearchText(text);
            // The text and the flag must be in place before the wake, because the loader copies
            // the text when it starts.
            InterlockedExchange(&m_searchActive, 1);
            WakeLoader();
        }
    }
    InterlockedExchange(&m_starting, 0);
}

// The active flag falls before the results are dropped, and UpdateWindow then paints the emptied
// list at once instead of when the message queue runs dry.
void CView_Search::ClearSearch()
{
    if (m_edit) {
        SetWindowTextW(m_edit, L"");
        SetFocus(m_edit);
    }
    InterlockedExchange(&m_searchActive, 0);
    EmptyResults();
    if (HWND list = m_list.GetHwnd()) {
        InvalidateRect(list, nullptr, FALSE);
        UpdateWindow(list);
    }
}

// Copies plain values out, so callers can open a modal dialog without holding the lock or a
// pointer into the results. Kind 0 stands for no selection, for a list not laid out yet and for a
// lock that was not free.
CView_Search::Selection CView_Search::GetSelection()
{
    Selection selection;
    // A running search holds the results: nothing is selected meanwhile.
    ViewLock::UiTry lock(GetViewLock());
    if (!lock.Owns() || !m_list.GetList().IsLaidOut())
        return selection;
    const ListEntry* entry = m_list.GetList().GetSelectedEntry();
    if (!entry || !entry->item)
        return selection;
    selection.kind = entry->kind;
    const auto* item = static_cast<const PimItem*>(entry->item);
    selection.oid = item->GetOid();
    // The entry's kind decides which class the item is cast to, so the two must agree. A contact
    // has no start here and keeps kNoDate.
    if (entry->kind == kEntryAppointment) {
        const auto* appointment = static_cast<const AppointmentItem*>(entry->item);
        selection.start = appointment->start;
        selection.exception = appointment->HasFlag(kItemException);
    } else if (entry->kind == kEntryTask) {
        selection.start = static_cast<const TaskItem*>(entry->item)->start;
    }
    return selection;
}

void CView_Search::OpenItemDetails(CEOID oid, int kind, double date, double occurrence)
{
    ItemDetailsDialog::Show(m_hwnd, oid, kind, date, 1, occurrence);
}

void CView_Search::OpenContactCard(CEOID oid)
{
    DisplayContactCard(m_hwnd, oid);
}

void CView_Search::OnKeyDown(UINT virtualKey, LPARAM)
{
    if (IsPoundKey(virtualKey)) {
        PostMessageW(GetMainWindow(), WM_COMMAND, kViewCmdOptions, 0);
        return;
    }
    switch (virtualKey) {
    case VK_RETURN: {
        // GetSelection has released the lock by the time a dialog opens, and kind 0 matches no
        // branch, so Enter then does nothing.
        Selection selection = GetSelection();
        if (selection.kind == kEntryAppointment)
            // A changed occurrence opens as itself, not as today's of its series.
            OpenItemDetails(selection.oid, ItemDetailsDialog::kKindAppointment, selection.start,
                            selection.exception ? selection.start : DateToday(0));
        else if (selection.kind == kEntryTask)
            OpenItemDetails(selection.oid, ItemDetailsDialog::kKindTask, selection.start, kNoDate);
        else if (selection.kind == kEntryContact)
            OpenContactCard(selection.oid);
        return;
    }
    case VK_UP:
    case VK_DOWN: {
        bool toEdit = false;
        {
            ViewLock::UiTry lock(GetViewLock());
            if (!lock.Owns())
                return;
            ItemListCtrl& list = m_list.GetList();
            if (virtualKey == VK_DOWN)
                list.SelectNext();
            else if (list.GetSelectedIndex() > 0)
                list.SelectPrev();
            else
                toEdit = true;
        }
        if (toEdit)
            PostMessageW(m_hwnd, WM_SEARCH_FOCUS_EDIT, 0, 0);
        else
            InvalidateRect(m_list.GetHwnd(), nullptr, FALSE);
        return;
    }
    default:
        return;
    }
}

void CView_Search::OnHotKey(int id, UINT modifiers, UINT virtualKey)
{
    // The Back key arrives as a hot key with VK_ESCAPE, and it needs special care while the focus
    // is in the edit box; otherwise the base class handles it.
    if (!m_edit || GetFocus() != m_edit) {
        CViewBase::OnHotKey(id, modifiers, virtualKey);
        return;
    }
    if (virtualKey != VK_ESCAPE)
        return;
    const bool up = (modifiers & MOD_KEYUP) != 0;
    const bool held = (modifiers & MOD_HOLD) != 0;
    const bool hasText = GetWindowTextLengthW(m_edit) > 0;
    // With "a" in the box, the press notes false and deletes the letter, so its release stays in
    // the view. The next press finds the box empty and notes true, and its release goes back.
    // Messages with the hold flag leave the note alone.
    if (!up && !held)
        m_backOnEmpty = !hasText;
    // Presses, held keys and releases over remaining text go to the focused edit box, which
    // deletes with them.
    if (!up || held || hasText) {
        SHSendBackToFocusWindow(WM_HOTKEY, static_cast<WPARAM>(id),
                                MAKELPARAM(modifiers, VK_ESCAPE));
        return;
    }
    // Only a press that found the box empty leaves: the press that deleted
    // the last character ends its release on an empty box too.
    if (m_backOnEmpty && m_manager)
        m_manager->GoBack(true);
    m_backOnEmpty = false;
}

// The view window takes no typing itself, so it hands the focus on to the edit box.
void CView_Search::OnSetFocus(HWND)
{
    UpdateTitle();
    if (m_edit)
        SetFocus(m_edit);
    if (HWND list = m_list.GetHwnd()) {
        InvalidateRect(list, nullptr, FALSE);
        UpdateWindow(list);
    }
}

void CView_Search::UpdateMenuBar(bool)
{
    // When BuildMenuBar declines, the present bar stays. Otherwise the three search entries go in
    // at positions 0 to 2, ahead of what the record already holds, before the bar is made from it.
    if (m_manager && m_manager->BuildMenuBar(&m_menuBarRecord, false, true, false)) {
        HMENU right = m_menuBarRecord.rightPopup;
        InsertMenuW(right, 0, MF_BYPOSITION | MF_STRING, kSearchCmdStart,
                    GetResString(IDS_SEARCH_START));
        InsertMenuW(right, 1, MF_BYPOSITION | MF_STRING, kSearchCmdClear,
                    GetResString(IDS_VIEW_CLEAR_SEARCH));
        InsertMenuW(right, 2, MF_BYPOSITION | MF_POPUP,
                    reinterpret_cast<UINT_PTR>(BuildOptionsPopup()),
                    GetResString(IDS_SEARCH_MATCH));
        DestroyMenuBar();
        CreateMenuBarFromRecord();
    }
    m_menuBarStale = 0;
}

void CView_Search::OnInitMenuPopup(HMENU menu, UINT, BOOL)
{
    // GetMenuState answers -1 for a command the menu does not hold, so other popups are left
    // alone.
    if (GetMenuState(menu, kSearchCmdContains, MF_BYCOMMAND) == static_cast<UINT>(-1))
        return;
    SearchOptions& o = GetOptions()->Search;
    const bool beginsWith = o.Type.GetValue() == 1;
    CheckMenuItem(menu, kSearchCmdContains,
                  MF_BYCOMMAND | (beginsWith ? MF_UNCHECKED : MF_CHECKED));
    CheckMenuItem(menu, kSearchCmdBeginsWith,
                  MF_BYCOMMAND | (beginsWith ? MF_CHECKED : MF_UNCHECKED));
    // SearchKindsMenuId may correct its argument: a stored value without a known kind comes back
    // as kSearchAllKinds and is saved, so the mark and the setting agree.
    int kinds = o.Items.GetValue();
    UINT marked = SearchKindsMenuId(&kinds);
    if (kinds != o.Items.GetValue())
        o.Items.SetValue(kinds);
    for (UINT id : kKindCommands)
        CheckMenuItem(menu, id, MF_BYCOMMAND | (id == marked ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu, kSearchCmdFutureOnly,
                  MF_BYCOMMAND | (o.FutureOnly.IsOn() ? MF_CHECKED : MF_UNCHECKED));
}

void CView_Search::OnCommand(UINT id, HWND control, UINT code)
{
    // Application-wide commands come first; ids unknown to both this switch and RunOptionCommand
    // are ignored.
    if (RunAppCommand(id, control, code))
        return;
    switch (id) {
    case kSearchCmdStart:
        StartSearch();
        break;
    case kSearchCmdClear:
        ClearSearch();
        break;
    default:
        RunOptionCommand(id);
        break;
    }
}

void CView_Search::RunOptionCommand(UINT id)
{
    SearchOptions& o = GetOptions()->Search;
    switch (id) {
    case kSearchCmdContains:
    case kSearchCmdBeginsWith:
        o.Type.SetValue(id == kSearchCmdBeginsWith ? 1 : 0);
        break;
    // Items is a mask, but a kind command replaces it whole: choosing tasks after appointments
    // searches tasks alone.
    case kSearchCmdAppointments:
        o.Items.SetValue(kSearchAppointments);
        break;
    case kSearchCmdTasks:
        o.Items.SetValue(kSearchTasks);
        break;
    case kSearchCmdContacts:
        o.Items.SetValue(kSearchContacts);
        break;
    case kSearchCmdAllKinds:
        o.Items.SetValue(kSearchAllKinds);
        break;
    case kSearchCmdFutureOnly:
        o.FutureOnly.SetValue(o.FutureOnly.IsOn() ? 0 : 1);
        break;
    default:
        break;
    }
}
