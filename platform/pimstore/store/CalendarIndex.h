#pragma once

#include "platform/pimstore/store/ItemRecords.h"
#include "platform/pimstore/store/Recurrence.h"
#include "platform/pimstore/store/VolumeData.h"

#include <memory>
#include <vector>

namespace tarvel::pimstore {

// An appointment, or one occurrence of a recurring one, with its times.
struct CalendarHit {
    CEOID recid = 0;
    bool occurrence = false;
    double start = 0;
    double end = 0;
    double originalStart = 0; // of an occurrence: where the series put it
};

// The appointments of the calendar database by time, so that a range of a
// few weeks is found without reading every record.
class CalendarIndex {
public:
    // The index of the database as it is now (made or brought up to date
    // and kept with the database).
    static std::shared_ptr<const CalendarIndex> Of(const Database& db);

    // Appointments that may touch [from, to]: they end at or after from and
    // start at or before to. With expand, a recurring series gives its
    // occurrences (its exceptions applied) instead of itself. Hits come in
    // order of start.
    void Collect(double from, double to, bool expand, std::vector<CalendarHit>& out) const;

private:
    struct Single {
        double start;
        double end;
        CEOID recid;
        bool series;
    };
    struct Series {
        CEOID recid;
        RecurrenceRule rule;
        double time;   // the occurrences' time of day
        double length; // and length, in days
        // The days the exceptions took from the series (sorted), and the
        // occurrences the kept ones became, in the exceptions' order.
        std::vector<int64_t> exceptionDays;
        std::vector<CalendarHit> exceptions;
    };

    void Add(CEOID oid, std::string_view props);
    void Finish();
    static void SortByStart(std::vector<Single>& singles);

    std::vector<Single> m_short; // at most a day long, by start
    std::vector<Single> m_long;
    std::vector<Series> m_series;
};

} // namespace tarvel::pimstore
