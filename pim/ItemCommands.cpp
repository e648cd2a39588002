/*
 * Carries out the commands a user gives on a single stored item: delete, set categories, complete,
 * set importance and beam. The commands that take an oid log on to the store, open the item
 * through the interface of its kind, change it and save it. The delete functions can also be
 * called with an open item; they put the questions to the user and bring the store's answer down
 * to done, declined or failed. The last two functions turn a store error into text for a message
 * box.
 */
#include "pim/ItemCommands.h"

#include <cstdio>

#include "core/BaseServices.h"
#include "core/LanguageModule.h"
#include "core/RefString.h"
#include "pim/PimCom.h"
#include "pim/PimConnection.h"
#include "pim/PimPrompt.h"

namespace {

constexpr UINT kStringMeetingCancel = 5004;
constexpr UINT kStringDeleteAllOccurrences = 5007;
constexpr UINT kStringDeleteAppointment = 5008;
constexpr UINT kStringDeleteTask = 5009;
constexpr UINT kStringDeleteContact = 5010;
constexpr UINT kStringTaskAllSure = 5012;
constexpr UINT kStringTaskOneSure = 5013;
constexpr UINT kStringAppointmentAllSure = 5014;
constexpr UINT kStringAppointmentOneSure = 5015;
constexpr UINT kStringErrorHeading = 5016;
constexpr UINT kStringErrorUnknown = 5023;

// These are compared with what PimConnection::GetItemType returns, so they have to keep its
// numbering; they are not the DayQuery bits.
constexpr int kKindAppointment = 1;
constexpr int kKindContact = 2;
constexpr int kKindTask = 3;

// Borrowed, not owned: whoever set it has to set it back to null before the connection goes away.
// While it is null, no change message is posted.
PimConnection* g_appConnection = nullptr;

int Ask(HWND owner, const wchar_t* text, UINT flags)
{
    return PimMessageBox(owner, text ? text : L"", GetProductName(), flags);
}

// Yes, No or (on a Pocket PC) Cancel.
int AskChoice(HWND owner, const wchar_t* text)
{
    // Without a Cancel button the callers still work, since they treat an answer other than Yes or
    // No as a refusal.
    UINT buttons = IsSmartphoneEdition() ? MB_YESNO : MB_YESNOCANCEL;
    return Ask(owner, text, buttons | MB_ICONQUESTION);
}

bool Confirmed(HWND owner, UINT textId, UINT icon)
{
    return Ask(owner, GetResString(textId), MB_YESNO | icon) == IDYES;
}

// A Smartphone asks once more before anything is deleted.
bool SecondConfirmation(HWND owner, UINT textId)
{
    // On other devices the left side is already true, so no box appears and the first answer
    // stands.
    return !IsSmartphoneEdition() || Confirmed(owner, textId, MB_ICONQUESTION);
}

// Keeps the two results callers act on, 1 for declined and a negative failure code, and turns
// other success codes into 0. So 0 and 2 both give 0, while 0x80040066, negative as an HRESULT,
// comes back unchanged.
int MapResult(int result)
{
    if (result == 1 || result < 0)
        return result;
    return 0;
}

// If the status can't be read the item counts as no meeting, so it can still be deleted, without
// the question about a cancellation.
bool IsMeeting(IAppointment* appointment)
{
    long status = 0;
    if (FAILED(appointment->get_MeetingStatus(&status)))
        return false;
    return status == olMeeting || status == olMeetingReceived;
}

// Deletes the appointment or occurrence; a meeting asks first whether the
// attendees get a cancellation. *deleted tells whether Delete was called.
int DeleteMeetingStep(IAppointment* target, bool meeting, HWND owner, bool* deleted)
{
    *deleted = false;
    // Yes cancels the meeting and then deletes it, No deletes it without a cancellation, and any
    // other answer returns 1 with the item untouched. Cancel has to come first, while the item
    // still exists.
    if (meeting) {
        int answer = AskChoice(owner, GetResString(kStringMeetingCancel));
        if (answer == IDYES)
            target->Cancel();
        else if (answer != IDNO)
            return 1;
    }
    *deleted = true;
    return target->Delete();
}

// Finds the occurrence through the series' recurrence pattern and deletes that alone. The meeting
// flag is passed in because the caller has already read it from the series.
int DeleteOneOccurrence(IAppointment* series, bool meeting, HWND owner, double occurrenceDate)
{
    ComPtr<IRecurrencePattern> pattern;
    if (FAILED(series->GetRecurrencePattern(pattern.Out())) || !pattern)
        return 1;
    ComPtr<IAppointment> occurrence;
    // Cuts off the time of day, as the occurrence is looked up by date: 39000.75 becomes 39000.0.
    double day = static_cast<double>(static_cast<long long>(occurrenceDate));
    if (FAILED(pattern->GetOccurrence(day, occurrence.Out())) || !occurrence)
        return 1;
    bool deleted = false;
    int result = DeleteMeetingStep(occurrence.Get(), meeting, owner, &deleted);
    // Deleting an occurrence makes an exception of the series, which is kept
    // only when the series is saved.
    if (deleted)
        series->Save();
    return result;
}

// The store hands items out as IDispatch, and the interface for the kind is asked of that. Both a
// failed lookup and a wrong kind are meant to end in an empty pointer, so callers test the result
// before use.
template <class T> ComPtr<T> OpenAs(PimConnection& connection, CEOID oid, REFIID iid)
{
    ComPtr<IDispatch> item;
    if (FAILED(connection.GetItemFromOid(oid, item.Out())) || !item)
        return ComPtr<T>();
    return item.template As<T>(iid);
}

// A plain short-lived connection; false when the store can't be reached.
bool LogonPlain(PimConnection& connection)
{
    return connection.Logon(nullptr, false, nullptr, 0, nullptr);
}

// Builds the HRESULT form of a Win32 code at compile time, for use in the table below. The code
// has to fit in the low 16 bits: ERROR_FILE_CORRUPT, 1392 or 0x570, becomes 0x80070570.
constexpr HRESULT Win32Error(DWORD code)
{
    return static_cast<HRESULT>(0x80070000u | code);
}

struct PoomErrorText {
    HRESULT code;
    UINT message;
};

// The position in this table is printed in the message, so a new entry belongs at the end, or the
// numbers users report would change meaning. Some codes share a text, such as 5002, and only that
// number tells them apart.
constexpr PoomErrorText kPoomErrors[] = {
    {static_cast<HRESULT>(0x80040066), 5019},
    {static_cast<HRESULT>(0x80040067), 5017},
    {static_cast<HRESULT>(0x80040068), 5002},
    {static_cast<HRESULT>(0x80040069), 5018},
    {static_cast<HRESULT>(0x8004006A), 5002},
    {static_cast<HRESULT>(0x8004006B), 5020},
    {static_cast<HRESULT>(0x8004006C), 5002},
    {static_cast<HRESULT>(0x8004006D), 5021},
    {E_OUTOFMEMORY, 5022},
    {Win32Error(ERROR_FILE_CORRUPT), 5024},
    {Win32Error(ERROR_DATABASE_FULL), 5019},
};

} // namespace

void SetItemCommandsAppConnection(PimConnection* connection)
{
    g_appConnection = connection;
}

// An oid of 0 is nothing to delete and counts as done. The kind read from the store decides which
// delete function gets the opened item.
int DeleteItemByOid(CEOID oid, HWND owner, BOOL confirm, double occurrenceDate)
{
    if (!oid)
        return 0;
    PimConnection connection = PimConnection::ConstructAndLogon(owner);
    if (!connection.IsLoggedOn())
        return connection.GetLogonError();
    RefString question(GetResString(kStringDeleteAllOccurrences));
    const wchar_t* questionText = question.c_str() ? question.c_str() : L"";
    int result = 0;
    switch (connection.GetItemType(oid)) {
    case kKindAppointment:
        // Detach gives up this reference, and the delete function keeps the item in a ComPtr of
        // its own for the length of the call. The item is thus finished with before Logoff below.
        if (ComPtr<IAppointment> item = OpenAs<IAppointment>(connection, oid, IID_IAppointment))
            result =
                DeleteAppointmentItem(item.Detach(), owner, confirm, occurrenceDate, questionText);
        break;
    case kKindContact:
        if (ComPtr<IContact> item = OpenAs<IContact>(connection, oid, IID_IContact))
            result = DeleteContactItem(item.Detach(), owner, confirm);
        break;
    case kKindTask:
        if (ComPtr<ITask> item = OpenAs<ITask>(connection, oid, IID_ITask))
            result = DeleteTaskItem(item.Detach(), owner, confirm, questionText);
        break;
    default:
        break;
    }
    connection.Logoff();
    return result;
}

int DeleteAppointmentItem(IAppointment* appointment, HWND owner, BOOL confirm,
                          double occurrenceDate, const wchar_t* recurringQuestion)
{
    if (!appointment)
        return 0;
    ComPtr<IAppointment> held(appointment);
    // Starts as declined, so a path on which the user backs out needs no code of its own.
    int result = 1;
    VARIANT_BOOL recurring = VARIANT_FALSE;
    appointment->get_IsRecurring(&recurring);
    bool meeting = IsMeeting(appointment);
    bool deleted = false;
    // A recurring item asks even when confirm is false, because the answer is also the choice
    // between the whole series (Yes) and the one occurrence (No).
    if (recurring) {
        int answer = AskChoice(owner, recurringQuestion);
        if (answer == IDYES) {
            if (SecondConfirmation(owner, kStringAppointmentAllSure))
                result = DeleteMeetingStep(appointment, meeting, owner, &deleted);
        } else if (answer == IDNO) {
            if (SecondConfirmation(owner, kStringAppointmentOneSure))
                result = DeleteOneOccurrence(appointment, meeting, owner, occurrenceDate);
        }
    } else if (!confirm || Confirmed(owner, kStringDeleteAppointment, MB_ICONEXCLAMATION)) {
        // With confirm false there is no question about deleting, but a meeting still asks about
        // the cancellation.
        result = DeleteMeetingStep(appointment, meeting, owner, &deleted);
    }
    return MapResult(result);
}

int DeleteTaskItem(ITask* task, HWND owner, BOOL confirm, const wchar_t* recurringQuestion)
{
    if (!task)
        return 0;
    ComPtr<ITask> held(task);
    int result = 1;
    VARIANT_BOOL recurring = VARIANT_FALSE;
    task->get_IsRecurring(&recurring);
    CEOID oid = 0;
    // Read before the task is changed; the message posted below tells the window which item it
    // was.
    task->get_Oid(&oid);
    if (recurring) {
        int answer = AskChoice(owner, recurringQuestion);
        if (answer == IDYES) {
            if (SecondConfirmation(owner, kStringTaskAllSure))
                result = task->Delete();
        } else if (answer == IDNO) {
            if (SecondConfirmation(owner, kStringTaskOneSure)) {
                // A task has no single occurrence to delete here, so it is moved on to its next
                // one, and the save keeps the new date.
                result = task->SkipToNext();
                task->Save();
                // Posting doesn't wait for the window, so the command returns before the views
                // have caught up.
                if (g_appConnection && g_appConnection->GetNotificationWindow())
                    PostMessageW(g_appConnection->GetNotificationWindow(), PIM_ITEM_CHANGED_LOCAL,
                                 oid, kFolderTasks);
            }
        }
    } else if (!confirm || Confirmed(owner, kStringDeleteTask, MB_ICONEXCLAMATION)) {
        result = task->Delete();
    }
    return MapResult(result);
}

int DeleteContactItem(IContact* contact, HWND owner, BOOL confirm)
{
    if (!contact)
        return 0;
    ComPtr<IContact> held(contact);
    if (confirm && !Confirmed(owner, kStringDeleteContact, MB_ICONEXCLAMATION))
        return 1;
    return MapResult(contact->Delete());
}

// The result stays 1 if the logon fails, the item can't be opened or its kind is not one of the
// three. As 1 passes SUCCEEDED, a caller has to compare with 1 to tell this from a real save.
HRESULT SetItemCategories(CEOID oid, const wchar_t* categories)
{
    Bstr text(categories);
    PimConnection connection;
    HRESULT result = 1;
    if (!LogonPlain(connection))
        return result;
    int kind = connection.GetItemType(oid);
    // The three interfaces share no base with put_Categories here, so the same steps are written
    // for each. Save runs only if the new text was accepted, and otherwise the error from
    // put_Categories is returned.
    if (kind == kKindAppointment) {
        if (auto item = OpenAs<IAppointment>(connection, oid, IID_IAppointment))
            if (SUCCEEDED(result = item->put_Categories(text)))
                result = item->Save();
    } else if (kind == kKindContact) {
        if (auto item = OpenAs<IContact>(connection, oid, IID_IContact))
            if (SUCCEEDED(result = item->put_Categories(text)))
                result = item->Save();
    } else if (kind == kKindTask) {
        if (auto item = OpenAs<ITask>(connection, oid, IID_ITask))
            if (SUCCEEDED(result = item->put_Categories(text)))
                result = item->Save();
    }
    connection.Logoff();
    return result;
}

bool SetTaskComplete(CEOID oid, int how)
{
    PimConnection connection;
    if (!LogonPlain(connection))
        return false;
    // Declared after the connection, so C++ releases the task before the connection is destroyed.
    auto task = OpenAs<ITask>(connection, oid, IID_ITask);
    if (!task)
        return false;
    VARIANT_BOOL current = VARIANT_FALSE;
    task->get_Complete(&current);
    // The toggle compares with VARIANT_FALSE because VARIANT_TRUE is -1, not 1. With how 2, a
    // completed task becomes open and an open one completed.
    bool complete = how == 0 ? false : how == 1 ? true : current == VARIANT_FALSE;
    if (FAILED(task->put_Complete(complete ? VARIANT_TRUE : VARIANT_FALSE)))
        return false;
    return SUCCEEDED(task->Save());
}

HRESULT BeamItemByOid(CEOID oid)
{
    PimConnection connection;
    if (!LogonPlain(connection))
        return connection.GetLogonError();
    return connection.BeamItem(oid);
}

bool SetTaskImportance(CEOID oid, int importance)
{
    PimConnection connection;
    if (!LogonPlain(connection))
        return false;
    auto task = OpenAs<ITask>(connection, oid, IID_ITask);
    if (!task)
        return false;
    // -1 lies outside the range 0 to 2, so it can't match a valid request by chance. A task that
    // already has the importance returns true without being saved again.
    long current = -1;
    if (SUCCEEDED(task->get_Importance(&current)) && current == importance)
        return true;
    if (FAILED(task->put_Importance(importance)))
        return false;
    return SUCCEEDED(task->Save());
}

void FormatPoomError(HRESULT error, wchar_t* out, int size)
{
    if (!out || size <= 0)
        return;
    const wchar_t* heading = GetResString(kStringErrorHeading);
    int count = static_cast<int>(sizeof kPoomErrors / sizeof kPoomErrors[0]);
    int written = -1;
    for (int number = 0; number < count; ++number)
        if (kPoomErrors[number].code == error) {
            // The number is the position in the table: E_OUTOFMEMORY is entry 8 and ends in (08).
            written = _snwprintf(out, size, L"%ls:\n%ls\n(%02d)", heading,
                                 GetResString(kPoomErrors[number].message), number);
            break;
        }
    // A code not in the table gets the general text with its hex value, so E_FAIL ends in
    // (80004005).
    if (written == -1 && count > 0)
        written = _snwprintf(out, size, L"%ls:\n%ls (%08x)", heading,
                             GetResString(kStringErrorUnknown), static_cast<unsigned>(error));
    // A text longer than the buffer is cut, never left unterminated.
    out[size - 1] = L'\0';
}

void ShowPoomError(HRESULT error, HWND owner)
{
    wchar_t text[256];
    FormatPoomError(error, text, 256);
    PimMessageBox(owner, text, GetProductName(), MB_OK | MB_ICONINFORMATION);
}
