/*
 * Holds an appointment in memory: its times, reminder, meeting and occurrence fields, with one
 * family of methods filling them and Save writing them out. The loads start from raw property
 * values, a record id or a COM item, and Open adds an owner window and an optional date. The
 * subject is kept in the base class, while location, organizer and attendees are kept here.
 */
#pragma once

#include "pim/AttendeeList.h"
#include "pim/MadeOnFirstUse.h"
#include "pim/PimScheduledItem.h"
#include "core/DateTime.h"

#include <memory>

// The questions asked when saving an appointment.
struct SavePrompts {
    HWND owner = nullptr;
    UINT captionId = 1002;
    UINT exceptionQuestionId = 5000;
    UINT meetingQuestionId = 5004;
};

// The question whether to open one occurrence or the series.
struct OccurrencePrompt {
    UINT captionId = 811;
    UINT questionId = 5001;
};

// Open options.
constexpr DWORD kOpenAskOccurrence = 0x001;
constexpr DWORD kOpenOccurrenceSilently = 0x100;

class AppointmentItem : public PimScheduledItem {
public:
    AppointmentItem();
    ~AppointmentItem() override;

    void LoadFromProps(const CEPROPVAL* values, int count) override;
    bool LoadByOid(PimConnection* connection, const CEPROPID* tags, int count, CEOID oid) override;
    bool LoadFromItem(IDispatch* item, const CEPROPID* tags, int count, bool useCallerBuffer,
                      void* buffer, ULONG bufferSize, bool probeNotes, DWORD loadFlags,
                      ULONG* sizeOut) override;
    // C++ takes the default for date from the static type at the call, not from the override that
    // runs, so it has to stay equal to the default in the base class.
    bool Open(PimConnection* connection, HWND owner, CEOID oid, DWORD loadFlags,
              const SYSTEMTIME* date = nullptr) override;
    bool LoadFromTyped(IDispatch* item, HWND owner, bool resetFirst, bool readRecurrence,
                       DWORD loadFlags) override;
    HRESULT Save(PimConnection* connection, HWND owner, bool asNew) override;
    int GetKind() const override { return kKindAppointment; }
    int GetClassConstant() const override { return 0x41505054; }
    CEOID CreateCounterpart(HWND owner) override { return CreateTask(owner); }

    void Reset(bool freeTexts);
    void SetSubject(const wchar_t* text) { ReplaceText(m_subject, text); }
    void SetLocation(const wchar_t* text) { ReplaceText(m_location, text); }
    CEOID CreateTask(HWND owner);
    // Whether the appointment belongs to the day (a day number).
    bool OccursOnDay(int day) const;
    bool LoadAndMatchText(IAppointment* item, const wchar_t* search, int mode, void* buffer,
                          ULONG bufferSize);
    // Static: the prompts belong to the class, so a change reaches all appointments and not just
    // the one about to be saved.
    static void SetSavePrompts(const SavePrompts* prompts);
    static void SetOccurrencePrompt(const OccurrencePrompt* prompt);

    // The attendees, made on first use: only a meeting opened, searched or
    // edited has them.
    AttendeeList& Attendees();
    const AttendeeList& Attendees() const;

    const wchar_t* GetLocation() const { return m_location; }
    const wchar_t* GetOrganizer() const { return m_organizer; }
    double start = kNoDate;
    double end = kNoDate;
    double reminderTime = kNoDate;
    int meetingStatus = 0;
    int reminderMinutes = 15;
    int busyStatus = 2;
    // A stored value of its own: a new object has 60 here while start and end are both still
    // kNoDate.
    int duration = 60;
    int conflict = 0;
    // The place the loaded list gave the entry: entries a day shows alike
    // keep this order.
    DWORD listOrder = 0;
    DWORD openOptions = kOpenAskOccurrence;
    int occurrenceFound = 0;
    int editingOccurrence = 0;
    double occurrenceStart = 0;
    double occurrenceEnd = 0;

private:
    HRESULT SaveNew(PimConnection* connection);
    HRESULT SaveExisting(PimConnection* connection, HWND owner);
    void WriteReminder(IAppointment* a) const;
    void ResetFields();

    OwnedText m_location;
    OwnedText m_soundFile;
    OwnedText m_organizer;
    // The list keeps a plain IAppointment pointer and takes no reference, so the appointment must
    // stay alive for as long as Load or WriteBack may be called on the list.
    MadeOnFirstUse<AttendeeList> m_attendees;
};

const CEPROPID* AppointmentTypedTags(int* count);
