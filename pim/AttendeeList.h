#pragma once

#include <windows.h>

#include <pimstore.h>

struct AttendeeEntry {
    wchar_t name[1024];
    wchar_t address[1024];
};

// The attendees of a meeting: as loaded from the appointment, and the set
// the editor made. Saving writes the difference by address.
class AttendeeList {
public:
    AttendeeList() { Clear(); }
    ~AttendeeList() { Clear(); }
    AttendeeList(const AttendeeList&) = delete;
    AttendeeList& operator=(const AttendeeList&) = delete;

    void SetAppointment(IAppointment* appointment) { m_appointment = appointment; }
    void Clear();
    bool Load();
    bool WriteBack();
    const AttendeeEntry* GetEntry(int index) const;
    void BeginEdit(int count);
    void AddEditedEntry(const AttendeeEntry* entry);
    const AttendeeEntry* GetEntries(int* count) const;
    bool IsChanged() const { return m_changed != 0; }

private:
    int m_changed = 0;
    IAppointment* m_appointment = nullptr;
    int m_loadedCount = 0;
    int m_editedCount = 0;
    int m_editedCapacity = 0;
    AttendeeEntry* m_loaded = nullptr;
    AttendeeEntry* m_edited = nullptr;
};
