/*
 * Shows one task as a list of rows, for a new task, an existing one or a copy. NewItem and
 * EditItem prepare m_item and hand over to Run; AddRows then loads the model from the item, so the
 * item has to exist before the window does. Rows that need a dialog of their own go through
 * OnRowAction, which passes an accepted answer to the model, while other changes arrive in
 * OnRowChanged. Save brings the recurrence pattern up to date before the item is stored.
 */
#include "Dialogs/editors/TaskEditor.h"

#include "Dialogs/editors/EditorRows.h"
#include "Dialogs/templates/QuickTextDialog.h"
#include "Dialogs/editors/RecurrenceDialog.h"
#include "Dialogs/templates/TemplateChooser.h"
#include "controls/DatePicker.h"
#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/CFontCache.h"
#include "core/CommaList.h"
#include "core/DateTime.h"
#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "core/RefString.h"
#include "pim/ItemTemplate.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "pim/TaskItem.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Dialogs/editors/EditorIds.h"

#include <new>

namespace {

constexpr int kHeaderIcon = 275;

// The rows in the order shown.
constexpr DWORD kRowOrder[] = {kTaskRowSubject,      kTaskRowImportance,   kTaskRowStatus,
                               kTaskRowStart,        kTaskRowDue,          kTaskRowRecurrence,
                               kTaskRowReminderDate, kTaskRowReminderTime, kTaskRowCategories,
                               kTaskRowSensitivity,  kTaskRowNotes};
// Must match the place of kTaskRowStart in kRowOrder, counted from 0; a row put in before it moves
// this index as well.
constexpr int kStartDateRowIndex = 3;

} // namespace

// Defined here, where TaskItem is a complete type, as the smart pointer m_item needs in order to
// delete it.
TaskEditor::~TaskEditor() = default;

INT_PTR TaskEditor::Run(HWND owner, const wchar_t* title)
{
    const INT_PTR result = RunEditor(owner, title, kHeaderIcon);
    // The item lives for one run only: it is released once the editor has closed, whatever the
    // result.
    m_item.reset();
    return result;
}

INT_PTR TaskEditor::NewItem(HWND owner, const wchar_t* subject, double start, double due,
                            const CommaList512* categories)
{
    // Clears what an earlier EditItem on the same object may have left behind.
    m_oid = 0;
    m_occurrenceDate = 0;
    m_asCopy = false;
    m_item.reset(new (std::nothrow) TaskItem);
    if (!m_item)
        return 0;
    COptions* options = GetOptions();
    bool fromTemplate = false;
    int templates = 0;
    CountTemplates(nullptr, &templates);
    // The chooser appears only when there are templates. Leaving it without a choice, or a
    // template that fails to load, does not give up the new task: it is set up the plain way
    // below. The template path takes the subject and due date from the caller but not the start
    // date or categories.
    if (templates > 0) {
        wchar_t path[MAX_PATH] = L"";
        ItemTemplate chosen;
        if (TemplateChooser::Show(owner, TemplateChooser::kModeChoose, path,
                                  ItemTemplate::kKindTask) &&
            chosen.Load(path)) {
            ApplyTaskTemplate(m_item.get(), &chosen, subject, due);
            fromTemplate = true;
        }
    }
    if (!fromTemplate)
        InitNewTask(m_item.get(), &options->Rmd, options->App.NewTasksUndated.IsOn(), subject,
                    start, due, categories);
    RefString title = GetResString(IDS_EDITOR_TASK_EDITOR_NEW_TITLE);
    return Run(owner, title);
}

INT_PTR TaskEditor::EditItem(HWND owner, CEOID oid, double date, bool asCopy)
{
    m_asCopy = asCopy;
    m_item.reset(new (std::nothrow) TaskItem);
    if (!m_item)
        return 0;
    // The occurrence date starts as none and is converted only when the caller names one, so
    // kNoDate itself never goes through the conversion.
    SYSTEMTIME when{};
    SetNoDate(when);
    if (date != kNoDate)
        DateToSystemTime(date, when);
    if (!m_item->Open(nullptr, owner, oid, 0, &when)) {
        m_item.reset();
        return 0;
    }
    m_oid = oid;
    m_occurrenceDate = date;
    RefString title = EditTitle(IDS_EDITOR_TASK_EDITOR_EDIT_TITLE, asCopy);
    if (asCopy)
        PrepareTaskCopy(m_item.get(), &GetOptions()->Rmd);
    return Run(owner, title);
}

int TaskEditor::AddRows(HWND dialog, WPARAM, LPARAM)
{
    CreateEditorBar(dialog);
    m_model.Load(m_item.get(), &GetOptions()->Rmd);
    for (DWORD id : kRowOrder)
        AddOptionRow(m_rows, kRowOption, m_model.GetSetting(id), id, nullptr, nullptr, FALSE,
                     FALSE);
    FillOptionList(&m_list, m_rows);
    m_list.SelectRow(0);
    m_model.ApplyRecurrenceGreying();
    m_list.RedrawAll();
    // A copy opens with the start date row selected instead of the subject.
    if (m_asCopy) {
        m_list.SelectRow(kStartDateRowIndex);
        m_list.RedrawAll();
        return 0;
    }
    return 1;
}

void TaskEditor::OnRowChanged(int, DWORD id)
{
    m_model.OnRowChanged(id);
    m_list.RedrawAll();
}

int TaskEditor::OnRowAction(int, DWORD id, wchar_t character)
{
    // Enter only opens the row, so it is turned into 0 and not handed on as a typed character.
    if (character == L'\r')
        character = 0;
    switch (id) {
    case kTaskRowSubject:
        EditSubject(character);
        break;
    case kTaskRowStart:
    case kTaskRowDue:
    case kTaskRowReminderDate:
        EditDate(id);
        break;
    case kTaskRowRecurrence:
        EditRecurrence();
        break;
    case kTaskRowNotes: {
        RefString text;
        if (EditNotes(&m_model.notes, character, &text)) {
            m_model.SetNotes(text);
            m_list.RedrawAll();
        }
        break;
    }
    case kTaskRowCategories:
        EditCategories();
        break;
    default:
        break;
    }
    return 1;
}

void TaskEditor::EditSubject(wchar_t character)
{
    RefString text = EditStartText(&m_model.subject, kStrEnterText, character);
    RefString title = GetResString(711);
    if (QuickTextDialog::Show(m_hwnd, text, title, QuickTextDialog::kTaskSubject) != 1)
        return;
    m_model.SetSubject(text);
    m_list.RedrawAll();
}

// The cast relies on the id naming a date row, which holds for the three ids OnRowAction sends
// here. The picker's answer goes to the model unexamined along with the date, and the list is
// redrawn only if the model reports true.
void TaskEditor::EditDate(DWORD id)
{
    auto* row = static_cast<DateSetting*>(m_model.GetSetting(id));
    SYSTEMTIME date{};
    DateToSystemTime(m_model.PickerStartDate(id), date);
    COptions* options = GetOptions();
    CFontCache* fonts = GetSystemFontCache();
    RefString title = row->GetLabel();
    const int answer = ShowDatePicker(
        m_hwnd, ProgramModule(), kDialogTemplateCaptioned, title, &date, 0, row->IsNoneAllowed(),
        options->App.DatePickFocus.GetValue(), static_cast<int>(options->Cal.WeekOne.GetValue()),
        static_cast<int>(options->Cal.FirstDayOfWeek.GetValue()), fonts->GetFont(9, 0),
        fonts->GetFont(9, 1));
    if (m_model.OnDatePicked(id, answer, SystemTimeToDate(date)))
        m_list.RedrawAll();
}

// The dialog writes an accepted pattern straight into m_item, so the model is told afterwards and
// has nothing to copy back itself. After a cancel the item's pattern is as it was.
void TaskEditor::EditRecurrence()
{
    RecurrenceDialog dialog;
    if (dialog.Show(m_hwnd, RecurrenceTarget{kKindTask, nullptr, m_item.get()}) == 1)
        m_model.OnRecurrenceAccepted();
    m_list.RedrawAll();
}

void TaskEditor::EditCategories()
{
    CommaList128 chosen;
    if (ChooseCategories(&m_item->Categories(), &chosen)) {
        m_model.SetCategories(&chosen);
        m_list.RedrawAll();
    }
}

void TaskEditor::Save()
{
    // Must come before saving, so that the stored pattern follows a start or due date moved in
    // this session.
    m_model.RederivePattern();
    SaveAndEnd(m_item.get(), m_asCopy);
}

