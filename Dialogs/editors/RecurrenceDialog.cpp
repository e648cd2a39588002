/*
 * Runs the recurrence list as a modal window over a RecurrenceRows model, which holds the values
 * and decides which range rows exist. Show opens the model on the target before the window is
 * made, and AddRows fills the list from it. Each edit goes to the model first, then SyncRows
 * brings the row array and the list in line with it. The item itself is written only by Accept,
 * after the window has ended with 1.
 */
#include "Dialogs/editors/RecurrenceDialog.h"

#include "Dialogs/optbase/SelectorDialogs.h"
#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "core/RefString.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "Dialogs/editors/EditorIds.h"

namespace {

constexpr int kHeaderIcon = 235;
constexpr UINT kStrCount = 6104;
constexpr int kMaxCount = 999;
constexpr DWORD kRangeRows[] = {kRecurRowRange, kRecurRowEndDate, kRecurRowCount};

} // namespace

RecurrenceDialog::RecurrenceDialog() : m_model(GetPimConnection()) {}

INT_PTR RecurrenceDialog::Show(HWND owner, const RecurrenceTarget& target)
{
    if (!m_model.Open(target))
        return 0;
    RefString title = GetResString(IDS_EDITOR_RECURRENCE);
    INT_PTR result =
        DoModal(owner, ProgramModule(), kDialogTemplateCaptioned, title, TRUE, kHeaderIcon);
    if (result != 1)
        return 0;
    m_model.Accept();
    return 1;
}

// AddOptionRow appends, so the new row is looked for at the end of the array, and the id check
// keeps a different row out of the list. AddRows passes false because FillOptionList hands over
// the whole array afterwards.
void RecurrenceDialog::AddRow(DWORD id, bool toList)
{
    if (AddOptionRow(m_rows, kRowOption, m_model.GetSetting(id), id, nullptr, nullptr, FALSE,
                     FALSE) == 0)
        return;
    SettingsRow* row = m_rows->GetAt(m_rows->GetCount() - 1);
    if (toList && row && row->id == id)
        m_list.InsertRow(row, TRUE);
}

int RecurrenceDialog::AddRows(HWND dialog, WPARAM, LPARAM)
{
    CreateMenuBar(dialog, nullptr, reinterpret_cast<UINT_PTR>(CreateDialogMenu(kDialogMenuOkCancel)),
                  FALSE, SHCMBF_HMENU);
    AddRow(kRecurRowPattern, false);
    for (DWORD id : kRangeRows)
        if (m_model.IsRowShown(id))
            AddRow(id, false);
    FillOptionList(&m_list, m_rows);
    m_list.SelectRowAndFocus(0);
    // The Back key accepts, as OK does.
    OverrideSoftKeys(VK_ESCAPE, 0, 0, 0, 0, SHMBOF_NODEFAULT | SHMBOF_NOTIFY,
                     SHMBOF_NODEFAULT | SHMBOF_NOTIFY);
    return 1;
}

// Works from the difference between model and array, so a call without a change in the model
// leaves the rows alone. Going from end date to count removes row 121, then appends row 122.
void RecurrenceDialog::SyncRows()
{
    for (DWORD id : kRangeRows) {
        if (!m_model.IsRowShown(id) && m_rows->FindById(id)) {
            // The list lets go first, as it was handed the same row the array holds.
            m_list.RemoveRowById(id);
            m_rows->RemoveById(id);
        }
    }
    for (DWORD id : kRangeRows)
        if (m_model.IsRowShown(id) && !m_rows->FindById(id))
            AddRow(id, true);
}

void RecurrenceDialog::OnRowChanged(int, DWORD id)
{
    switch (id) {
    case kRecurRowPattern: m_model.OnPatternChanged(); break;
    case kRecurRowRange: m_model.OnRangeChanged(); break;
    case kRecurRowEndDate: m_model.OnEndDateChanged(); break;
    // The count row is changed through OnRowAction instead.
    default: return;
    }
    SyncRows();
    m_list.RedrawAll();
}

int RecurrenceDialog::OnRowAction(int, DWORD id, wchar_t)
{
    if (id != kRecurRowCount)
        return 1;
    int count = m_model.GetCount();
    RefString title = GetResString(kStrCount);
    CNumberDialog number;
    if (number.Run(m_hwnd, count, title, &count, kMaxCount, 1, kHeaderIcon) == 1) {
        m_model.SetCount(count);
        SyncRows();
        m_list.RedrawAll();
    }
    return 1;
}

void RecurrenceDialog::OnCommand(HWND, UINT id, HWND, UINT)
{
    if (id == IDOK || id == kCmdDialogOk)
        EndDialog(1);
    else if (id == IDCANCEL || id == kCmdDialogCancel)
        EndDialog(0);
}
