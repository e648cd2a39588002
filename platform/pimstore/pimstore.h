#pragma once

// The device's PIM object model: appointments, tasks and contacts of the
// store "pim.vol" as COM objects of the in-process server pimstore.dll
// (CoCreateInstance of CLSID_Application). The objects are free-threaded:
// any thread of the process may call them.
//
// An item's oid is its database record id with the kind in the two top bits
// (appointment 0x40000000, contact 0x80000000, task 0xC0000000); the record
// is the one the database API (windbase.h) reads.

#include <windows.h>
#include <ole2.h>
#include <oaidl.h>

#include "windbase.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const CLSID CLSID_Application;
extern const IID IID_IPOutlookApp;
extern const IID IID_IPOutlookApp2;
extern const IID IID_IFolder;
extern const IID IID_IPOutlookItemCollection;
extern const IID IID_IItem;
extern const IID IID_IAppointment;
extern const IID IID_ITask;
extern const IID IID_IContact;
extern const IID IID_IRecurrencePattern;
extern const IID IID_IExceptions;
extern const IID IID_IException;
extern const IID IID_IRecipients;
extern const IID IID_IRecipient;

#ifdef __cplusplus
}
#endif

// Default folders.
enum OlDefaultFolders {
    olFolderCalendar = 9,
    olFolderContacts = 10,
    olFolderTasks = 13,
    olFolderInfrared = 102,
};

// Item types; also the kinds of the item messages' folders.
enum OlItemType {
    olAppointmentItem = 1,
    olContactItem = 2,
    olTaskItem = 3,
};

// The kind bits of an oid.
#define PIM_OID_KIND_MASK 0xC0000000u
#define PIM_OID_APPOINTMENT 0x40000000u
#define PIM_OID_CONTACT 0x80000000u
#define PIM_OID_TASK 0xC0000000u

enum OlRecurrenceType {
    olRecursDaily = 0,
    olRecursWeekly = 1,
    olRecursMonthly = 2,
    olRecursMonthNth = 3,
    olRecursYearly = 5,
    olRecursYearNth = 6,
};

enum OlDaysOfWeek {
    olSunday = 1,
    olMonday = 2,
    olTuesday = 4,
    olWednesday = 8,
    olThursday = 16,
    olFriday = 32,
    olSaturday = 64,
};

enum OlImportance { olImportanceLow = 0, olImportanceNormal = 1, olImportanceHigh = 2 };
enum OlSensitivity { olNormal = 0, olPersonal = 1, olPrivate = 2, olConfidential = 3 };
enum OlBusyStatus { olFree = 0, olTentative = 1, olBusy = 2, olOutOfOffice = 3 };
enum OlMeetingStatus {
    olNonMeeting = 0,
    olMeeting = 1,
    olMeetingReceived = 3,
    olMeetingCanceled = 5
};

// The OLE date that stands for "no date" (1 January 4501, midnight).
#define PIM_NO_DATE 949998.0

// Item-change messages posted to logged-on windows whose folder asks for
// them (PIMPR_FOLDERNOTIFICATIONS): wParam the oid, lParam the folder.
#define PIM_ITEM_CREATED_LOCAL 0x8100
#define PIM_ITEM_DELETED_LOCAL 0x8101
#define PIM_ITEM_CHANGED_LOCAL 0x8102
#define PIM_ITEM_CREATED_REMOTE 0x8105
#define PIM_ITEM_DELETED_REMOTE 0x8106
#define PIM_ITEM_CHANGED_REMOTE 0x8107

// Folder properties (IItem of a folder).
#define PIMPR_FOLDERNOTIFICATIONS 0x10010013 // UI4 mask of the logged-on session
#define PIMFOLDERNOTIFICATION_LOCAL 0x01
#define PIMFOLDERNOTIFICATION_REMOTE 0x02
#define PIMFOLDERNOTIFICATION_ALL 0x03
#define PIMPR_FOLDER_CATEGORIES 0x101A001F // the store's category names, ", "-joined

// Properties shared by the item kinds.
#define PIMPR_OID 0x10000066 // database record id (database reads only)
#define PIMPR_CATEGORIES 0x101D001F
#define PIMPR_BODY_TEXT 0x101F001F
#define PIMPR_BODY_BINARY 0x001E0064 // stream
#define PIMPR_SUBJECT 0x0020001F
#define PIMPR_SENSITIVITY 0x00210013
#define PIMPR_IS_RECURRING 0x0022000B
#define PIMPR_REMINDER_SET 0x0028000B
#define PIMPR_REMINDER_SOUND_FILE 0x0029001F
#define PIMPR_REMINDER_OPTIONS 0x002A0013

// Appointments.
#define PIMPR_LOCATION 0x0041001F
#define PIMPR_ALL_DAY_EVENT 0x0044000B
#define PIMPR_BUSY_STATUS 0x00450013
#define PIMPR_REMINDER_MINUTES_BEFORE_START 0x00460013
#define PIMPR_MEETING_STATUS 0x00500013
#define PIMPR_MEETING_ORGANIZER_NAME 0x0051001F
#define PIMPR_DURATION 0x10400013
#define PIMPR_START 0x10420040
#define PIMPR_END 0x10430040

// Tasks.
#define PIMPR_IMPORTANCE 0x00600013
#define PIMPR_TEAM_TASK 0x0061000B
#define PIMPR_START_DATE 0x00620040
#define PIMPR_DUE_DATE 0x00630040
#define PIMPR_DATE_COMPLETED 0x00640040
#define PIMPR_COMPLETE 0x1065000B
#define PIMPR_REMINDER_TIME 0x10660040

// Contacts.
#define PIMPR_FILEAS 0x0080001F
#define PIMPR_TITLE 0x0081001F
#define PIMPR_FIRST_NAME 0x0082001F
#define PIMPR_MIDDLE_NAME 0x0083001F
#define PIMPR_LAST_NAME 0x0084001F
#define PIMPR_SUFFIX 0x0085001F
#define PIMPR_NICKNAME 0x0086001F
#define PIMPR_YOMI_FIRSTNAME 0x0087001F
#define PIMPR_YOMI_LASTNAME 0x0088001F
#define PIMPR_YOMI_COMPANY 0x0089001F
#define PIMPR_COMPANY_NAME 0x008A001F
#define PIMPR_DEPARTMENT 0x008B001F
#define PIMPR_JOB_TITLE 0x008C001F
#define PIMPR_EMAIL1_ADDRESS 0x0090001F
#define PIMPR_EMAIL2_ADDRESS 0x0091001F
#define PIMPR_EMAIL3_ADDRESS 0x0092001F
#define PIMPR_IM1_ADDRESS 0x0093001F
#define PIMPR_IM2_ADDRESS 0x0094001F
#define PIMPR_IM3_ADDRESS 0x0095001F
#define PIMPR_MOBILE_TELEPHONE_NUMBER 0x0096001F
#define PIMPR_BUSINESS_TELEPHONE_NUMBER 0x0097001F
#define PIMPR_BUSINESS2_TELEPHONE_NUMBER 0x0098001F
#define PIMPR_HOME_TELEPHONE_NUMBER 0x0099001F
#define PIMPR_HOME2_TELEPHONE_NUMBER 0x009A001F
#define PIMPR_BUSINESS_FAX_NUMBER 0x009B001F
#define PIMPR_HOME_FAX_NUMBER 0x009C001F
#define PIMPR_PAGER_NUMBER 0x009D001F
#define PIMPR_CAR_TELEPHONE_NUMBER 0x009E001F
#define PIMPR_RADIO_TELEPHONE_NUMBER 0x009F001F
#define PIMPR_COMPANY_TELEPHONE_NUMBER 0x00A0001F
#define PIMPR_ASSISTANT_TELEPHONE_NUMBER 0x00A1001F
#define PIMPR_WEB_PAGE 0x00A7001F
#define PIMPR_SMS 0x10A2001F
#define PIMPR_MMS 0x10A3001F
#define PIMPR_DISPLAY_NAME 0x10A4001F
#define PIMPR_BUSINESS_ADDRESS 0x10C0001F
#define PIMPR_BUSINESS_ADDRESS_STREET 0x00C1001F
#define PIMPR_BUSINESS_ADDRESS_CITY 0x00C2001F
#define PIMPR_BUSINESS_ADDRESS_STATE 0x00C3001F
#define PIMPR_BUSINESS_ADDRESS_POSTAL_CODE 0x00C4001F
#define PIMPR_BUSINESS_ADDRESS_COUNTRY 0x00C5001F
#define PIMPR_HOME_ADDRESS 0x10D0001F
#define PIMPR_HOME_ADDRESS_STREET 0x00D1001F
#define PIMPR_HOME_ADDRESS_CITY 0x00D2001F
#define PIMPR_HOME_ADDRESS_STATE 0x00D3001F
#define PIMPR_HOME_ADDRESS_POSTAL_CODE 0x00D4001F
#define PIMPR_HOME_ADDRESS_COUNTRY 0x00D5001F
#define PIMPR_OTHER_ADDRESS 0x10E0001F
#define PIMPR_BIRTHDAY 0x00F00040
#define PIMPR_ANNIVERSARY 0x00F10040
#define PIMPR_SMARTPROP 0x00F80013 // the tag of the default communication field
#define PIMPR_PICTURE 0x00FF0064   // stream
#define PIMPR_YOMI_FILEAS 0x0101001F
#define PIMPR_CONTACT_TYPE 0x01020013 // 1: a contact of the SIM card

// Choice properties of the contact chooser: any of the contact's e-mail
// addresses, any of its phone numbers.
#define PIMPR_ALL_EMAIL 0x1801001F
#define PIMPR_ALL_PHONE 0x1804001F

// Flags of GetItemFromOidEx.
#define GETITEM_DEFAULT 0

struct IFolder;
struct IPOutlookItemCollection;
struct IItem;
struct IAppointment;
struct ITask;
struct IContact;
struct IRecurrencePattern;
struct IExceptions;
struct IException;
struct IRecipients;
struct IRecipient;

struct IPOutlookApp : public IDispatch {
    // Opens the store of the device folder. Item messages go to hwnd (none
    // when null) for the folders whose notification mask asks for them.
    virtual HRESULT STDMETHODCALLTYPE Logon(HWND hwnd) = 0;
    virtual HRESULT STDMETHODCALLTYPE Logoff() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Version(BSTR* version) = 0;
    // A fresh folder object of 9, 10, 13 or 102 on every call.
    virtual HRESULT STDMETHODCALLTYPE GetDefaultFolder(int folder, IFolder** result) = 0;
    // A new, unsaved item (oid 0) as IAppointment, IContact or ITask.
    virtual HRESULT STDMETHODCALLTYPE CreateItem(int itemType, IDispatch** result) = 0;
    // The saved item as its typed interface.
    virtual HRESULT STDMETHODCALLTYPE GetItemFromOid(CEOID oid, IDispatch** result) = 0;
};

struct IPOutlookApp2 : public IPOutlookApp {
    virtual HRESULT STDMETHODCALLTYPE GetItemFromOidEx(CEOID oid, DWORD flags, IItem** result) = 0;
};

struct IFolder : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Items(IPOutlookItemCollection** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DefaultItemType(int* itemType) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Application(IPOutlookApp** result) = 0;
    // Beaming: the device has no infrared port, so an item is queued and
    // sending reports that nothing could be sent.
    virtual HRESULT STDMETHODCALLTYPE AddItemToInfraredFolder(int itemType, IDispatch* item) = 0;
    virtual HRESULT STDMETHODCALLTYPE SendToInfrared() = 0;
};

struct IPOutlookItemCollection : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Count(int* count) = 0;
    // 1-based; fails past the last item.
    virtual HRESULT STDMETHODCALLTYPE Item(int index, IDispatch** result) = 0;
    // "[Property] op value" terms joined with AND; values are numbers, OLE
    // day numbers (a leading "<" is accepted) or quoted texts and dates.
    virtual HRESULT STDMETHODCALLTYPE Restrict(BSTR restriction,
                                               IPOutlookItemCollection** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE Sort(BSTR property, VARIANT_BOOL descending) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IncludeRecurrences(VARIANT_BOOL* include) = 0;
    // With recurrences included, a restriction yields one item per occurrence.
    virtual HRESULT STDMETHODCALLTYPE put_IncludeRecurrences(VARIANT_BOOL include) = 0;
};

struct IItem : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Oid(CEOID* oid) = 0;
    // The properties asked for, in that order, each in one CEPROPVAL; a
    // missing one carries CEDB_PROPNOTFOUND. With CEDB_ALLOWREALLOC the
    // buffer is (re)allocated on heap (the process heap when null); else a
    // missing or too small buffer gives HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER)
    // and *size the bytes needed.
    virtual HRESULT STDMETHODCALLTYPE GetProps(const CEPROPID* tags, ULONG flags, WORD count,
                                               CEPROPVAL** buffer, ULONG* size, HANDLE heap) = 0;
    // Takes effect on Save (a folder's properties at once).
    virtual HRESULT STDMETHODCALLTYPE SetProps(ULONG flags, WORD count, CEPROPVAL* values) = 0;
    virtual HRESULT STDMETHODCALLTYPE Save() = 0;
    virtual HRESULT STDMETHODCALLTYPE Delete() = 0;
    // An unsaved copy of the item.
    virtual HRESULT STDMETHODCALLTYPE Copy(IItem** result) = 0;
    // The device's item editor; S_OK when the user accepted (the caller
    // saves), S_FALSE when cancelled.
    virtual HRESULT STDMETHODCALLTYPE Edit(HWND owner) = 0;
    virtual HRESULT STDMETHODCALLTYPE Display(HWND owner) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DefaultItemType(long* itemType) = 0;
    // A stream property (binary notes, picture) for reading (GENERIC_READ);
    // STG_E_FILENOTFOUND when the item has none.
    virtual HRESULT STDMETHODCALLTYPE OpenProperty(CEPROPID tag, DWORD access,
                                                   IStream** result) = 0;
};

struct IAppointment : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Oid(CEOID* oid) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Subject(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Subject(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Location(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Location(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Categories(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Categories(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Body(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Body(BSTR value) = 0;
    // Binary notes: the bytes of a BSTR (SysStringByteLen); empty clears them.
    virtual HRESULT STDMETHODCALLTYPE get_BodyInk(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BodyInk(BSTR value) = 0;
    // Start keeps the duration; End and Duration change each other.
    virtual HRESULT STDMETHODCALLTYPE get_Start(DATE* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Start(DATE value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_End(DATE* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_End(DATE value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Duration(long* minutes) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Duration(long minutes) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AllDayEvent(VARIANT_BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AllDayEvent(VARIANT_BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BusyStatus(long* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BusyStatus(long value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Sensitivity(long* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Sensitivity(long value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ReminderSet(VARIANT_BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ReminderSet(VARIANT_BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ReminderMinutesBeforeStart(long* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ReminderMinutesBeforeStart(long value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MeetingStatus(long* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsRecurring(VARIANT_BOOL* value) = 0;
    // Makes the appointment recurring when it is not (weekly on its day).
    virtual HRESULT STDMETHODCALLTYPE GetRecurrencePattern(IRecurrencePattern** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE ClearRecurrencePattern() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Recipients(IRecipients** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE Save() = 0;
    // Saves and sends the meeting request to the recipients.
    virtual HRESULT STDMETHODCALLTYPE Send() = 0;
    // Sends the cancellation of a meeting to its recipients.
    virtual HRESULT STDMETHODCALLTYPE Cancel() = 0;
    // On an occurrence: deletes that occurrence (an exception of the series,
    // written with the series' Save).
    virtual HRESULT STDMETHODCALLTYPE Delete() = 0;
    virtual HRESULT STDMETHODCALLTYPE Display() = 0;
    virtual HRESULT STDMETHODCALLTYPE Copy(IAppointment** result) = 0;
};

struct ITask : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Oid(CEOID* oid) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Subject(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Subject(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Categories(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Categories(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Body(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Body(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BodyInk(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BodyInk(BSTR value) = 0;
    // PIM_NO_DATE is "no date".
    virtual HRESULT STDMETHODCALLTYPE get_StartDate(DATE* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_StartDate(DATE value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DueDate(DATE* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DueDate(DATE value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DateCompleted(DATE* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Complete(VARIANT_BOOL* value) = 0;
    // Completing sets the completion date to today; reopening clears it.
    virtual HRESULT STDMETHODCALLTYPE put_Complete(VARIANT_BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Importance(long* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Importance(long value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Sensitivity(long* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Sensitivity(long value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TeamTask(VARIANT_BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_TeamTask(VARIANT_BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ReminderSet(VARIANT_BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ReminderSet(VARIANT_BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ReminderTime(DATE* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ReminderTime(DATE value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsRecurring(VARIANT_BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRecurrencePattern(IRecurrencePattern** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE ClearRecurrencePattern() = 0;
    // Moves a recurring task to its next occurrence (taken on Save).
    virtual HRESULT STDMETHODCALLTYPE SkipToNext() = 0;
    virtual HRESULT STDMETHODCALLTYPE Save() = 0;
    virtual HRESULT STDMETHODCALLTYPE Delete() = 0;
    virtual HRESULT STDMETHODCALLTYPE Display() = 0;
    virtual HRESULT STDMETHODCALLTYPE Copy(ITask** result) = 0;
};

struct IContact : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Oid(CEOID* oid) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FileAs(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_FileAs(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Categories(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Categories(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Body(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Body(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Save() = 0;
    virtual HRESULT STDMETHODCALLTYPE Delete() = 0;
    // The device's contact card.
    virtual HRESULT STDMETHODCALLTYPE Display() = 0;
    virtual HRESULT STDMETHODCALLTYPE Copy(IContact** result) = 0;
};

struct IRecurrencePattern : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_RecurrenceType(long* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RecurrenceType(long value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Interval(long* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Interval(long value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DayOfWeekMask(long* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DayOfWeekMask(long value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DayOfMonth(long* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DayOfMonth(long value) = 0;
    // 1 to 4, or 5 for the last such weekday of the month.
    virtual HRESULT STDMETHODCALLTYPE get_Instance(long* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Instance(long value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MonthOfYear(long* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_MonthOfYear(long value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PatternStartDate(DATE* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PatternStartDate(DATE value) = 0;
    // With a count of occurrences, the day of the last one.
    virtual HRESULT STDMETHODCALLTYPE get_PatternEndDate(DATE* value) = 0;
    // Ends the series on that day (the count is then worked out).
    virtual HRESULT STDMETHODCALLTYPE put_PatternEndDate(DATE value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NoEndDate(VARIANT_BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_NoEndDate(VARIANT_BOOL value) = 0;
    // With an end date, the number of occurrences up to it.
    virtual HRESULT STDMETHODCALLTYPE get_Occurrences(long* value) = 0;
    // Ends the series after that many occurrences (below 1: on the end date).
    virtual HRESULT STDMETHODCALLTYPE put_Occurrences(long value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_StartTime(DATE* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_EndTime(DATE* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Duration(long* minutes) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Exceptions(IExceptions** result) = 0;
    // The occurrence that starts on the day of date (appointments only).
    virtual HRESULT STDMETHODCALLTYPE GetOccurrence(DATE date, IAppointment** result) = 0;
};

struct IExceptions : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Count(int* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE Item(int index, IException** result) = 0;
};

struct IException : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_OriginalDate(DATE* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Deleted(VARIANT_BOOL* value) = 0;
    // The changed occurrence; fails for a deleted one.
    virtual HRESULT STDMETHODCALLTYPE get_AppointmentItem(IAppointment** result) = 0;
};

struct IRecipients : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Count(int* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE Item(int index, IRecipient** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE Add(BSTR name, IRecipient** result) = 0;
    virtual HRESULT STDMETHODCALLTYPE Remove(int index) = 0;
};

struct IRecipient : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Name(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Address(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Address(BSTR value) = 0;
};

// Contact look-up: the first contact whose file-as name (FMCF_FINDFILEAS)
// or one of whose e-mail addresses (FMCF_FINDEMAIL) equals name, ignoring
// case. *matched receives the property that matched.
#define FMCF_FINDEMAIL 0x00000002
#define FMCF_FINDFILEAS 0x00000004

// The contact chooser. The caller frees the returned texts with SysFreeString.
#define CCF_RETURNCONTACTNAME 0x00000001   // fill bstrContactName
#define CCF_CHOOSECONTACTONLY 0x00000002   // pick a contact, no property
#define CCF_RETURNPROPERTYVALUE 0x00000008 // fill bstrPropertyValueSelected
#define CCF_HIDENEW 0x00000010             // no "new contact" choice
#define CCF_CHOOSEPROPERTYONLY 0x00000100  // the contact's property is the choice

typedef struct tagCHOOSECONTACT {
    UINT cbSize;
    HWND hwndOwner;
    DWORD dwFlags;
    LPCWSTR lpstrTitle;
    const CEPROPID* rgpropidRequiredProperties; // the contact needs one of these
    UINT cRequiredProperties;
    CEOID oidContactID; // in: preselected contact; out: chosen
    BSTR bstrContactName;
    CEPROPID propidSelected;
    BSTR bstrPropertyValueSelected;
} CHOOSECONTACT, *LPCHOOSECONTACT;

#ifdef __cplusplus
extern "C" {
#endif

HRESULT WINAPI FindMatchingContact(IPOutlookApp* app, LPCWSTR name, DWORD flags, IItem** item,
                                   CEPROPID* matched);
// S_OK when a contact was chosen, S_FALSE when the user cancelled.
HRESULT WINAPI ChooseContact(LPCHOOSECONTACT chooser);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
__CRT_UUID_DECL(IPOutlookApp, 0x05058F22, 0x20BE, 0x11D2, 0x8F, 0x18, 0x00, 0x00, 0xF8, 0x7A, 0x43,
                0x35)
__CRT_UUID_DECL(IPOutlookApp2, 0xAF7D0DC7, 0x3D35, 0x424B, 0xAA, 0x60, 0x27, 0xA3, 0x8B, 0x8B, 0x62,
                0x9E)
__CRT_UUID_DECL(IItem, 0xFB8998D0, 0x38F0, 0x4D12, 0xAC, 0x56, 0x4E, 0xC8, 0xFC, 0xE9, 0xF3, 0xD5)
__CRT_UUID_DECL(IFolder, 0x3C4D405F, 0xF4F5, 0x4E5C, 0xA1, 0xB6, 0x98, 0x21, 0x4C, 0xCD, 0xE6, 0x75)
__CRT_UUID_DECL(IPOutlookItemCollection, 0xB5B30329, 0x54DF, 0x4763, 0x9D, 0x53, 0x52, 0x1A, 0x5D,
                0x3F, 0xEE, 0x5F)
__CRT_UUID_DECL(IAppointment, 0x020FC752, 0xC708, 0x40D7, 0xAA, 0xD0, 0x17, 0x9B, 0x79, 0xEC, 0xFC,
                0xEC)
__CRT_UUID_DECL(ITask, 0x5683F47C, 0xE78F, 0x4F88, 0xB3, 0x12, 0xB7, 0x60, 0x14, 0xCF, 0x3F, 0x26)
__CRT_UUID_DECL(IContact, 0x5D3419BA, 0x13C7, 0x42F2, 0x9E, 0x19, 0x26, 0x5C, 0x96, 0xD0, 0x7B,
                0xB1)
__CRT_UUID_DECL(IRecurrencePattern, 0xD6B7E87D, 0xE1C3, 0x4E41, 0xA3, 0x51, 0xD7, 0x76, 0x0C, 0xE4,
                0x8C, 0xD7)
__CRT_UUID_DECL(IExceptions, 0xEF58D3C8, 0xACED, 0x4F25, 0xB9, 0xAF, 0xA3, 0x5B, 0xA5, 0xA3, 0x41,
                0xAC)
__CRT_UUID_DECL(IException, 0x7F6E4122, 0x3F61, 0x4167, 0xB0, 0x1E, 0xF7, 0xB2, 0x26, 0xBB, 0xCD,
                0x41)
__CRT_UUID_DECL(IRecipients, 0xD8078949, 0x8303, 0x413B, 0xAE, 0x60, 0x56, 0x9F, 0x70, 0x35, 0x9A,
                0x8D)
__CRT_UUID_DECL(IRecipient, 0x4539E268, 0xB976, 0x4C38, 0xA8, 0x42, 0x7C, 0x7B, 0xC8, 0xF1, 0xDF,
                0x2F)
#endif
