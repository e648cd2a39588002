/*
 * Edits an item's text fields on a modal form built from a table for its kind. FieldsOf chooses
 * the fields once, Build makes a label and a text box for each, and Apply reads the boxes back
 * when Done is pressed. The index in m_fields ties the steps together: field i always has the
 * control id kFirstEdit + i. The item stays untouched until Apply, so Cancel only has to close the
 * form. Saving is left to the caller.
 */
#include "platform/pimstore/poom/ItemEditForm.h"

#include "platform/pimstore/poom/DeviceForm.h"
#include "platform/pimstore/poom/PoomContact.h"
#include "platform/pimstore/poom/PoomItem.h"

#include "platform/device/DialogTemplate.h"
#include "platform/devicefiles/DeviceGuard.h"
#include <deviceapi.h>
#include <deviceprofile.h>

#include <commctrl.h>

#include <algorithm>
#include <vector>

namespace tarvel::pimstore {

namespace {

// One row of the form. The order of a table is the order on the screen.
struct Field {
    const wchar_t* label;
    CEPROPID tag;
    bool always; // else shown only when the item holds it
};

const Field kContactFields[] = {
    {L"First name", PIMPR_FIRST_NAME, true},
    {L"Middle name", PIMPR_MIDDLE_NAME, false},
    {L"Last name", PIMPR_LAST_NAME, true},
    {L"File as", PIMPR_FILEAS, false},
    {L"Company", PIMPR_COMPANY_NAME, true},
    {L"Department", PIMPR_DEPARTMENT, false},
    {L"Job title", PIMPR_JOB_TITLE, true},
    {L"Mobile", PIMPR_MOBILE_TELEPHONE_NUMBER, true},
    {L"Work", PIMPR_BUSINESS_TELEPHONE_NUMBER, true},
    {L"Work 2", PIMPR_BUSINESS2_TELEPHONE_NUMBER, false},
    {L"Home", PIMPR_HOME_TELEPHONE_NUMBER, true},
    {L"Home 2", PIMPR_HOME2_TELEPHONE_NUMBER, false},
    {L"Work fax", PIMPR_BUSINESS_FAX_NUMBER, false},
    {L"Home fax", PIMPR_HOME_FAX_NUMBER, false},
    {L"Pager", PIMPR_PAGER_NUMBER, false},
    {L"Car", PIMPR_CAR_TELEPHONE_NUMBER, false},
    {L"Radio", PIMPR_RADIO_TELEPHONE_NUMBER, false},
    {L"Company phone", PIMPR_COMPANY_TELEPHONE_NUMBER, false},
    {L"Assistant", PIMPR_ASSISTANT_TELEPHONE_NUMBER, false},
    {L"E-mail", PIMPR_EMAIL1_ADDRESS, true},
    {L"E-mail 2", PIMPR_EMAIL2_ADDRESS, false},
    {L"E-mail 3", PIMPR_EMAIL3_ADDRESS, false},
    {L"IM", PIMPR_IM1_ADDRESS, false},
    {L"Web page", PIMPR_WEB_PAGE, true},
    {L"Work street", PIMPR_BUSINESS_ADDRESS_STREET, true},
    {L"Work city", PIMPR_BUSINESS_ADDRESS_CITY, true},
    {L"Work state", PIMPR_BUSINESS_ADDRESS_STATE, false},
    {L"Work ZIP code", PIMPR_BUSINESS_ADDRESS_POSTAL_CODE, true},
    {L"Work country", PIMPR_BUSINESS_ADDRESS_COUNTRY, false},
    {L"Home street", PIMPR_HOME_ADDRESS_STREET, true},
    {L"Home city", PIMPR_HOME_ADDRESS_CITY, true},
    {L"Home state", PIMPR_HOME_ADDRESS_STATE, false},
    {L"Home ZIP code", PIMPR_HOME_ADDRESS_POSTAL_CODE, true},
    {L"Home country", PIMPR_HOME_ADDRESS_COUNTRY, false},
    {L"Nickname", PIMPR_NICKNAME, false},
    {L"Categories", PIMPR_CATEGORIES, true},
    {L"Notes", PIMPR_BODY_TEXT, true},
};
const Field kAppointmentFields[] = {
    {L"Subject", PIMPR_SUBJECT, true},
    {L"Location", PIMPR_LOCATION, true},
    {L"Categories", PIMPR_CATEGORIES, true},
    {L"Notes", PIMPR_BODY_TEXT, true},
};
const Field kTaskFields[] = {
    {L"Subject", PIMPR_SUBJECT, true},
    {L"Categories", PIMPR_CATEGORIES, true},
    {L"Notes", PIMPR_BODY_TEXT, true},
};

// Picks the table for the item's kind, with the task table for any kind that is neither contact
// nor appointment. Optional fields that are empty now are left out, so the form cannot fill them
// in.
std::vector<Field> FieldsOf(PoomItemBase& item)
{
    const Field* begin = kTaskFields;
    const Field* end = std::end(kTaskFields);
    if (item.Kind() == olContactItem) {
        begin = kContactFields;
        end = std::end(kContactFields);
    } else if (item.Kind() == olAppointmentItem) {
        begin = kAppointmentFields;
        end = std::end(kAppointmentFields);
    }
    std::vector<Field> shown;
    for (const Field* f = begin; f != end; ++f)
        if (f->always || !item.Text(f->tag).empty())
            shown.push_back(*f);
    return shown;
}

// The reported length can be more than the text really has, so the string is cut to the count that
// was copied.
std::wstring WindowText(HWND hwnd)
{
    int n = GetWindowTextLengthW(hwnd);
    std::wstring text(n + 1, L'\0');
    text.resize(GetWindowTextW(hwnd, text.data(), n + 1));
    return text;
}

// Declared ahead because FieldKeys wraps this function while the function itself names FieldKeys.
// Windows finds a subclass by its procedure and id, so removal must pass the same wrapped
// procedure that Build installed.
LRESULT CALLBACK FieldKeysWork(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                               DWORD_PTR);
constexpr SUBCLASSPROC FieldKeys =
    GuardedSubclassProcBy<ReportDeviceFault, FieldKeysWork, L"FieldKeys">;

// The Up and Down keys move between the text boxes, as on the device; a box
// of several lines keeps them for its own lines.
LRESULT CALLBACK FieldKeysWork(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                               DWORD_PTR)
{
    if (msg == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN)) {
        // A nonzero wParam asks for the previous control, which is what Up gives; FALSE as the
        // last argument makes the move relative instead of naming a window.
        SendMessageW(GetParent(edit), WM_NEXTDLGCTL, wParam == VK_UP, FALSE);
        return 0;
    }
    // The subclass has to come off before the window is gone; the message still goes on down the
    // chain.
    if (msg == WM_NCDESTROY)
        RemoveWindowSubclass(edit, FieldKeys, id);
    return DefSubclassProc(edit, msg, wParam, lParam);
}

// The state of one open form. It lives on the stack of RunItemEditForm and is reached through
// DWLP_USER, so it must last until the dialog ends.
class EditForm {
public:
    EditForm(PoomItemBase& item) : m_item(item), m_fields(FieldsOf(item)) {}

    static INT_PTR CALLBACK Proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_INITDIALOG)
            SetWindowLongPtrW(dlg, DWLP_USER, lParam);
        auto* form = reinterpret_cast<EditForm*>(GetWindowLongPtrW(dlg, DWLP_USER));
        return form ? form->Handle(dlg, msg, wParam, lParam) : FALSE;
    }

private:
    // Starting at 100 keeps the box ids clear of IDOK and IDCANCEL, which arrive through the same
    // WM_COMMAND.
    static constexpr int kFirstEdit = 100;

    INT_PTR Handle(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
    void Build();
    void Apply();
    void ScrollTo(int top);
    void ShowField(HWND edit);
    void OnBack(BackKey key);

    HWND m_dlg = nullptr;
    PoomItemBase& m_item;
    std::vector<Field> m_fields;
    // The height of all the fields, and the offset that the child windows are now scrolled by.
    int m_height = 0;
    int m_top = 0;
    // Set when the current press of Back deleted a character, so that its release does not close
    // the form.
    bool m_backTyped = false;
};

INT_PTR EditForm::Handle(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        m_dlg = dlg;
        // Build measures the client area, so the form must have its device size first.
        ShowDeviceForm(dlg, {L"Done", IDOK}, {L"Cancel", IDCANCEL});
        Build();
        SetFocus(GetDlgItem(dlg, kFirstEdit));
        // The focus is already set, and FALSE stops the dialog manager from choosing it again.
        return FALSE;
    case WM_HOTKEY:
        OnBack(BackKeyOf(msg, wParam, lParam));
        return TRUE;
    case WM_VSCROLL:
        ScrollTo(ScrollRequest(dlg, wParam, m_top));
        return TRUE;
    case WM_COMMAND:
        // A box that gets the focus, by key or by tap, is scrolled into view.
        if (HIWORD(wParam) == EN_SETFOCUS) {
            ShowField(reinterpret_cast<HWND>(lParam));
            return TRUE;
        }
        if (LOWORD(wParam) == IDOK) {
            // Apply reads the boxes, so it has to run while they still exist.
            Apply();
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

// Stacks the labels and boxes from the top and then sets up scrolling. Where the text is 16 pixels
// high and DeviceScale changes nothing, the first label is at 4, its box at 20 with a height of
// 22, and the next label at 46. A notes box has four lines and is 70 high.
void EditForm::Build()
{
    RECT client{};
    GetClientRect(m_dlg, &client);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(m_dlg, WM_GETFONT, 0, 0));
    TEXTMETRICW tm{};
    HDC dc = GetDC(m_dlg);
    // A fresh DC has its own font, so the form's font must be selected before its height is read.
    HGDIOBJ old = SelectObject(dc, font);
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(m_dlg, dc);
    const int margin = DeviceScale(4);
    const int width = client.right - 2 * margin;
    const int lineHeight = tm.tmHeight;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    int y = margin;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const Field& f = m_fields[i];
        const bool notes = f.tag == PIMPR_BODY_TEXT;
        HWND label = CreateWindowExW(0, L"STATIC", f.label, WS_CHILD | WS_VISIBLE | SS_LEFT, margin,
                                     y, width, lineHeight, m_dlg, nullptr, instance, nullptr);
        y += lineHeight;
        const int editHeight = (notes ? 4 : 1) * lineHeight + DeviceScale(6);
        // ES_WANTRETURN lets Enter start a new line in the notes instead of pressing the form's
        // default button.
        DWORD style =
            WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP |
            (notes ? ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | ES_WANTRETURN : ES_AUTOHSCROLL);
        HWND edit = CreateWindowExW(
            0, L"EDIT", m_item.Text(f.tag).c_str(), style, margin, y, width, editHeight, m_dlg,
            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kFirstEdit + i)), instance, nullptr);
        SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // The notes box is not hooked, so Up and Down move its caret between lines.
        if (!notes)
            SetWindowSubclass(edit, FieldKeys, 0, 0);
        y += editHeight + margin;
    }
    // ScrollTo sets the scroll range from m_height, so the height must be known first.
    m_height = y;
    ScrollTo(0);
    // The scroll bar, shown when the fields do not fit, narrows the form.
    GetClientRect(m_dlg, &client);
    // Only the widths change here; the tops and heights from the first pass stay.
    for (HWND child = GetWindow(m_dlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, m_dlg, reinterpret_cast<POINT*>(&r), 2);
        MoveWindow(child, r.left, r.top, client.right - 2 * margin, r.bottom - r.top, FALSE);
    }
}

// Moves the child windows by the difference between the old and new offset: going from 0 to 42
// shifts them by -42, which is upwards. m_top is therefore updated last, and it takes the position
// SetVerticalScroll returned so that the bar and the boxes agree.
void EditForm::ScrollTo(int top)
{
    top = SetVerticalScroll(m_dlg, top, m_height);
    if (top != m_top)
        ScrollWindowEx(m_dlg, 0, m_top - top, nullptr, nullptr, nullptr, nullptr,
                       SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    m_top = top;
}

// The rectangle is in client coordinates, already scrolled, so m_top is added to get an offset in
// the whole form. With m_top at 100, a box at 10 and 20 pixels wanted above it, the form scrolls
// to 90 and the box lands at 20. A box ending at 210 in a form 200 high scrolls on by 14 and ends
// at 196.
void EditForm::ShowField(HWND edit)
{
    // The box and its label above it come into view.
    RECT r{};
    GetWindowRect(edit, &r);
    MapWindowPoints(nullptr, m_dlg, reinterpret_cast<POINT*>(&r), 2);
    RECT client{};
    GetClientRect(m_dlg, &client);
    const int above = DeviceScale(20);
    if (r.top - above < 0)
        ScrollTo(m_top + r.top - above);
    else if (r.bottom > client.bottom)
        ScrollTo(m_top + r.bottom - client.bottom + DeviceScale(4));
}

// The press deletes and the release closes, so the two are linked by m_backTyped. With one
// character left, the press empties the box and the release only clears the flag; it takes another
// press and release to leave the form. Off a phone, the press does nothing and the release closes.
void EditForm::OnBack(BackKey key)
{
    // On a phone Back deletes the last character of a text box, and leaves
    // the form from an empty one, as on the device.
    HWND focus = GetFocus();
    const bool phoneTyping = GetDeviceProfile().IsSmartphone() && focus &&
                             GetParent(focus) == m_dlg && GetWindowTextLengthW(focus) > 0;
    if (key == BackKey::Press && phoneTyping) {
        SendMessageW(focus, WM_CHAR, VK_BACK, 1);
        m_backTyped = true;
    } else if (key == BackKey::Release) {
        if (!m_backTyped)
            EndDialog(m_dlg, IDCANCEL);
        m_backTyped = false;
    }
}

// Writes back only the fields whose text differs from the item's.
void EditForm::Apply()
{
    // Taken before anything is written, because it is worked out from the names that the loop may
    // change.
    std::wstring oldFileAs = DefaultFileAs(m_item.PropsCopy());
    bool renamed = false;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const CEPROPID tag = m_fields[i].tag;
        std::wstring text = WindowText(GetDlgItem(m_dlg, kFirstEdit + static_cast<int>(i)));
        if (text == m_item.Text(tag))
            continue;
        SetItemField(m_item, tag, text);
        renamed = renamed || tag == PIMPR_FIRST_NAME || tag == PIMPR_LAST_NAME ||
                  tag == PIMPR_COMPANY_NAME;
    }
    // A contact filed under its names is filed under its new names.
    if (m_item.Kind() == olContactItem && renamed && m_item.Text(PIMPR_FILEAS) == oldFileAs)
        SetItemField(m_item, PIMPR_FILEAS, DefaultFileAs(m_item.PropsCopy()));
}

} // namespace

// Notes go through their own setter even when empty. Any other emptied field is removed instead of
// being stored as an empty string.
void SetItemField(PoomItemBase& item, CEPROPID tag, const std::wstring& text)
{
    if (tag == PIMPR_BODY_TEXT)
        item.SetNotesText(text);
    else if (text.empty())
        item.RemoveProp(tag);
    else
        item.SetTextProp(tag, text);
}

// The fallback to Tasks matches the one in FieldsOf.
const wchar_t* FormTitleOfKind(int kind)
{
    switch (kind) {
    case olContactItem:
        return L"Contacts";
    case olAppointmentItem:
        return L"Calendar";
    default:
        return L"Tasks";
    }
}

// Returns IDOK after the changes were put into the item, IDCANCEL when it was left alone, and -1
// when the dialog could not be made. WS_VSCROLL is on the dialog itself because the form scrolls
// as a whole.
INT_PTR RunItemEditForm(PoomItemBase& item, HWND owner)
{
    EditForm form(item);
    DialogTemplate t(WS_POPUP | WS_VSCROLL, FormTitleOfKind(item.Kind()), 100, 100, L"Tahoma");
    return DialogBoxIndirectParamW(
        GetModuleHandleW(nullptr), t.Get(), owner,
        GuardedDialogProcBy<ReportDeviceFault, EditForm::Proc, L"ItemEditForm">,
        reinterpret_cast<LPARAM>(&form));
}

} // namespace tarvel::pimstore
