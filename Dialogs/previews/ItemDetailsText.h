#pragma once

#include <windows.h>

#include <string>

// The texts of the item details page that are worked out rather than read.

// The time lines of an appointment, CR LF between them: an all-day
// appointment's days, a time span with its day (today, tomorrow, yesterday
// or the date), or two times with their dates. `now` picks the day words.
std::wstring AppointmentTimeText(double start, double end, bool allDay, double now);
// The subject ("(No subject)" for none), followed by the meeting text in
// parentheses when the appointment has attendees; at most 2047 characters.
std::wstring AppointmentSubjectText(const wchar_t* subject, bool hasAttendees,
                                    const wchar_t* meetingText);
// The string id of a busy status's name; 0 for an unknown status.
UINT ShowTimeAsStringId(int busyStatus);
// The size of the header's icons at a horizontal DPI.
int HeaderIconSizeForDpi(int dpi);
