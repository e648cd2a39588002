/*
 * Edits names and addresses in a two-line list control that itself serves as the working copy. The
 * rows are filled from the attendee list on opening; adding and removing change only the control
 * and set m_changed. OK looks at that flag and, if it is set, WriteBack reads the rows out of the
 * control into the attendee list.
 */
#include "Dialogs/categories/CAttendeesDialog.h"

#include <devicecompat.h>

#include <pimstore.h>

#include <cwchar>
#include <iterator>
#include <new>

#include "Dialogs/optbase/OwnerDrawnList.h"
#include "Dialogs/optbase/SoftKeyMenu.h"
#include "core/AppServices.h"
#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "pim/AttendeeList.h"
#include "pim/ContactChoice.h"
#include "Dialogs/DialogIds.h"
#include "Dialogs/categories/CategoryIds.h"

namespace {

constexpr int kHeaderIcon = 242;

static_assert(sizeof(TwoLineItem) == sizeof(AttendeeEntry), "one layout for rows and attendees");

// Cuts the text to kTextChars - 1 characters plus the terminator and turns null into an empty
// string. The target must hold kTextChars characters, which goes for the fields of AttendeeEntry
// as well as for those of TwoLineItem.
void CopyText(wchar_t* out, const wchar_t* text)
{
    wcsncpy_s(out, TwoLineItem::kTextChars, text ? text : L"", _TRUNCATE);
}

} // namespace

int CAttendeesDialog::Show(HWND parent, AttendeeList* attendees)
{
    if (!attendees)
        return 0;
    CAttendeesDialog dialog;
    dialog.m_attendees = attendees;
    dialog.m_changed = 0;
    const INT_PTR result = dialog.DoModal(parent, ProgramModule(), kDialogTemplateCaptioned,
                                          GetResString(IDS_CAT_ATTENDEES_TITLE), TRUE, kHeaderIcon);
    return result == 1 ? 1 : 0;
}

BOOL CAttendeesDialog::OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags)
{
    CBaseDialog::OnInitDialog(dialog, focus, lParam, initFlags);

    const SoftKeyMenuItem items[] = {
        {kCmdAdd, IDS_CAT_ADD},
        {kCmdRemove, IDS_CAT_REMOVE},
        {kCmdDialogCancel, IDS_CANCEL},
    };
    HMENU bar = CreateSoftKeyMenu(IDS_MENU, items, static_cast<int>(std::size(items)));
    CreateMenuBar(dialog, nullptr, reinterpret_cast<UINT_PTR>(bar), FALSE, SHCMBF_HMENU);

    m_list.Create(dialog, ProgramModule(), kListId, 0, 0);
    int count = 0;
    const AttendeeEntry* entries = m_attendees->GetEntries(&count);
    if (entries && count > 0) {
        auto* rows = new (std::nothrow) TwoLineItem[count];
        if (rows) {
            for (int i = 0; i < count; ++i) {
                CopyText(rows[i].first, entries[i].name);
                CopyText(rows[i].second, entries[i].address);
            }
            // The array is freed right after this call, so the control has to hold its own copy of
            // the rows.
            m_list.SetItems(rows, count);
            delete[] rows;
        }
    }
    const RECT free = GetDialogFreeArea(dialog, m_header);
    m_list.Layout(&free);
    m_list.SelectRowAndFocus(0);
    // An empty list goes straight to the contact chooser. The command is posted, not sent, so that
    // the dialog finishes its setup first.
    if (count == 0)
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(kCmdAdd, 0), 0);
    return TRUE;
}

void CAttendeesDialog::Layout(HWND, RECT& free)
{
    if (m_list.GetWindow())
        m_list.Layout(&free);
}

LRESULT CAttendeesDialog::OnNotify(HWND dialog, NMHDR* header, HWND, UINT_PTR senderId, UINT)
{
    if (senderId != kListId)
        return 0;
    const LRESULT result = m_list.HandleNotify(header);
    // The control reads its answer to this notification from DWLP_MSGRESULT, not from the dialog
    // procedure's return value.
    if (header->code == kListQueryNotify)
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, result);
    return result;
}

void CAttendeesDialog::OnCommand(HWND, UINT id, HWND, UINT)
{
    switch (id) {
    case IDOK:
    case kCmdDialogOk:
        if (m_changed) {
            WriteBack();
            EndDialog(1);
        } else {
            EndDialog(0);
        }
        break;
    case IDCANCEL:
    case kCmdDialogCancel:
        EndDialog(0);
        break;
    case kCmdAdd:
        AddFromContacts();
        SetFocus(m_list.GetWindow());
        break;
    case kCmdRemove:
        m_changed = 1;
        m_list.DeleteSelectedRow();
        SetFocus(m_list.GetWindow());
        break;
    default:
        break;
    }
}

void CAttendeesDialog::WriteBack()
{
    const int count = m_list.GetCount();
    // This comes before the check for zero rows, so that removing everybody also starts an edit,
    // one with no entries.
    m_attendees->BeginEdit(count);
    if (count <= 0)
        return;
    auto* items = new (std::nothrow) TwoLineItem[count];
    if (!items)
        return;
    // The loop runs over the rows really delivered, which keeps unfilled elements out of the
    // attendee list.
    const int copied = m_list.GetItems(items, count);
    for (int i = 0; i < copied; ++i) {
        AttendeeEntry entry;
        CopyText(entry.name, items[i].first);
        CopyText(entry.address, items[i].second);
        m_attendees->AddEditedEntry(&entry);
    }
    delete[] items;
}

void CAttendeesDialog::AddFromContacts()
{
    // The chooser gets only the address of this variable, so it must live until Show has returned.
    const CEPROPID wanted = PIMPR_ALL_EMAIL;
    ContactChoice chooser(nullptr, CCF_RETURNCONTACTNAME | CCF_RETURNPROPERTYVALUE | CCF_HIDENEW |
                                       CCF_CHOOSEPROPERTYONLY);
    chooser->rgpropidRequiredProperties = &wanted;
    chooser->cRequiredProperties = 1;
    // This refers to the chooser's own structure, so the name and address can be read through it
    // once Show has filled them in.
    const CHOOSECONTACT& chosen = chooser.Get();
    // Only a chosen contact counts; a cancelled chooser answers S_FALSE.
    if (chooser.Show() == S_OK) {
        const int count = m_list.GetCount();
        // Rows are added by rebuilding the set: with 3 rows the array has 4 elements, the new one
        // goes to index 3 and SetItems gets a count of 4.
        auto* items = new (std::nothrow) TwoLineItem[count + 1];
        if (items) {
            const int copied = m_list.GetItems(items, count);
            CopyText(items[copied].first, chosen.bstrContactName);
            CopyText(items[copied].second, chosen.bstrPropertyValueSelected);
            // The change counts only if the control took the new set.
            if (m_list.SetItems(items, copied + 1))
                m_changed = 1;
            delete[] items;
        }
    }
}
