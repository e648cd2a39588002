/*
 * Shows a stored appointment or task as a read-only page in a modal dialog and runs the menu
 * commands on it; a contact is handed to the device's form. Show creates the page object and the
 * dialog, and OnInitDialog builds the menu and posts WM_PREVIEW_RELOAD. OnMessage then reads the
 * item and fills the page for its kind. Of the item, the dialog keeps the id, kind and dates
 * rather than an open object, so commands go back to the store by id. The value given to EndDialog
 * travels back to Show, which returns or shows the item once more.
 */
#include <devicecompat.h>

#include "Dialogs/previews/ItemDetailsDialog.h"

#include "Dialogs/editors/AppointmentEditor.h"
#include "Dialogs/previews/ContactCard.h"
#include "Dialogs/previews/ItemDetailsText.h"
#include "Dialogs/previews/ItemStatusIcons.h"
#include "Dialogs/previews/PreviewDialogSetup.h"
#include "Dialogs/previews/PreviewDialogStyle.h"
#include "Dialogs/editors/TaskEditor.h"
#include "HTML Preview Control/HtmlPreviewDialog.h"
#include "HTML Preview Control/PreviewLog.h"
#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/CommaList.h"
#include "core/DateText.h"
#include "core/DateTime.h"
#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "core/RefString.h"
#include "core/ScreenScaling.h"
#include "pim/AppointmentItem.h"
#include "pim/ItemCommands.h"
#include "pim/PimCom.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "pim/TaskItem.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/ReminderSetting.h"
#include "settings/SettingsServices.h"
#include "settings/TextSetting.h"
#include "Dialogs/DialogIds.h"
#include "Dialogs/editors/EditorIds.h"
#include "Dialogs/previews/PreviewIds.h"

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Logged together with the line number by the catch blocks of the handlers below.
constexpr const wchar_t* kSource = L".\\Dialogs\\ItemDetailsDialog";
constexpr int kHeaderIconTask = 275;
constexpr int kHeaderIconAppointment = 276;
// Both the length of the icon arrays and the limit passed to the icon collectors; the two must
// stay equal, or a collector could write past its array.
constexpr int kMaxHeaderIcons = 12;
constexpr int kMaxHeaderCategoryIcons = 3;

// Means that no colour is set. It cannot clash with a real colour, because RGB() leaves the high
// byte zero.
constexpr COLORREF kDefaultColor = 0xFFFFFFFF;

// Returns an owned string, so a caller can hold several texts at once and take c_str() from its
// own locals.
std::wstring Res(UINT id)
{
    return GetResString(id);
}

std::wstring LongDate(double date)
{
    // Zeroed first, so the result is an empty string if the formatter writes nothing. The size
    // passed on counts characters, not bytes.
    wchar_t text[kShortDateChars * 2] = {};
    FormatLongDateShort(date, text, static_cast<int>(std::size(text)));
    return text;
}

std::wstring JoinCategories(const CommaList& categories)
{
    // The joined list has to fit in 1024 characters with its terminator; Join is given that limit.
    wchar_t text[1024] = {};
    categories.Join(text, static_cast<int>(std::size(text)));
    return text;
}

// The sentence of the item's recurrence pattern as the store keeps it.
std::wstring RecurrenceSentence(HWND owner, CEOID oid, bool appointment, bool allDay)
{
    // Declared before the interface pointers and so destroyed after them: the session outlives
    // what was fetched through it.
    PimConnection connection = PimConnection::ConstructAndLogon(owner);
    ComPtr<IDispatch> item;
    if (FAILED(connection.GetItemFromOid(oid, item.Out())) || !item)
        return L"";
    ComPtr<IRecurrencePattern> pattern;
    // The pattern is reached through a different interface for each kind, so `appointment` must
    // match the item behind the id. A mismatch or a failed call gives an empty sentence, not an
    // error.
    if (appointment) {
        ComPtr<IAppointment> typed = item.As<IAppointment>(IID_IAppointment);
        if (!typed || FAILED(typed->GetRecurrencePattern(pattern.Out())))
            return L"";
    } else {
        ComPtr<ITask> typed = item.As<ITask>(IID_ITask);
        if (!typed || FAILED(typed->GetRecurrencePattern(pattern.Out())))
            return L"";
    }
    if (!pattern)
        return L"";
    RefString sentence;
    DescribeRecurrence(pattern.Get(), sentence, allDay, true);
    return sentence.c_str();
}

// The dialog's fonts come from the options whenever a PageStyle is made; the colours stay at the
// default until ItemPageStyle finds a colour scheme.
struct PageStyle {
    PreviewDialogStyle dialog = PreviewDialogStyle::FromOptions();
    const wchar_t* picture = nullptr;
    COLORREF background = kDefaultColor;
    COLORREF header = kDefaultColor;
    COLORREF text = kDefaultColor;
    COLORREF link = kDefaultColor;
};

// The item pages' look: the preview colours of the scheme, and the page
// picture of the option in place of the background colour.
PageStyle ItemPageStyle(const TextSetting& pictureOption)
{
    PageStyle style;
    // Null when there is no picture to use; the choice of background below depends on that.
    style.picture = PagePictureOption(pictureOption.GetText());
    if (CColorScheme* colors = GetColorScheme()) {
        // A picture and a background colour exclude each other: with a picture set, the scheme's
        // background is not passed on.
        style.background = style.picture ? kDefaultColor : colors->Prv.Bkgd.GetValue();
        style.header = colors->Prv.Headers.GetValue();
        style.text = colors->Prv.Text.GetValue();
        style.link = colors->Prv.Links.GetValue();
    }
    return style;
}

// With no icons collected the header is left as it is.
void ShowHeaderIcons(CBaseDialog& dialog, const HICON* icons, int count, int size)
{
    if (count > 0)
        dialog.SetHeaderIcons(size, count, icons);
}

} // namespace

bool ItemDetailsDialog::Show(HWND parent, CEOID oid, int kind, double date, int editFlag,
                             double occurrenceDate)
{
    // Contacts never reach the dialog, and the result is true even if the contact could not be
    // opened.
    if (kind == kKindContact) {
        ShowContact(oid, editFlag != 0);
        return true;
    }
    // One pass for each showing of the item. Completing a task ends the dialog with
    // kCmdCompleteTask, and the next pass reads the task again from the store, so page and menu
    // both show its new state.
    for (;;) {
        ItemDetailsDialog dialog;
        dialog.m_date = date;
        dialog.m_oid = oid;
        dialog.m_editFlag = editFlag;
        dialog.m_kind = kind;
        dialog.m_occurrenceDate = occurrenceDate;
        // Owned here while the dialog holds a plain pointer to it, so it must live until DoModal
        // has returned.
        std::unique_ptr<HtmlItemPreview> preview(new (std::nothrow) HtmlItemPreview);
        if (!preview)
            return false;
        int icon = 0;
        // Just the pointer for the item's kind is set; the other stays null, and OnMessage checks
        // it before filling a page.
        if (kind == kKindTask) {
            dialog.m_taskPreview = preview.get();
            icon = kHeaderIconTask;
        } else if (kind == kKindAppointment) {
            dialog.m_appointmentPreview = preview.get();
            icon = kHeaderIconAppointment;
        }
        const INT_PTR result =
            dialog.DoModal(parent, ProgramModule(), kDialogTemplateCaptioned, L"", TRUE, icon);
        preview.reset();
        // 1 comes from closing or deleting, 2 from a task that could not be opened, and an
        // editor's own result also arrives here. kCmdCompleteTask must therefore differ from 1 and
        // 2, or a completed task would not be shown again.
        if (result == 1 || result == 2)
            return true;
        if (result != kCmdCompleteTask)
            return false;
    }
}

void ItemDetailsDialog::ShowContact(CEOID oid, bool edit)
{
    PimConnection connection = PimConnection::ConstructAndLogon(nullptr);
    ComPtr<IItem> item;
    if (FAILED(connection.GetItemFromOidEx(oid, 0, item.Out())) || !item)
        return;
    // The device's contact form leaves saving an accepted edit to its caller.
    if (edit) {
        // Compared with S_OK rather than tested with SUCCEEDED, so another success code such as
        // S_FALSE does not save the contact.
        if (item->Edit(nullptr) == S_OK)
            item->Save();
    } else {
        item->Display(nullptr);
    }
}

double ItemDetailsDialog::OpenDate() const
{
    // The occurrence date wins when there is one; kNoDate means the item is opened on the date
    // that was tapped.
    return m_occurrenceDate != kNoDate ? m_occurrenceDate : m_date;
}

// Asks the store instead of the page, because the menu is built before the item is read for
// display. If the task cannot be read it counts as open, so the command to complete it is still
// offered.
bool ItemDetailsDialog::IsTaskOpenInStore() const
{
    PimConnection connection = PimConnection::ConstructAndLogon(m_hwnd);
    ComPtr<IDispatch> item;
    if (FAILED(connection.GetItemFromOid(m_oid, item.Out())) || !item)
        return true;
    ComPtr<ITask> task = item.As<ITask>(IID_ITask);
    if (!task)
        return true;
    // Preset to the values of an open task, so a getter that fails without writing leaves the task
    // open. Either a completion date or the complete flag is enough to count it as done.
    DATE completed = kNoDate;
    VARIANT_BOOL complete = VARIANT_FALSE;
    task->get_DateCompleted(&completed);
    task->get_Complete(&complete);
    return completed == kNoDate && !complete;
}

HMENU ItemDetailsDialog::BuildMenu(int kind, bool taskOpen)
{
    HMENU bar = CreateMenu();
    HMENU popup = CreatePopupMenu();
    // Either creation may fail on its own, so whichever menu exists is destroyed before giving up.
    if (!bar || !popup) {
        if (bar)
            DestroyMenu(bar);
        if (popup)
            DestroyMenu(popup);
        return nullptr;
    }
    const bool task = kind == kKindTask;
    AppendMenuW(bar, MF_STRING, kCmdEdit, Res(IDS_EDIT).c_str());
    AppendMenuW(popup, MF_STRING, kCmdEdit, Res(IDS_EDIT).c_str());
    if (task && taskOpen)
        AppendMenuW(popup, MF_STRING, kCmdCompleteTask, Res(IDS_PREVIEW_COMPLETE_TASK).c_str());
    AppendMenuW(popup, MF_STRING, kCmdDelete, Res(IDS_DELETE).c_str());
    AppendMenuW(popup, MF_STRING, kCmdBeam,
                Res(task ? IDS_PREVIEW_BEAM_TASK : IDS_PREVIEW_BEAM_APPOINTMENT).c_str());
    if (task)
        AppendMenuW(popup, MF_STRING, kCmdMakeAppointment,
                    Res(IDS_PREVIEW_MAKE_APPOINTMENT).c_str());
    else
        AppendMenuW(popup, MF_STRING, kCmdMakeTask, Res(IDS_PREVIEW_MAKE_TASK).c_str());
    AppendMenuW(popup, MF_STRING, kCmdClose, Res(IDS_CANCEL).c_str());
    // From here the popup belongs to the bar and is destroyed with it; it must not be destroyed
    // separately.
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), Res(IDS_MENU).c_str());
    return bar;
}

BOOL ItemDetailsDialog::OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags)
{
    CBaseDialog::OnInitDialog(dialog, focus, lParam, initFlags);
    // An exception must not escape into the window procedure that called this handler. After a
    // failure the dialog still opens, perhaps without a control, hence the check before SetFocus.
    try {
        HMENU menu = BuildMenu(m_kind, m_kind == kKindTask && IsTaskOpenInStore());
        HtmlItemPreview* preview = m_kind == kKindTask ? m_taskPreview : m_appointmentPreview;
        SetUpPreviewDialog(*this, dialog, menu, preview, m_control);
    } catch (...) {
        LogPreviewException(kSource, __LINE__);
    }
    if (m_control)
        SetFocus(m_control);
    // The dialog shows first; the item is read once it is up.
    PostMessageW(dialog, WM_PREVIEW_RELOAD, 0, 0);
    return TRUE;
}

void ItemDetailsDialog::Layout(HWND, RECT& free)
{
    FitPreviewControl(m_control, free);
}

void ItemDetailsDialog::OnSetFocus(HWND)
{
    // Passes the focus on to the page control, so that keys reach the page and not the bare
    // dialog.
    if (m_control)
        SetFocus(m_control);
}

void ItemDetailsDialog::ShowTaskPage()
{
    TaskItem task;
    // An unreadable task closes the dialog with 2, which Show treats as a normal close.
    if (!task.Open(nullptr, m_hwnd, m_oid, 0)) {
        EndDialog(2);
        return;
    }
    HICON icons[kMaxHeaderIcons] = {};
    // The size wanted for this screen goes in by value and the collector may write back another
    // one; the header must be given the size that came back.
    int iconSize = HeaderIconSizeForDpi(ScreenDpiX());
    int count = CollectTaskIcons(&task, iconSize, icons, kMaxHeaderIcons, kMaxHeaderCategoryIcons,
                                 &iconSize, true, false, true, 0, false);
    ShowHeaderIcons(*this, icons, count, iconSize);

    const std::wstring subject =
        task.GetSubject() && *task.GetSubject() ? task.GetSubject() : Res(IDS_NO_SUBJECT);
    // Missing start and due dates show this word, whereas an open task's completion date, missing
    // categories and a missing reminder leave their rows empty.
    const std::wstring none = Res(IDS_NONE);
    const std::wstring labels[] = {Res(IDS_PREVIEW_COMPLETED), Res(IDS_PREVIEW_START),
                                   Res(IDS_PREVIEW_DUE),       Res(IDS_CATEGORIES),
                                   Res(IDS_EDITOR_REMINDER),   Res(IDS_EDITOR_RECURRENCE)};
    const std::wstring completed = task.IsComplete() ? LongDate(task.completed) : L"";
    const std::wstring start = task.HasStartDate() ? LongDate(task.start) : none;
    const std::wstring due = task.HasNoDueDate() ? none : LongDate(task.due);
    const std::wstring categories =
        task.Categories().GetCount() > 0 ? JoinCategories(task.Categories()) : L"";
    std::wstring reminder;
    if (task.HasFlag(kItemReminder)) {
        wchar_t time[kTimeChars] = {};
        FormatTime(task.reminder, time, false);
        reminder = LongDate(task.reminder) + L" " + time;
    }
    // Read from the store in a session of its own, and only for a recurring task, which spares the
    // others that second trip.
    const std::wstring recurrence =
        task.HasFlag(kItemRecurring) ? RecurrenceSentence(m_hwnd, m_oid, false, false) : L"";

    // The record is filled from c_str() of the locals above and from the open task. They all live
    // to the end of this method, so the pointers are still valid while the page is built.
    TaskPageRecord record;
    record.subject = subject.c_str();
    record.noteText = task.GetNotesText();
    // Rows 0 to 4 take labels 0 to 4 in the same order; the sixth label, for the recurrence, has a
    // field of its own. Reordering the labels means changing these indexes too.
    record.rows[0] = {labels[0].c_str(), completed.c_str()};
    record.rows[1] = {labels[1].c_str(), start.c_str()};
    record.rows[2] = {labels[2].c_str(), due.c_str()};
    record.rows[3] = {labels[3].c_str(), categories.c_str()};
    record.rows[4] = {labels[4].c_str(), reminder.c_str()};
    record.recurrenceLabel = labels[5].c_str();
    record.recurrenceText = recurrence.c_str();

    const PageStyle style = ItemPageStyle(GetOptions()->App.ImgTaskPrv);
    m_taskPreview->SetupTaskPreview(style.dialog.size, style.dialog.face, style.dialog.headerBold,
                                    style.dialog.textBold, style.dialog.noBold, style.picture,
                                    true, style.background, style.header, style.text, style.link,
                                    nullptr);
    m_taskPreview->ShowTaskPreview(record);
}

void ItemDetailsDialog::ShowAppointmentPage()
{
    AppointmentItem appointment;
    // Has to be set before Open, which is the call that picks the occurrence from `when`.
    appointment.openOptions = kOpenOccurrenceSilently;
    SYSTEMTIME when{};
    // A recurring appointment is one stored item with many dates, so the id alone does not say
    // which occurrence to show.
    DateToSystemTime(OpenDate(), when);
    if (!appointment.Open(nullptr, m_hwnd, m_oid, 0, &when))
        return;
    HICON icons[kMaxHeaderIcons] = {};
    int iconSize = HeaderIconSizeForDpi(ScreenDpiX());
    int count =
        CollectAppointmentIcons(&appointment, iconSize, icons, kMaxHeaderIcons,
                                kMaxHeaderCategoryIcons, &iconSize, DateNow(), true, 0, false);
    ShowHeaderIcons(*this, icons, count, iconSize);

    int attendeeCount = 0;
    // The entries are reached through the open appointment, so it must stay in scope until the
    // page has been shown.
    const AttendeeEntry* attendees = appointment.Attendees().GetEntries(&attendeeCount);
    const bool allDay = appointment.HasFlag(kItemAllDay);
    const std::wstring subject = AppointmentSubjectText(appointment.GetSubject(),
                                                        attendeeCount > 0,
                                                        appointment.GetOrganizer());
    const wchar_t* location = appointment.GetLocation();
    // For example, a location of Room 4 becomes (Room 4) on the header's second line; without a
    // location the line is empty, with no bare parentheses.
    const std::wstring place =
        location && *location ? L"(" + std::wstring(location) + L")" : std::wstring();
    const std::wstring times =
        AppointmentTimeText(appointment.start, appointment.end, allDay, DateNow());
    std::wstring reminder;
    if (appointment.HasFlag(kItemReminder)) {
        RefString interval;
        FormatReminderInterval(static_cast<DWORD>(appointment.reminderMinutes), false, interval);
        reminder = interval.c_str();
    }
    const std::wstring categories = appointment.Categories().GetCount() > 0
                                        ? JoinCategories(appointment.Categories())
                                        : L"";
    // An unknown status gives id 0, which must not be looked up as a string; the text stays empty
    // instead.
    const UINT showAsId = ShowTimeAsStringId(appointment.busyStatus);
    const std::wstring showAs = showAsId ? Res(showAsId) : L"";
    const std::wstring recurrence = appointment.HasFlag(kItemRecurring)
                                        ? RecurrenceSentence(m_hwnd, m_oid, true, allDay)
                                        : L"";
    const std::wstring labels[] = {Res(IDS_EDITOR_REMINDER), Res(IDS_CATEGORIES),
                                   Res(IDS_EDITOR_ATTENDEES), Res(IDS_EDITOR_SHOW_TIME_AS),
                                   Res(IDS_EDITOR_RECURRENCE)};

    // As with the task page, the record points into locals that must outlive the ShowApptPreview
    // call.
    ApptPageRecord record;
    record.subject = subject.c_str();
    record.headerLine2 = place.c_str();
    record.headerLine3 = times.c_str();
    record.reminderLabel = labels[0].c_str();
    record.reminderText = reminder.c_str();
    record.categoriesLabel = labels[1].c_str();
    record.categoriesText = categories.c_str();
    record.attendeesLabel = labels[2].c_str();
    for (int i = 0; i < attendeeCount; ++i)
        record.attendees.push_back({attendees[i].name, attendees[i].address});
    record.showTimeAsLabel = labels[3].c_str();
    record.showTimeAsText = showAs.c_str();
    record.recurrenceLabel = labels[4].c_str();
    record.recurrenceText = recurrence.c_str();
    record.noteText = appointment.GetNotesText();

    const PageStyle style = ItemPageStyle(GetOptions()->App.ImgApptPrv);
    m_appointmentPreview->SetupApptPreview(
        style.dialog.size, style.dialog.face, style.dialog.headerBold, style.dialog.textBold,
        style.dialog.noBold, style.picture, true, style.background, style.header, style.text,
        style.link, nullptr);
    m_appointmentPreview->ShowApptPreview(record);
}

void ItemDetailsDialog::MakeCounterpart()
{
    // Stays 0 when the item cannot be opened or nothing was created, and then no message appears.
    // The dialog remains open on the original item either way.
    CEOID made = 0;
    if (m_kind == kKindAppointment) {
        AppointmentItem appointment;
        appointment.openOptions = kOpenOccurrenceSilently;
        SYSTEMTIME when{};
        DateToSystemTime(m_date, when);
        if (appointment.Open(nullptr, m_hwnd, m_oid, 0, &when))
            made = appointment.CreateTask(m_hwnd);
    } else {
        TaskItem task;
        if (task.Open(nullptr, m_hwnd, m_oid, 0))
            made = task.CreateAppointment(m_hwnd);
    }
    if (made)
        ResMessageBox(m_hwnd, IDS_PREVIEW_ITEM_CREATED, 0, MB_ICONASTERISK);
}

// The result becomes the dialog's own through EndDialog, so a 1 or 2 from the editor makes Show
// return true.
INT_PTR ItemDetailsDialog::EditItem()
{
    if (m_kind == kKindAppointment) {
        AppointmentEditor editor;
        return editor.EditItem(m_hwnd, m_oid, OpenDate(), false);
    }
    TaskEditor editor;
    return editor.EditItem(m_hwnd, m_oid, m_date, false);
}

void ItemDetailsDialog::OnCommand(HWND, UINT id, HWND, UINT)
{
    try {
        switch (id) {
        case kCmdEdit:
            EndDialog(EditItem());
            break;
        case kCmdMakeTask:
        case kCmdMakeAppointment:
            MakeCounterpart();
            break;
        case kCmdCompleteTask:
            // The store is changed before the dialog ends, since the next pass in Show reads the
            // task's state from there.
            SetTaskComplete(m_oid, 1);
            EndDialog(kCmdCompleteTask);
            break;
        // The braces are needed: without them the later case labels would jump past the
        // initialization of `confirm`, which C++ does not allow.
        case kCmdDelete: {
            const BOOL confirm = GetOptions()->App.ConfirmOnDelete.GetValue() != 0;
            // A result of 1 keeps the dialog open on the item; any other result closes it.
            if (DeleteItemByOid(m_oid, m_hwnd, confirm, m_date) != 1)
                EndDialog(1);
            break;
        }
        case kCmdBeam: {
            PimConnection connection = PimConnection::ConstructAndLogon(m_hwnd);
            connection.BeamItem(m_oid);
            break;
        }
        case IDOK:
        case IDCANCEL:
        case kCmdDialogOk:
        case kCmdClose:
            EndDialog(1);
            break;
        default:
            break;
        }
    } catch (...) {
        LogPreviewException(kSource, __LINE__);
    }
}

LRESULT ItemDetailsDialog::OnMessage(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    try {
        // Posted by OnInitDialog, so it arrives after the dialog has been set up and its control
        // created.
        if (message == WM_PREVIEW_RELOAD) {
            if (m_kind == kKindTask && m_taskPreview)
                ShowTaskPage();
            else if (m_kind == kKindAppointment && m_appointmentPreview)
                ShowAppointmentPage();
        } else if (message == WM_PREVIEW_OPENITEM) {
            // The message carries the contact's store id in lParam.
            DisplayContactCard(dialog, static_cast<CEOID>(lParam));
        }
    } catch (...) {
        LogPreviewException(kSource, __LINE__);
    }
    return 0;
}
