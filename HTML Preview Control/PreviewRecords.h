#pragma once

#include <windows.h>

#include <vector>

// What the dialogs hand to the page builders. The texts of the page records
// are borrowed from the caller; a missing or empty text leaves its row out.

constexpr int kPageIcons = 5;

// An attendee of an appointment: the name shown and the key that its
// "contact:" link carries.
struct AttendeeLink {
    const wchar_t* name;
    const wchar_t* key;
};

struct ApptPageRecord {
    const wchar_t* subject = nullptr;
    const wchar_t* recurrenceLabel = nullptr;
    const wchar_t* recurrenceText = nullptr; // may hold CR LF
    const wchar_t* headerLine2 = nullptr;
    const wchar_t* headerLine3 = nullptr; // may hold CR LF
    const wchar_t* reminderLabel = nullptr;
    const wchar_t* reminderText = nullptr;
    const wchar_t* categoriesLabel = nullptr;
    const wchar_t* categoriesText = nullptr;
    const wchar_t* attendeesLabel = nullptr;
    std::vector<AttendeeLink> attendees;
    const wchar_t* showTimeAsLabel = nullptr;
    const wchar_t* showTimeAsText = nullptr;
    const wchar_t* noteText = nullptr;
    // Picture paths; the list ends at the first missing or empty one.
    const wchar_t* icons[kPageIcons] = {};
};

struct TaskPageRecord {
    static constexpr int kRows = 5;
    struct Row {
        const wchar_t* label;
        const wchar_t* text;
    };

    const wchar_t* subject = nullptr;
    const wchar_t* recurrenceLabel = nullptr;
    const wchar_t* recurrenceText = nullptr; // may hold CR LF
    Row rows[kRows] = {};                    // in display order
    const wchar_t* noteText = nullptr;
    const wchar_t* icons[kPageIcons] = {};
};

// A contact's calls, summed.
struct CallLogSummary {
    int count;
    wchar_t contactName[1024];
    wchar_t incomingTotal[32]; // "%02d:%02d:%02d"
    wchar_t outgoingTotal[32];
};

// One call of a contact's call log.
struct CallLogEntry {
    wchar_t numberText[128]; // the number, two blanks and the number's type
    wchar_t dateTime[32];
    wchar_t sortKey[32]; // date, a blank, hour, time separator, minute
    wchar_t duration[16];
    wchar_t statusText[32]; // for a call that was not connected
    wchar_t typeText[16];   // incoming or outgoing
    UINT directionIcon;     // bitmap resource ids
    UINT statusIcon;
    BYTE connected;
};
