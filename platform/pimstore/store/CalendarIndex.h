#pragma once

#include "platform/pimstore/store/ItemRecords.h"
#include "platform/pimstore/store/Recurrence.h"
#include "platform/pimstore/store/VolumeData.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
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

    // The index's file form: every appointment's times, id and whether it
    // recurs, and each series' rule, last day and exceptions.
    std::string Serialize() const;
    // The index of db from its file form; null when the bytes do not fit the
    // database's records (each appointment once, nothing else, in order).
    // With file, the buffer that holds bytes, the index keeps its
    // appointments there instead of copying them.
    static std::shared_ptr<const CalendarIndex>
    Deserialize(std::string_view bytes, const Database& db,
                std::shared_ptr<const void> file = nullptr);

private:
    // As the file form holds it.
    struct Single {
        double start;
        double end;
        CEOID recid;
        uint32_t series; // 1 for a recurring appointment
    };
    struct Series {
        CEOID recid;
        RecurrenceRule rule;
        double time;     // the occurrences' time of day
        double length;   // and length, in days
        int64_t lastDay; // LastDay of the rule, worked out once
        // The days the exceptions took from the series (sorted), and the
        // occurrences the kept ones became, in the exceptions' order.
        std::vector<int64_t> exceptionDays;
        std::vector<CalendarHit> exceptions;
    };
    // Appointments at most a day long, by start, and the longer ones.
    struct Singles {
        std::vector<Single> shortOnes;
        std::vector<Single> longOnes;
    };
    // The same where they are kept: in own, or in the buffer of the file
    // the index was read from.
    struct Base {
        std::span<const Single> shortOnes;
        std::span<const Single> longOnes;
        Singles own;
        std::string ownSeries;
        std::shared_ptr<const void> file;
    };

    struct Times; // what the index takes from a record
    static Times TimesOf(std::string_view props);

    static std::shared_ptr<CalendarIndex> Build(const Database& db);
    std::shared_ptr<const CalendarIndex> Updated(const Database& db) const;
    void Add(CEOID oid, std::string_view props);
    void AddSeries(CEOID oid, const RecurrenceRule& rule, const Times& times, int64_t lastDay);
    void Compact();
    bool Hidden(CEOID recid) const;
    static bool ByStart(const Single& a, const Single& b);
    static void SortByStart(std::vector<Single>& singles);
    static void PutSeries(std::string& out, const Series& series);
    static std::shared_ptr<const Series> SeriesFromFile(CEOID recid, std::string_view stored);
    static std::vector<Single> Merged(std::span<const Single> base,
                                      const std::vector<Single>& added,
                                      const std::vector<CEOID>& hidden);

    // The appointments when the index was last made whole; records changed
    // since then are hidden there and found, as they now are, in the added
    // ones. A change costs the few records it touched, not a copy of all.
    std::shared_ptr<const Base> m_base;
    std::vector<CEOID> m_hidden; // sorted
    Singles m_added;
    std::vector<std::shared_ptr<const Series>> m_series; // by recid
    // Series of an index read from the file, by recid, still in their file
    // form (in the base's bytes): most are never looked at before the index
    // is first used.
    struct UnreadSeries {
        CEOID recid;
        std::string_view stored;
    };
    std::vector<UnreadSeries> m_unreadSeries;
};

} // namespace tarvel::pimstore
