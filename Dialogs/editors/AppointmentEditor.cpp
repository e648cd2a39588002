/*
 * Creates, changes or copies an appointment on a list of option rows. NewItem and EditItem prepare
 * m_item and the flags describing how it was opened, then Run shows the editor. AddRows loads the
 * item into m_model, whose settings the rows display. Row actions open further dialogs, some
 * handing their result to the model and others working on the item itself, and Save lets the model
 * finish before the item is stored. The item lives only until Run returns.
 */
#include "Dialogs/editors/AppointmentEditor.h"

#include "Dialogs/categories/CAttendeesDialog.h"
#include "Dialogs/editors/EditorRows.h"
#include "Dialogs/templates/QuickTextDialog.h"
#include "Dialogs/editors/RecurrenceDialog.h"
#include "Dialogs/templates/TemplateChooser.h"
#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/CommaList.h"
#include "core/DateTime.h"
#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "core/RefString.h"
#include "pim/AppointmentItem.h"
#include "pim/ContactChoice.h"
#include "pim/ContactItem.h"
#include "pim/ItemTemplate.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "pim/PimItemCache.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "settings/TextSetting.h"
#include "Dialogs/editors/EditorIds.h"

#include <new>

namespace {

constexpr int kHeaderIcon = 276;
// The contact's property the chooser offers for an attendee.
constexpr CEPROPID kAttendeeAddressProperty = 0x1801001F;
constexpr CEPROPID kFileAsProperty = 0x0080001F;

// The rows in the order shown.
constexpr DWORD kRowOrder[] = {
    kApptRowSubject,    kApptRowLocation,   kApptRowStartDate, kApptRowStartTime,
    kApptRowEndDate,    kApptRowEndTime,    kApptRowAllDay,    kApptRowReminder,
    kApptRowRecurrence, kApptRowCategories, kApptRowAttendees, kApptRowBusyStatus,
    kApptRowSensitivity, kApptRowNotes};
// The position of kApptRowStartDate in kRowOrder, counted from 0. It has to follow when rows are
// added or moved before it.
constexpr int kStartDateRowIndex = 2;

} // namespace

// Defined here, where AppointmentItem is a complete type, so that the item held by m_item can be
// deleted properly.
AppointmentEditor::~AppointmentEditor() = default;

INT_PTR AppointmentEditor::Run(HWND owner, const wchar_t* title)
{
    const INT_PTR result = RunEditor(owner, title, kHeaderIcon);
    // The item is released however the editor ended, so nothing may use m_item after this.
    m_item.reset();
    return result;
}

INT_PTR AppointmentEditor::NewItem(HWND owner, const wchar_t* subject, double start, double end,
                                   const CommaList512* categories, CEOID contactOid)
{
    m_oid = 0;
    m_occurrenceDate = 0;
    m_occurrenceOnly = false;
    m_asCopy = false;
    // The nothrow form gives null when memory runs out, and the caller then gets 0 without an
    // editor being shown.
    m_item.reset(new (std::nothrow) AppointmentItem);
    if (!m_item)
        return 0;
    COptions* options = GetOptions();
    bool fromTemplate = false;
    int templates = 0;
    CountTemplates(&templates, nullptr);
    // The chooser appears only if there is at least one template. Cancelling it, or picking a file
    // that can't be loaded, leaves fromTemplate false and leads to an ordinary new appointment.
    if (templates > 0) {
        wchar_t path[MAX_PATH] = L"";
        ItemTemplate chosen;
        if (TemplateChooser::Show(owner, TemplateChooser::kModeChoose, path,
                                  ItemTemplate::kKindAppointment) &&
            chosen.Load(path)) {
            // A template is given only the subject and start; the end and categories are used only
            // on the path without a template.
            ApplyAppointmentTemplate(m_item.get(), &chosen, subject, start);
            fromTemplate = true;
        }
    }
    if (!fromTemplate)
        InitNewAppointment(m_item.get(), &options->Rmd, options->App.DefApptReminder.GetValue(),
                           subject, start, end, categories);
    // Read after the template or the defaults have been applied, as either may decide the flag,
    // and before the user can change it.
    m_allDayAtOpen = m_item->HasFlag(kItemAllDay);
    if (contactOid)
        AddContactAttendee(owner, contactOid);
    RefString title = GetResString(IDS_EDITOR_APPOINTMENT_EDITOR_NEW_TITLE);
    return Run(owner, title);
}

INT_PTR AppointmentEditor::EditItem(HWND owner, CEOID oid, double occurrenceDate, bool asCopy)
{
    m_asCopy = asCopy;
    m_item.reset(new (std::nothrow) AppointmentItem);
    if (!m_item)
        return 0;
    // Has to be set before Open, which works from the item's own options.
    m_item->openOptions = kOpenAskOccurrence;
    SYSTEMTIME date{};
    // The date starts out as the "no date" mark and is replaced only when the caller names an
    // occurrence.
    SetNoDate(date);
    if (occurrenceDate != kNoDate)
        DateToSystemTime(occurrenceDate, date);
    if (!m_item->Open(nullptr, owner, oid, 0, &date)) {
        m_item.reset();
        return 0;
    }
    m_oid = oid;
    m_occurrenceDate = occurrenceDate;
    // Known only after Open, since that is where it is settled whether one occurrence or the whole
    // series is edited. AddRows passes it on to the model.
    m_occurrenceOnly = m_item->editingOccurrence != 0;
    m_allDayAtOpen = m_item->HasFlag(kItemAllDay);
    RefString title = EditTitle(IDS_EDITOR_APPOINTMENT_EDITOR_EDIT_TITLE, asCopy);
    // The copy is prepared after m_allDayAtOpen was read, so that flag describes the appointment
    // as it was opened.
    if (asCopy)
        PrepareAppointmentCopy(m_item.get(), &GetOptions()->Rmd);
    return Run(owner, title);
}

void AppointmentEditor::AddContactAttendee(HWND owner, CEOID contactOid)
{
    // The contact is already fixed by its id, so the flags limit the user to choosing one of its
    // properties and ask for that property's value. Cancelling, or an empty value, adds no
    // attendee.
    ContactChoice chooser(owner, CCF_CHOOSEPROPERTYONLY | CCF_RETURNPROPERTYVALUE);
    chooser->rgpropidRequiredProperties = &kAttendeeAddressProperty;
    chooser->cRequiredProperties = 1;
    chooser->oidContactID = contactOid;
    const CHOOSECONTACT& chosen = chooser.Get();
    if (chooser.Show() == S_OK && chosen.bstrPropertyValueSelected &&
        chosen.bstrPropertyValueSelected[0]) {
        AttendeeEntry entry{};
        PimItemCache* contacts = GetPimConnection()->GetContactCache();
        auto* contact = contacts ? static_cast<ContactItem*>(contacts->FindByOid(contactOid))
                                 : nullptr;
        // Without a contact cache or a matching contact the name stays empty, and the attendee is
        // still added with the address.
        if (contact)
            wcsncpy_s(entry.name, contact->GetPropTextOrEmpty(kFileAsProperty), _TRUNCATE);
        // _TRUNCATE shortens an address that is too long for the field instead of treating it as
        // an error.
        wcsncpy_s(entry.address, chosen.bstrPropertyValueSelected, _TRUNCATE);
        m_item->Attendees().BeginEdit(1);
        m_item->Attendees().AddEditedEntry(&entry);
    }
}

int AppointmentEditor::AddRows(HWND dialog, WPARAM, LPARAM)
{
    CreateEditorBar(dialog);
    // Comes before the rows are added, because they show the settings that the model has just
    // filled from the item.
    m_model.Load(m_item.get(), &GetOptions()->Rmd, m_occurrenceOnly);
    for (DWORD id : kRowOrder)
        AddOptionRow(m_rows, kRowOption, m_model.GetSetting(id), id, nullptr, nullptr, FALSE,
                     FALSE);
    FillOptionList(&m_list, m_rows);
    m_list.SelectRowAndFocus(0);
    // A copy opens with the start date selected instead of the first row.
    if (m_asCopy) {
        m_list.SelectRow(kStartDateRowIndex);
        m_list.RedrawAll();
        return 0;
    }
    return 1;
}

void AppointmentEditor::OnRowChanged(int, DWORD id)
{
    // The model reacts first and may adjust other rows, hence the redraw of the whole list
    // afterwards.
    m_model.OnRowChanged(id);
    m_list.RedrawAll();
    if (id == kApptRowStartTime && m_hwnd) {
        SetForegroundWindow(m_hwnd);
        SetFocus(m_list.GetWindow());
    }
}

int AppointmentEditor::OnRowAction(int, DWORD id, wchar_t character)
{
    // Enter opens a row and is not typed text. Left as it is, the carriage return would be passed
    // to the text editors as the first character.
    if (character == L'\r')
        character = 0;
    switch (id) {
    case kApptRowSubject:
    case kApptRowLocation:
        EditText(id, character);
        break;
    case kApptRowNotes: {
        RefString text;
        if (EditNotes(&m_model.notes, character, &text)) {
            m_model.SetNotes(text);
            m_list.RedrawAll();
        }
        break;
    }
    case kApptRowRecurrence:
        EditRecurrence();
        break;
    case kApptRowCategories:
        EditCategories();
        break;
    case kApptRowAttendees:
        EditAttendees();
        break;
    default:
        break;
    }
    return 1;
}

void AppointmentEditor::EditText(DWORD id, wchar_t character)
{
    const bool isSubject = id == kApptRowSubject;
    TextSetting* row = isSubject ? &m_model.subject : &m_model.location;
    // The dialog edits this local text, so any result other than 1 leaves the model and the row
    // unchanged.
    RefString text = EditStartText(row, kStrEnterText, character);
    RefString title = GetResString(isSubject ? 711 : 2407);
    if (QuickTextDialog::Show(m_hwnd, text, title,
                              isSubject ? QuickTextDialog::kApptSubject
                                        : QuickTextDialog::kApptLocation) != 1)
        return;
    if (isSubject)
        m_model.SetSubject(text);
    else
        m_model.SetLocation(text);
    m_list.RedrawAll();
}

void AppointmentEditor::EditRecurrence()
{
    RecurrenceDialog dialog;
    // The dialog gets the item itself, so there is no result to copy into the model; only the
    // greying, which may depend on the recurrence, is worked out again.
    if (dialog.Show(m_hwnd, RecurrenceTarget{kKindAppointment, m_item.get(), nullptr}) == 1) {
        m_model.ApplyGreying();
        m_list.RedrawAll();
    }
}

void AppointmentEditor::EditCategories()
{
    // The choice is collected in a separate list and reaches the model only when it is confirmed.
    CommaList128 chosen;
    if (ChooseCategories(&m_item->Categories(), &chosen)) {
        m_model.SetCategories(&chosen);
        m_list.RedrawAll();
    }
}

void AppointmentEditor::EditAttendees()
{
    // The dialog is given the item's own attendee list, so afterwards the model only has to show
    // it anew.
    if (CAttendeesDialog::Show(m_hwnd, &m_item->Attendees()) == 1) {
        m_model.ShowAttendees();
        m_list.RedrawAll();
    }
}

void AppointmentEditor::Save()
{
    // Must come before SaveAndEnd, so that the model can finish its part while the item is still
    // unsaved.
    m_model.PrepareSave();
    SaveAndEnd(m_item.get(), m_asCopy);
}

