/*
 * Lets the user type a line of text, helped by a list of stored entries and by the contact
 * chooser. Show copies the text in, runs the dialog modally and copies it back only when OK closes
 * it with changed text. The list is the working copy of a comma-separated option picked by m_kind:
 * FillList reads it, and OK and Cancel both store it through WriteListBack, so edits to the list
 * survive a cancel. The edit and the list are subclassed and pass the focus to each other by
 * messages posted to the dialog.
 */
#include "Dialogs/templates/QuickTextDialog.h"

#include <aygshell.h>
#include <commctrl.h>
#include <devicecompat.h>
#include <pimstore.h>

#include <string>

#include "Dialogs/optbase/OwnerDrawnList.h"
#include "Dialogs/templates/TemplateListView.h"
#include "Dialogs/optbase/TextEditorDialog.h"
#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/CDeviceInfo.h"
#include "core/CFontCache.h"
#include "core/CommaList.h"
#include "core/DeviceTraits.h"
#include "core/GuardedCall.h"
#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "core/RefString.h"
#include "core/ScreenScaling.h"
#include "pim/PimCom.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "settings/TextSetting.h"
#include "Dialogs/DialogIds.h"
#include "Dialogs/categories/CategoryIds.h"
#include "Dialogs/optbase/OptionBaseIds.h"
#include "Dialogs/templates/TemplateIds.h"

namespace {

// Posted to the dialog by itself.
constexpr UINT kMsgFocusEdit = 2024;
constexpr UINT kMsgFocusList = 2025;

constexpr UINT kActionKey = 0x86;

// The longest entry the list shows and stores.
constexpr int kEntryLength = 255;
// What a move reads of an entry.
constexpr int kMoveLength = 1023;

// The contact chooser: a contact by name, or a contact with one of its
// values, which must then be returned.
constexpr DWORD kChooseContactFlags = CCF_RETURNCONTACTNAME | CCF_CHOOSECONTACTONLY | CCF_HIDENEW;
constexpr DWORD kChooseValueFlags = CCF_RETURNCONTACTNAME | CCF_RETURNPROPERTYVALUE | CCF_HIDENEW;
constexpr CEPROPID kValueProperty = 0x1804001F;

bool IsTouchScreen()
{
    return GetDeviceTraits().touchScreen;
}

// Points into the live options, so SetText on the result changes the setting itself. A kind
// without a stored list gives null, which FillList and WriteListBack take as nothing to read or
// store. The options must exist by the time this runs.
TextSetting* OptionOfKind(int kind)
{
    AppOptions& app = GetOptions()->App;
    switch (kind) {
    case QuickTextDialog::kApptSubject:
        return &app.ApptSubj;
    case QuickTextDialog::kApptLocation:
        return &app.ApptLocn;
    case QuickTextDialog::kTaskSubject:
        return &app.TaskSubj;
    default:
        return nullptr;
    }
}

void EnableCommand(HMENU menu, UINT id, bool on)
{
    EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

// The text a contact insertion puts at the caret: the chosen contact's
// file-as name in square brackets (the name the previews find it by again),
// with the chosen value after it when one was asked for; "" when nothing was
// chosen.
std::wstring ChooseContactText(HWND owner, bool withValue)
{
    CHOOSECONTACT chooser = {};
    chooser.cbSize = sizeof(chooser);
    chooser.hwndOwner = owner;
    chooser.dwFlags = withValue ? kChooseValueFlags : kChooseContactFlags;
    if (withValue) {
        chooser.rgpropidRequiredProperties = &kValueProperty;
        chooser.cRequiredProperties = 1;
    }
    // S_FALSE is a cancel, not a choice.
    if (ChooseContact(&chooser) != S_OK) {
        // Both strings start as null in the zeroed structure and SysFreeString accepts null, so
        // they can be freed here whether or not the chooser set them.
        SysFreeString(chooser.bstrContactName);
        SysFreeString(chooser.bstrPropertyValueSelected);
        return std::wstring();
    }
    std::wstring text;
    PimConnection* connection = GetPimConnection();
    ComPtr<IDispatch> item;
    // A failed logon or lookup leaves out the name but not the value: "[Name] 123" shrinks to
    // "123", and without a value the result is empty, which InsertContact takes as nothing to
    // insert.
    if (chooser.oidContactID && connection && connection->EnsureLoggedOn() &&
        SUCCEEDED(connection->GetItemFromOid(chooser.oidContactID, item.Out())) && item) {
        ComPtr<IContact> contact = item.As<IContact>(IID_IContact);
        BSTR name = nullptr;
        if (contact && SUCCEEDED(contact->get_FileAs(&name)) && name && *name)
            text = L"[" + std::wstring(name) + L"]";
        SysFreeString(name);
    }
    if (withValue && chooser.bstrPropertyValueSelected && *chooser.bstrPropertyValueSelected) {
        if (!text.empty())
            text += L' ';
        text += chooser.bstrPropertyValueSelected;
    }
    SysFreeString(chooser.bstrContactName);
    SysFreeString(chooser.bstrPropertyValueSelected);
    return text;
}

} // namespace

int QuickTextDialog::Show(HWND parent, RefString& text, const wchar_t* title, int kind)
{
    // Registers the shell's extra controls, among them the CAPEDIT class that CreateEdit asks for.
    SHInitExtraControls();
    QuickTextDialog dialog;
    // Kind and text must be set before DoModal, because OnInitDialog chooses the menu wording, the
    // list and the field's content by them.
    dialog.m_kind = kind;
    dialog.m_text = text;
    if (dialog.DoModal(parent, ProgramModule(), kDialogTemplateCaptioned, title, TRUE, 0) != 1)
        return 0;
    // Inserted entries and contacts end in a blank so that typing can go on after them. One such
    // blank is dropped here: "Lunch " is returned as "Lunch", while of two blanks one stays.
    RefString confirmed = dialog.m_text;
    const int length = confirmed.Length();
    if (length > 0 && confirmed.c_str()[length - 1] == L' ')
        confirmed = RefString(confirmed.c_str(), length - 1);
    text = confirmed;
    return 1;
}

// Entries are stored joined by commas, so a comma inside one would split it at the next reading.
// "Lunch, 12=noon " becomes "Lunch; 12-noon". Blanks and tabs go from the end only; a text made of
// nothing else comes back empty, which AddTypedText refuses.
RefString QuickTextDialog::MakeEntry(const wchar_t* typed)
{
    std::wstring entry = typed ? typed : L"";
    for (wchar_t& ch : entry) {
        if (ch == L',')
            ch = L';';
        else if (ch == L'=')
            ch = L'-';
    }
    while (!entry.empty() && (entry.back() == L' ' || entry.back() == L'\t'))
        entry.pop_back();
    return RefString(entry.c_str());
}

QuickTextDialog::QuickTextDialog() = default;
QuickTextDialog::~QuickTextDialog() = default;

// Either control may fail to be created. The later steps test m_edit and m_list and go on with
// what there is.
BOOL QuickTextDialog::OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags)
{
    CBaseDialog::OnInitDialog(dialog, focus, lParam, initFlags);
    BuildMenuBar(dialog);
    CreateEdit(dialog);
    CreateList(dialog);
    FillList();
    // The dialog took its size before the controls existed; the field gets
    // its text once it has its width, so that the text shows from its start.
    RECT free = GetDialogFreeArea(dialog, m_header);
    Layout(dialog, free);
    SetUpEdit();
    return TRUE;
}

void QuickTextDialog::BuildMenuBar(HWND dialog)
{
    HMENU menu = CreateMenu();
    if (!menu)
        return;
    AppendMenuW(menu, MF_STRING, kCmdDialogOk, GetResString(IDS_OK));
    HMENU popup = CreatePopupMenu();
    // A menu appended with MF_POPUP belongs to the menu it hangs on and is destroyed with it, so
    // the submenus need no cleanup of their own.
    AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(CreateInsertContactMenu()),
                GetResString(IDS_OPT_INSERT_CONTACT_MENU));
    AppendMenuW(popup, MF_STRING, IDM_ADD,
                GetResString(m_kind == kApptLocation ? IDS_TEMPLATE_ADD_LOCATION
                                                     : IDS_TEMPLATE_ADD_SUBJECT));
    HMENU editMenu = CreatePopupMenu();
    AppendMenuW(editMenu, MF_STRING, kCmdEditCopy, GetResString(IDS_COPY));
    AppendMenuW(editMenu, MF_STRING, kCmdEditPaste, GetResString(IDS_OPT_PASTE));
    AppendMenuW(editMenu, MF_STRING, kCmdEditClearAll, GetResString(IDS_TEMPLATE_CLEAR_ALL));
    AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(editMenu), GetResString(IDS_EDIT));
    AppendMenuW(popup, MF_STRING, IDM_TEMPLATE_MOVE_UP, GetResString(IDS_MOVE_UP));
    AppendMenuW(popup, MF_STRING, IDM_TEMPLATE_MOVE_DOWN, GetResString(IDS_MOVE_DOWN));
    AppendMenuW(popup, MF_STRING, IDM_REMOVE, GetResString(IDS_CAT_REMOVE));
    AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(popup, MF_STRING, kCmdDialogCancel, GetResString(IDS_CANCEL));
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), GetResString(IDS_MENU));
    CreateMenuBar(dialog, nullptr, reinterpret_cast<UINT_PTR>(menu), TRUE, SHCMBF_HMENU);
    // On the phone edition Back deletes characters instead of closing.
    if (!IsTouchScreen())
        OverrideSoftKeys(VK_ESCAPE, 0, 0, 0, 0, SHMBOF_NODEFAULT | SHMBOF_NOTIFY,
                         SHMBOF_NODEFAULT | SHMBOF_NOTIFY);
}

void QuickTextDialog::CreateEdit(HWND dialog)
{
    // The 10 by 10 size only lasts until Layout runs. IDC_LIST is the id of this edit field; the
    // list has IDC_TEMPLATE_LIST, the one OnNotify tests.
    m_edit = CreateWindowExW(
        0, L"CAPEDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 0,
        10, 10, dialog, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_LIST)),
        GetModuleHandleW(nullptr), nullptr);
    if (m_edit)
        SendMessageW(m_edit, WM_SETFONT,
                     reinterpret_cast<WPARAM>(GetSystemFontCache()->GetFont(10, 0)), FALSE);
}

void QuickTextDialog::SetUpEdit()
{
    if (!m_edit)
        return;
    if (!m_text.IsEmpty()) {
        SetWindowTextW(m_edit, m_text);
        const int length = GetWindowTextLengthW(m_edit);
        // Equal start and end select nothing and put the caret after the text, so typing continues
        // it instead of replacing it.
        SendMessageW(m_edit, EM_SETSEL, length, length);
    }
    SendMessageW(m_edit, EM_SETMODIFY, FALSE, 0);
    SetFocus(m_edit);
    SendMessageW(m_edit, EM_SETEXTENDEDSTYLE, 1, 1);
    GetOptions()->ApplyEditInputMode(m_edit);
    // Installed last, so EditProc sees none of the setup above. It gets this object as a bare
    // pointer, which stays valid because Show keeps the dialog on its stack until the modal loop
    // has ended.
    SetWindowSubclass(m_edit,
                      GuardedSubclassProc<&QuickTextDialog::EditProc, L"QuickTextDialog::EditProc">,
                      0, reinterpret_cast<DWORD_PTR>(this));
}

void QuickTextDialog::CreateList(HWND dialog)
{
    m_list = CreateTextList(dialog, IDC_TEMPLATE_LIST);
    if (!m_list)
        return;
    SendMessageW(m_list, WM_SETFONT,
                 reinterpret_cast<WPARAM>(GetSystemFontCache()->GetFont(9, 0)), FALSE);
    SetWindowSubclass(m_list,
                      GuardedSubclassProc<&QuickTextDialog::ListProc, L"QuickTextDialog::ListProc">,
                      0, reinterpret_cast<DWORD_PTR>(this));
}

// Adds the entries in the order of the option. One longer than 255 characters is cut, and since
// closing by OK or Cancel writes the list back, the option then keeps the cut form.
void QuickTextDialog::FillList()
{
    TextSetting* option = OptionOfKind(m_kind);
    if (!m_list || !option)
        return;
    CommaList512 entries;
    entries.Parse(option->GetText());
    for (int i = 0; i < entries.GetCount(); ++i) {
        wchar_t text[kEntryLength + 1] = {};
        wcsncpy_s(text, entries.GetItem(i), _TRUNCATE);
        LVITEMW item = {};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = text;
        ListView_InsertItem(m_list, &item);
    }
}

// maxLength leaves out the terminator, hence the one extra element. A longer entry comes back cut
// to maxLength, and the zeroed buffer makes a failed read an empty text.
RefString QuickTextDialog::EntryText(int index, int maxLength) const
{
    std::wstring buffer(maxLength + 1, L'\0');
    ListView_GetItemText(m_list, index, 0, buffer.data(), maxLength + 1);
    return RefString(buffer.c_str());
}

// Joins the rows in their shown order, "Lunch" and "Call" giving "Lunch,Call". No row contains a
// comma, as Parse splits at commas and MakeEntry replaces them, so the next FillList gets the same
// entries. Without a list window it returns before the option is cleared, so the stored entries
// are kept.
void QuickTextDialog::WriteListBack()
{
    TextSetting* option = OptionOfKind(m_kind);
    if (!option || !m_list)
        return;
    option->SetText(L"");
    const int count = ListView_GetItemCount(m_list);
    std::wstring joined;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            joined += L',';
        joined += EntryText(i, kEntryLength).c_str();
    }
    if (count > 0)
        option->SetText(joined.c_str());
}

// Puts the field above the list. Before scaling, a free area 240 wide that starts at 0,0 gives a
// field at 2,2, 236 wide and 22 high, and a list from 2 + 22 + 3 = 27 down. The gap of 3 is where
// OnPaint draws its line, so the two must be changed together.
void QuickTextDialog::Layout(HWND, RECT& free)
{
    const int dpiX = ScreenDpiX();
    const int dpiY = ScreenDpiY();
    const int width = free.right - free.left;
    const int editLeft = free.left + ScaleForDpi(2, dpiX);
    const int editTop = free.top + ScaleForDpi(2, dpiY);
    const int editHeight = ScaleForDpi(22, dpiY);
    if (m_edit)
        SetWindowPos(m_edit, nullptr, editLeft, editTop, width - ScaleForDpi(4, dpiX), editHeight,
                     SWP_NOZORDER | SWP_SHOWWINDOW);
    if (m_list) {
        const int listTop = editTop + editHeight + ScaleForDpi(3, dpiY);
        SetWindowPos(m_list, nullptr, free.left, listTop, width, free.bottom - listTop + 1,
                     SWP_NOZORDER | SWP_SHOWWINDOW);
        // The column follows the list's width, so it is fitted after the list has been resized.
        FitTextListColumn(m_list);
    }
}

// Draws the line between field and list. BeginPaint and EndPaint run even without a list, because
// an area left unvalidated would bring WM_PAINT again and again.
BOOL QuickTextDialog::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hwnd, &paint);
    if (dc && m_list) {
        RECT list;
        GetWindowRect(m_list, &list);
        MapWindowPoints(nullptr, m_hwnd, reinterpret_cast<POINT*>(&list), 2);
        HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
        // Adding 48 before dividing rounds to the nearest multiple of 96: 96 dpi gives 1 and one
        // line, 144 dpi gives 192 / 96 = 2 and two lines. Higher resolutions stay at two.
        const int lines = (ScreenDpiY() + 48) / 96 > 1 ? 2 : 1;
        for (int i = 1; i <= lines; ++i) {
            MoveToEx(dc, list.left, list.top - i, nullptr);
            // LineTo leaves out its end point, hence the extra 1 on the right.
            LineTo(dc, list.right + 1, list.top - i);
        }
        SelectObject(dc, old);
    }
    EndPaint(m_hwnd, &paint);
    return TRUE;
}

void QuickTextDialog::OnSetFocus(HWND)
{
    if (m_edit)
        SetFocus(m_edit);
}

void QuickTextDialog::OnActivate(HWND dialog, UINT state, HWND, BOOL minimized)
{
    if ((state != WA_ACTIVE && state != WA_CLICKACTIVE) || minimized)
        return;
    if (m_edit)
        SetFocus(m_edit);
    // The on-screen keyboard comes up only on a touch screen without a hardware keyboard.
    // OnDestroy lowers it on any touch screen, whether or not it was raised here.
    if (IsTouchScreen() && !GetDeviceInfo()->HasKeyboard())
        SHSipPreference(dialog, SIP_UP);
}

// A subclass is found by its procedure and id, so both must match the SetWindowSubclass calls, id
// 0 included. The child windows still exist at this point, as a parent is told of its destruction
// before its children.
void QuickTextDialog::OnDestroy(HWND dialog)
{
    if (m_edit)
        RemoveWindowSubclass(
            m_edit, GuardedSubclassProc<&QuickTextDialog::EditProc, L"QuickTextDialog::EditProc">,
            0);
    if (m_list)
        RemoveWindowSubclass(
            m_list, GuardedSubclassProc<&QuickTextDialog::ListProc, L"QuickTextDialog::ListProc">,
            0);
    if (IsTouchScreen())
        SHSipPreference(dialog, SIP_DOWN);
}

// Press and release are both passed on, with the message's parameters put together again as they
// came, since the shell function works from the original hot key message.
void QuickTextDialog::OnHotKey(HWND, int id, UINT modifiers, UINT key)
{
    // Back deletes the character before the caret of the focused field.
    if (key == VK_ESCAPE)
        SHSendBackToFocusWindow(WM_HOTKEY, id, MAKELPARAM(modifiers, VK_ESCAPE));
}

// Puts the activated list entry into the field in place of the selection, or at the caret when
// nothing is selected.
LRESULT QuickTextDialog::OnNotify(HWND dialog, NMHDR*, HWND, UINT_PTR senderId, UINT code)
{
    if (senderId != IDC_TEMPLATE_LIST || code != LVN_ITEMACTIVATE || !m_edit)
        return 0;
    // Activation acts on the selected entry: a keyboard activation does not
    // name its item everywhere.
    const int index = SelectedEntry();
    if (index < 0)
        return 0;
    RefString text = EntryText(index, kEntryLength);
    const int length = text.Length();
    // "Lunch" goes in as "Lunch " so that typing can go on. No blank is added after an existing
    // one or to an entry of the full 255 characters, and the test for length 0 keeps the index
    // from becoming -1.
    if (length < kEntryLength && (length == 0 || text.c_str()[length - 1] != L' '))
        text.Append(L" ");
    SendMessageW(m_edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    // Posted and not set directly, so the focus moves after the list has finished with the
    // activation.
    PostMessageW(dialog, kMsgFocusEdit, 0, 0);
    return 0;
}

LRESULT QuickTextDialog::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kMsgFocusEdit:
        if (m_edit)
            SetFocus(m_edit);
        return TRUE;
    case kMsgFocusList:
        // With an empty list the focus stays where it is, as there would be no row to select.
        if (m_list && ListView_GetItemCount(m_list) > 0) {
            SetFocus(m_list);
            SelectEntry(0);
        }
        return TRUE;
    case WM_EDIT_TAPHOLD:
        if (reinterpret_cast<HWND>(wParam) == m_edit)
            ShowContextMenu(lParam);
        return TRUE;
    default:
        return 0;
    }
}

void QuickTextDialog::ShowContextMenu(LPARAM penPosition)
{
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(CreateInsertContactMenu()),
                GetResString(IDS_OPT_INSERT_CONTACT_MENU));
    AppendMenuW(menu, MF_STRING, kCmdEditCut, GetResString(IDS_OPT_CUT));
    AppendMenuW(menu, MF_STRING, kCmdEditCopy, GetResString(IDS_COPY));
    AppendMenuW(menu, MF_STRING, kCmdEditPaste, GetResString(IDS_OPT_PASTE));
    AppendMenuW(menu, MF_STRING, kCmdEditCutSelection, GetResString(IDS_DELETE));
    AppendMenuW(menu, MF_STRING, kCmdEditClearAll, GetResString(IDS_OPT_CLEAR_ALL_CONTEXT));
    // LOWORD and HIWORD are unsigned; the cast to short keeps a position left of or above the
    // field negative, so 0xFFFE is -2 and not 65534.
    POINT pen = {static_cast<short>(LOWORD(penPosition)), static_cast<short>(HIWORD(penPosition))};
    ClientToScreen(m_edit, &pen);
    // The dialog owns the menu, so OnInitMenuPopup sets its items and the chosen command arrives
    // in OnCommand.
    TrackPopupMenuEx(menu, 0, pen.x, pen.y, m_hwnd, nullptr);
    DestroyMenu(menu);
}

// The focus decides what is enabled: text commands need the field, list commands the list. The
// soft-key menu and the context menu share this pass, since EnableMenuItem does nothing for an id
// that a menu lacks.
void QuickTextDialog::OnInitMenuPopup(HWND, HMENU menu, UINT, BOOL)
{
    const HWND focus = GetFocus();
    const bool inEdit = m_edit && focus == m_edit;
    const bool inList = m_list && focus == m_list;
    EnableCommand(menu, kCmdInsertContact, inEdit);
    EnableCommand(menu, kCmdInsertContactValue, inEdit);
    EnableCommand(menu, IDM_ADD, inEdit && GetWindowTextLengthW(m_edit) > 0);
    if (inEdit) {
        UpdateEditMenuState(menu, m_edit);
    } else {
        for (UINT id : {kCmdEditCut, kCmdEditCopy, kCmdEditPaste, kCmdEditCutSelection,
                        kCmdEditClearAll})
            EnableCommand(menu, id, false);
    }
    EnableCommand(menu, IDM_REMOVE, inList);
    EnableCommand(menu, IDM_TEMPLATE_MOVE_UP, inList);
    EnableCommand(menu, IDM_TEMPLATE_MOVE_DOWN, inList);
}

void QuickTextDialog::OnCommand(HWND, UINT id, HWND, UINT)
{
    switch (id) {
    case IDOK:
    case kCmdDialogOk: {
        // The list is stored while its window still exists, and whatever the comparison below
        // decides.
        WriteListBack();
        RefString typed;
        if (m_edit)
            typed.AssignWindowText(m_edit);
        // The comparison is with the text the dialog opened with, so OK on an unchanged field
        // returns 0, just as Cancel does.
        if (wcscmp(typed.c_str(), m_text.c_str()) != 0) {
            m_text = typed;
            EndDialog(1);
        } else {
            EndDialog(0);
        }
        break;
    }
    case IDCANCEL:
    case kCmdDialogCancel:
        WriteListBack();
        EndDialog(0);
        break;
    case kCmdInsertContact:
    case kCmdInsertContactValue:
        InsertContact(id == kCmdInsertContactValue);
        break;
    case IDM_ADD:
        AddTypedText();
        break;
    case IDM_TEMPLATE_MOVE_UP:
    case IDM_TEMPLATE_MOVE_DOWN: {
        const int from = SelectedEntry();
        // No range check is needed here. Without a selection from is -1, and moving the first row
        // up or the last one down gives -1 or the row count as target; MoveEntry ignores these.
        MoveEntry(from, id == IDM_TEMPLATE_MOVE_UP ? from - 1 : from + 1);
        break;
    }
    case IDM_REMOVE:
        DeleteSelected();
        break;
    default:
        // Ids not handled above, such as copy, paste and clear all, act on the field.
        RunEditCommand(m_edit, id);
        break;
    }
}

void QuickTextDialog::InsertContact(bool withValue)
{
    if (!m_edit)
        return;
    std::wstring text = ChooseContactText(m_hwnd, withValue);
    if (text.empty())
        return;
    text += L' ';
    SendMessageW(m_edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

// Stores the typed text as a new first entry and moves the focus to it; the field keeps its text.
// An entry is cut to 255 characters, and one that is already in the list is added once more.
void QuickTextDialog::AddTypedText()
{
    if (!m_edit || !m_list || GetWindowTextLengthW(m_edit) <= 0)
        return;
    RefString typed;
    typed.AssignWindowText(m_edit);
    RefString entry = MakeEntry(typed);
    if (entry.IsEmpty())
        return;
    wchar_t text[kEntryLength + 1] = {};
    wcsncpy_s(text, entry.c_str(), _TRUNCATE);
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = 0;
    item.pszText = text;
    ListView_InsertItem(m_list, &item);
    FitTextListColumn(m_list);
    SetFocus(m_list);
    SelectEntry(0);
}

// An index out of range, or an empty list, is ignored, so callers can pass a computed row
// unchecked.
void QuickTextDialog::SelectEntry(int index)
{
    if (m_list && index >= 0 && index < ListView_GetItemCount(m_list))
        SelectListRow(m_list, index, false);
}

int QuickTextDialog::SelectedEntry() const
{
    return m_list ? GetListSelectedRow(m_list) : -1;
}

// Moves a row by deleting and inserting it, so the text has to be read first. The target counts in
// the list after the deletion: in A B C, moving row 0 to 1 leaves B C and inserts at 1, giving B A
// C; moving row 2 to 1 gives A C B.
void QuickTextDialog::MoveEntry(int from, int to)
{
    if (!m_list)
        return;
    const int count = ListView_GetItemCount(m_list);
    if (from < 0 || from >= count || to < 0 || to >= count)
        return;
    RefString text = EntryText(from, kMoveLength);
    ListView_DeleteItem(m_list, from);
    std::wstring buffer = text.c_str();
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = to;
    item.pszText = buffer.data();
    const int placed = ListView_InsertItem(m_list, &item);
    ListView_EnsureVisible(m_list, placed, FALSE);
    SelectEntry(placed);
}

// Selects the row above the deleted one, so removing row 2 selects row 1, and removing row 0
// selects the new row 0. Without a selection nothing is deleted and row 0 is selected. An emptied
// list hands the focus to the field.
void QuickTextDialog::DeleteSelected()
{
    if (!m_list)
        return;
    const int selected = SelectedEntry();
    if (selected >= 0) {
        ListView_DeleteItem(m_list, selected);
        FitTextListColumn(m_list);
    }
    const int count = ListView_GetItemCount(m_list);
    if (count == 0) {
        PostMessageW(m_hwnd, kMsgFocusEdit, 0, 0);
        return;
    }
    SelectEntry(selected > 0 ? selected - 1 : 0);
}

LRESULT CALLBACK QuickTextDialog::EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR, DWORD_PTR data)
{
    auto* self = reinterpret_cast<QuickTextDialog*>(data);
    const bool touchScreen = IsTouchScreen();
    switch (message) {
    // Claims arrows, Enter and characters for the field; otherwise the dialog's own keyboard
    // handling could take them before WM_KEYDOWN is seen here.
    case WM_GETDLGCODE:
        return DefSubclassProc(window, message, wParam, lParam) | DLGC_WANTARROWS |
               DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        if (!touchScreen)
            SendMessageW(window, EM_SETINPUTMODE, 0, 3);
        break;
    case WM_KILLFOCUS:
        GetOptions()->SaveEditInputMode(window);
        break;
    case WM_KEYDOWN:
        if (wParam == VK_DOWN) {
            PostMessageW(self->m_hwnd, kMsgFocusList, 0, 0);
            return 0;
        }
        if (!GetOptions()->App.ActionKeyInsert.IsOn())
            break;
        // Notes whether the key just before Enter was kActionKey; another key arriving here clears
        // the note. On a touch screen Enter after that key inserts a contact and a plain Enter
        // means OK, while without a touch screen Enter inserts a contact either way. With the
        // option off, none of this applies.
        if (wParam != VK_RETURN) {
            self->m_actionKeyPending = wParam == kActionKey;
            break;
        }
        if (self->m_actionKeyPending || !touchScreen) {
            // The action key's Enter is spent on this insertion.
            self->m_actionKeyPending = FALSE;
            PostMessageW(self->m_hwnd, WM_COMMAND, MAKEWPARAM(kCmdInsertContact, 0), 0);
        } else {
            PostMessageW(self->m_hwnd, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
        }
        return 0;
    case WM_CHAR:
        // Enter also produces a character message of its own, which returning 0 from WM_KEYDOWN
        // does not stop.
        if (touchScreen && wParam == L'\r')
            return 0;
        break;
    case WM_LBUTTONDOWN:
        // A tap that turned into a tap-and-hold is used up here; other taps go on to the field and
        // place the caret.
        if (touchScreen && PostEditTapHold(window, self->m_hwnd, lParam))
            return 0;
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK QuickTextDialog::ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR, DWORD_PTR data)
{
    auto* self = reinterpret_cast<QuickTextDialog*>(data);
    if (message == WM_GETDLGCODE)
        return DefSubclassProc(window, message, wParam, lParam) | DLGC_WANTARROWS |
               DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    // Up on the first row returns to the field, the counterpart of Down in EditProc. The search
    // from -1 gives the first selected row, or -1 when there is none, and then the key stays with
    // the list.
    if (message == WM_KEYDOWN && wParam == VK_UP &&
        ListView_GetNextItem(window, -1, LVNI_SELECTED) == 0) {
        PostMessageW(self->m_hwnd, kMsgFocusEdit, 0, 0);
        return 0;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}
