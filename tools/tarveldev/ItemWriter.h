#pragma once

#include "tools/tarveldev/ToolSession.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tarvel::devtool {

// Writes items through the object model, as another program on the device
// would; shared by the sample device and the generated stores.
class ItemWriter {
public:
    explicit ItemWriter(ToolSession& session) : m_session(session) {}

    struct Appointment {
        std::wstring subject;
        double start = 0;
        double minutes = 60;
        std::wstring location;
        std::wstring categories;
        std::wstring notes;
        long busy = olBusy;
        long sensitivity = olNormal;
        bool allDay = false;
        int allDayDays = 1;
        long reminderMinutes = -1;                                    // none
        std::vector<std::pair<std::wstring, std::wstring>> attendees; // name, address
        // Makes the appointment recurring; may also change its occurrences.
        std::function<void(IRecurrencePattern*)> pattern;
        std::function<void(IRecurrencePattern*)> exceptions; // after the first save
    };
    CEOID Add(const Appointment& a);

    struct Task {
        std::wstring subject;
        double start = PIM_NO_DATE;
        double due = PIM_NO_DATE;
        long importance = olImportanceNormal;
        bool complete = false;
        bool team = false;
        std::wstring categories;
        std::wstring notes;
        double reminder = 0; // a reminder at this time when not 0
        std::function<void(IRecurrencePattern*)> pattern;
    };
    CEOID Add(const Task& t);

    // A contact of raw properties (ItemFields), saved.
    CEOID AddContact(const std::vector<std::pair<CEPROPID, std::wstring>>& texts,
                     double birthday = 0, double anniversary = 0, const std::string& picture = {},
                     bool sim = false);

    int Failures() const { return m_failures; }

private:
    CEOID Saved(IItem* item, HRESULT hr);

    ToolSession& m_session;
    int m_failures = 0;
};

// A small 24-bit bitmap of a colour gradient, for contact pictures.
std::string MakePicture(int size, COLORREF from, COLORREF to);

} // namespace tarvel::devtool
