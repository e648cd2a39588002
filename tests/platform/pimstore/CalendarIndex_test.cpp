/*
 * Tests the calendar index by one yardstick: however it came about, it must give the same hits as
 * an index made afresh from the records. It is read from a store file, kept up through changes and
 * a rollback, brought up to date from a journal, and replaced when its section is damaged or
 * absent. CalendarRecords supplies appointments chosen for their edge cases, CalendarData puts
 * them into a volume, and ExpectSameHitsAsFromTheRecords does the comparison. Times are days as
 * floating-point numbers, with the time of day in the fraction.
 */
#include "platform/pimstore/store/CalendarIndex.h"
#include "platform/pimstore/store/ItemRecords.h"
#include "platform/pimstore/store/OleDate.h"
#include "platform/pimstore/store/Props.h"
#include "platform/pimstore/store/StoreFile.h"
#include "platform/pimstore/store/Volume.h"

#include "tests/support/TestSupport.h"

#include "pimstore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <functional>
#include <limits>
#include <tuple>

using namespace tarvel::pimstore;
using tarvel::test::TempDir;

namespace {

// All test times are offsets from this midnight: kMarch + 0.375 is 09:00 on 1 March 2027.
const double kMarch = static_cast<double>(DayFromCivil(2027, 3, 1));

// A single appointment carries neither the rule nor the exceptions property; both are stored as
// encoded bytes when given.
std::string Appointment(double start, double end, const RecurrenceRule* rule = nullptr,
                        const std::vector<OccurrenceException>& exceptions = {})
{
    std::string props;
    SetText(props, PIMPR_SUBJECT, L"Meeting");
    SetDate(props, PIMPR_START, start);
    SetDate(props, PIMPR_END, end);
    if (rule)
        SetBytes(props, kRecurrenceProp, rule->Encode());
    if (!exceptions.empty())
        SetBytes(props, kExceptionsProp, EncodeExceptions(exceptions));
    return props;
}

// With neither a count nor an end day the series has no end. Zero stands for "not given" in both,
// so Rule(0, day + 2, 0, 0, day + 30) ends on a day and Rule(2, day - 400) never does.
RecurrenceRule Rule(int type, int64_t startDay, int mask = 0, int occurrences = 0,
                    int64_t endDay = 0)
{
    RecurrenceRule rule;
    rule.type = type;
    rule.startDay = startDay;
    rule.mask = mask;
    rule.dayOfMonth = static_cast<int>(CivilFromDay(startDay).day);
    rule.month = static_cast<int>(CivilFromDay(startDay).month);
    rule.noEnd = occurrences == 0 && endDay == 0;
    rule.occurrences = occurrences;
    rule.endDay = endDay;
    return rule;
}

// Short appointments over two months (several segments), long ones, and
// series that end after a count, on a day or never, one with exceptions
// moved within, out of and into the months and one deleted, and one whose
// occurrences last two days.
std::vector<std::string> CalendarRecords()
{
    std::vector<std::string> records;
    // The starts are 0.15 days apart and so cover 60 days. The lengths cycle through 0, 0.05, 0.1,
    // 0.15 and 0.2 days, which includes appointments of no length.
    for (int i = 0; i < 400; ++i) {
        double start = kMarch + i * 0.15;
        records.push_back(Appointment(start, start + (i % 5) * 0.05));
    }
    records.push_back(Appointment(kMarch + 3.5, kMarch + 6.5));
    // Sixty days long, this one starts before the other single appointments and is still running
    // on most days the tests ask about.
    records.push_back(Appointment(kMarch - 20, kMarch + 40));
    records.push_back(Appointment(kMarch + 9, kMarch + 9));   // no length
    records.push_back(Appointment(kMarch + 10, kMarch + 11)); // exactly a day
    const int64_t day = static_cast<int64_t>(kMarch);
    // Counting from zero, this series is record 404 and the one after it 405. The journal test
    // picks both by position, so additional records belong at the end.
    const RecurrenceRule weekly = Rule(1, day, 2 | 8, 10);
    records.push_back(Appointment(kMarch + 0.375, kMarch + 0.4375, &weekly));
    const RecurrenceRule daily = Rule(0, day + 2, 0, 0, day + 30);
    RecurrenceRule everyOther = daily;
    everyOther.interval = 2;
    records.push_back(Appointment(kMarch + 2.5, kMarch + 2.6, &everyOther));
    // Starting 400 days earlier without an end, this series reaches the tested months from far
    // outside them.
    const RecurrenceRule monthly = Rule(2, day - 400);
    records.push_back(Appointment(kMarch - 400 + 0.25, kMarch - 400 + 0.3, &monthly));
    const RecurrenceRule yearly = Rule(5, day + 20);
    records.push_back(Appointment(kMarch + 20, kMarch + 21, &yearly));
    // Each occurrence runs from 0.75 of one day to 0.75 of the second day after, so a range can
    // touch one that began before it.
    const RecurrenceRule twoDays = Rule(1, day + 1, 0, 6);
    records.push_back(Appointment(kMarch + 1.75, kMarch + 3.75, &twoDays));
    const RecurrenceRule withExceptions = Rule(0, day, 0, 40);
    // An exception names its occurrence by the start the rule would give it. The series begins at
    // kMarch + 0.5 and has 40 daily occurrences, so the last starts at kMarch + 39.5.
    std::vector<OccurrenceException> exceptions(4);
    exceptions[0].originalStart = kMarch + 5.5; // moved later that day
    SetDate(exceptions[0].overrides, PIMPR_START, kMarch + 5.8);
    SetDate(exceptions[0].overrides, PIMPR_END, kMarch + 5.9);
    exceptions[1].originalStart = kMarch + 6.5; // deleted
    exceptions[1].deleted = true;
    exceptions[2].originalStart = kMarch + 7.5; // moved out of the months
    SetDate(exceptions[2].overrides, PIMPR_START, kMarch + 200.5);
    exceptions[3].originalStart = kMarch + 39.5; // moved in from their end
    // The last occurrence now lies before the first one, so the start of the rule alone does not
    // bound where a series can have hits.
    SetDate(exceptions[3].overrides, PIMPR_START, kMarch - 3.5);
    records.push_back(Appointment(kMarch + 0.5, kMarch + 0.55, &withExceptions, exceptions));
    return records;
}

VolumeData CalendarData()
{
    VolumeData data = VolumeData::CreateDefault();
    // The writes go into data itself and remain when the transaction ends; the test of a failed
    // write calls Rollback to undo them.
    Transaction t(data);
    for (const std::string& props : CalendarRecords())
        t.Put(kAppointmentsDb, t.NewOid(), props);
    return data;
}

using Hit = std::tuple<CEOID, bool, double, double, double>;

// Plain tuples can be compared and printed as whole lists. The order counts as well, so two
// indexes must give equal hits in the same order.
std::vector<Hit> Hits(const CalendarIndex& index, double from, double to, bool expand)
{
    std::vector<CalendarHit> hits;
    index.Collect(from, to, expand, hits);
    std::vector<Hit> out;
    for (const CalendarHit& h : hits)
        out.emplace_back(h.recid, h.occurrence, h.start, h.end, h.originalStart);
    return out;
}

// The index of db against one made afresh from its records, over ranges
// that start, end and lie within and around the items.
void ExpectSameHitsAsFromTheRecords(const Database& db, const char* what)
{
    // The copy loses its index and the changes noted for it, so Of has nothing to start from but
    // the records. The original keeps both and is what is being tested.
    Database fresh = db;
    fresh.calendar.reset();
    fresh.calendarChanges.clear();
    const auto index = CalendarIndex::Of(db);
    const auto made = CalendarIndex::Of(fresh);
    const double inf = std::numeric_limits<double>::infinity();
    // Among the ranges are a sliver of a tenth of a day, times before and after the bulk of the
    // items, and a range of no length exactly where an appointment of no length lies. The infinite
    // one also meets the endless series, so their expansion has to stop by itself.
    const struct {
        double from, to;
    } ranges[] = {
        {kMarch - 7, kMarch + 35}, {kMarch + 5, kMarch + 6},    {kMarch + 7.2, kMarch + 7.3},
        {kMarch - 30, kMarch - 1}, {kMarch + 45, kMarch + 400}, {-inf, inf},
        {kMarch + 9, kMarch + 9},  {kMarch + 29, kMarch + 31},
    };
    size_t total = 0;
    for (const auto& range : ranges)
        for (bool expand : {false, true}) {
            const auto expected = Hits(*made, range.from, range.to, expand);
            EXPECT_EQ(Hits(*index, range.from, range.to, expand), expected)
                << what << ": " << range.from - kMarch << " to " << range.to - kMarch
                << (expand ? " with occurrences" : "");
            total += expected.size();
        }
    // Two empty lists would be equal as well; this makes sure that a good number of hits was
    // compared.
    EXPECT_GT(total, 1000u) << what;
}

// The calendar section of a serialised store: the index's own bytes.
size_t SectionAt(const std::string& file, const Database& db)
{
    // Finds the section by searching for the bytes the index serialises to now. If the file holds
    // anything else, the result is npos.
    return file.find(CalendarIndex::Of(db)->Serialize());
}

} // namespace

TEST(CalendarIndex, TheFilesIndexGivesTheHitsOfOneMadeFromTheRecords)
{
    const VolumeData data = CalendarData();
    VolumeData read;
    StoreError error;
    ASSERT_TRUE(ParseStore(SerializeStore(data), read, error));
    // Checked before the comparison, because Of could make an index itself and hide that none was
    // read.
    EXPECT_TRUE(read.dbs[kAppointmentsDb].calendar) << "the index comes from the file";
    ExpectSameHitsAsFromTheRecords(read.dbs[kAppointmentsDb], "read back");
}

TEST(CalendarIndex, ChangesInMemoryAfterTheIndexWasMadeAreSeen)
{
    VolumeData data = CalendarData();
    const Database& db = data.dbs[kAppointmentsDb];
    // The result is not needed; the call makes the index exist before the changes. Without it the
    // first index would be made from the changed records and no update would be tested.
    CalendarIndex::Of(db);
    std::vector<CEOID> oids;
    // The ids are gathered first because the rounds below change the database they come from.
    db.ForEach([&](const RecordRef& r) { oids.push_back(r.Oid()); });

    // Rounds of moves, deletions and additions, together more than the
    // index takes before it makes itself whole again.
    for (int round = 0; round < 3; ++round) {
        Transaction t(data);
        // Round 0 takes records 0, 3, 6 and so on, round 1 starts at 1 and round 2 at 2, so after
        // three rounds each original record has been moved or removed once. A series that is put
        // again becomes a single appointment.
        for (size_t i = static_cast<size_t>(round); i < oids.size(); i += 3) {
            const double start = kMarch + static_cast<double>(i) * 0.11 + round;
            if (i % 7 == 0)
                t.Remove(kAppointmentsDb, oids[i]);
            else
                t.Put(kAppointmentsDb, oids[i], Appointment(start, start + 0.1 * round));
        }
        const RecurrenceRule weekly = Rule(1, static_cast<int64_t>(kMarch) + round, 0, 3);
        t.Put(kAppointmentsDb, t.NewOid(),
              Appointment(kMarch + round + 0.5, kMarch + round + 0.6, &weekly));
        // The transaction is still open here, so the index has to see its writes before it ends.
        ExpectSameHitsAsFromTheRecords(db, "after a round of changes");
    }

    // A write that fails puts its records back, also in an index used meanwhile.
    Transaction failed(data);
    failed.Put(kAppointmentsDb, oids[1], Appointment(kMarch + 50, kMarch + 51));
    // Asking for the index between the write and the rollback lets it take in the moved
    // appointment, which the rollback must then undo there too.
    CalendarIndex::Of(db);
    failed.Rollback();
    ExpectSameHitsAsFromTheRecords(db, "after a failed write");
}

TEST(CalendarIndex, TheJournalsChangesAfterTheCheckpointAreSeenOnOpening)
{
    TempDir dir;
    StoreError error;
    std::vector<CEOID> oids;
    {
        auto volume = Volume::Open(dir.Path(), error);
        ASSERT_TRUE(volume);
        volume->BeginBulk();
        for (const std::string& props : CalendarRecords())
            volume->Write([&](Transaction& t) {
                // The ids are kept in the order of CalendarRecords, so oids[404] is the weekly
                // series of ten occurrences.
                oids.push_back(t.NewOid());
                t.Put(kAppointmentsDb, oids.back(), props);
                return S_OK;
            });
        // From here on the file holds the records and their index, and the writes that follow go
        // to the journal.
        ASSERT_EQ(volume->EndBulk(), S_OK);
        // Each change is a write of its own, so opening the volume again has to replay them one
        // after the other.
        auto change = [&](const std::function<void(Transaction&)>& f) {
            ASSERT_EQ(volume->Write([&](Transaction& t) {
                f(t);
                return S_OK;
            }),
                      S_OK);
        };
        // A short one made long, one moved, one deleted, a series deleted,
        // one that ends after a count made endless, and a new series.
        change([&](Transaction& t) {
            // Record 10 began at kMarch + 1.5 and had no length. Three days long, it now has to
            // move from the short appointments to the long ones.
            t.Put(kAppointmentsDb, oids[10], Appointment(kMarch + 1, kMarch + 4));
        });
        change([&](Transaction& t) {
            t.Put(kAppointmentsDb, oids[20], Appointment(kMarch + 33, kMarch + 33.1));
        });
        change([&](Transaction& t) { t.Remove(kAppointmentsDb, oids[30]); });
        change([&](Transaction& t) { t.Remove(kAppointmentsDb, oids[405]); });
        // The same rule as the original without the count of ten, which makes it endless.
        const RecurrenceRule endless = Rule(1, static_cast<int64_t>(kMarch), 2 | 8);
        change([&](Transaction& t) {
            t.Put(kAppointmentsDb, oids[404],
                  Appointment(kMarch + 0.375, kMarch + 0.4375, &endless));
        });
        const RecurrenceRule daily = Rule(0, static_cast<int64_t>(kMarch) + 4, 0, 5);
        change([&](Transaction& t) {
            t.Put(kAppointmentsDb, t.NewOid(), Appointment(kMarch + 4.25, kMarch + 4.5, &daily));
        });
        EXPECT_GT(tarvel::test::ReadBytes(JournalPath(volume->FilePath())).size(), 200u)
            << "the changes are in the journal, not yet in the file";
    }
    auto reopened = Volume::Open(dir.Path(), error);
    ASSERT_TRUE(reopened);
    reopened->Read([](const VolumeData& data) {
        // The file has the index as it was before the changes, so equal hits below mean that the
        // journal's changes were added to it.
        EXPECT_TRUE(data.dbs[kAppointmentsDb].calendar) << "the index comes from the file";
        ExpectSameHitsAsFromTheRecords(data.dbs[kAppointmentsDb], "after the journal");
    });
}

TEST(CalendarIndex, ADamagedSectionIsLeftOutAndTheIndexMadeFromTheRecords)
{
    const VolumeData data = CalendarData();
    std::string file = SerializeStore(data);
    const size_t at = SectionAt(file, data.dbs[kAppointmentsDb]);
    ASSERT_NE(at, std::string::npos);
    // By the layout set out in the next test, byte 100 lies in the end time of the entry at index
    // 3. One flipped bit there still has to be noticed.
    file[at + 100] ^= 0x10;
    VolumeData read;
    StoreError error;
    // The index can be made again from the records, so a damaged section does not stop the store
    // from opening.
    ASSERT_TRUE(ParseStore(file, read, error)) << "the records are whole";
    EXPECT_FALSE(read.dbs[kAppointmentsDb].calendar);
    ExpectSameHitsAsFromTheRecords(read.dbs[kAppointmentsDb], "damaged section");
}

TEST(CalendarIndex, AnIndexThatDoesNotFitTheRecordsIsRefused)
{
    const VolumeData data = CalendarData();
    const Database& db = data.dbs[kAppointmentsDb];
    const std::string good = CalendarIndex::Of(db)->Serialize();
    // The unchanged bytes are accepted, so each refusal below is due to the change made in that
    // case.
    ASSERT_TRUE(CalendarIndex::Deserialize(good, db));

    // The header of 16 bytes has the number of short entries at 0 and of series at 8. Entries of
    // 24 bytes follow, one per record, with the start at 0, the end at 8, the record id at 16 and
    // the flags at 20. The ids of the series come after them: with 410 records at 16 + 24 * 410 =
    // 9856.
    uint32_t shortCount = 0, seriesCount = 0;
    std::memcpy(&shortCount, good.data(), 4);
    std::memcpy(&seriesCount, good.data() + 8, 4);
    const size_t entries = 16, entry = 24;
    const size_t seriesAt = entries + entry * db.count;
    // The type of the value decides how many bytes are overwritten, so counts and ids must be
    // passed as 32-bit integers and times as doubles.
    auto patched = [&](size_t offset, auto value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return bytes;
    };
    auto recidAt = [&](size_t i) {
        uint32_t recid = 0;
        std::memcpy(&recid, good.data() + entries + entry * i + 16, 4);
        return recid;
    };
    // Whole entries change places, so each stays valid in itself and just the order is wrong.
    auto swapped = [&](size_t i, size_t j) {
        std::string bytes = good;
        std::swap_ranges(bytes.begin() + static_cast<ptrdiff_t>(entries + entry * i),
                         bytes.begin() + static_cast<ptrdiff_t>(entries + entry * (i + 1)),
                         bytes.begin() + static_cast<ptrdiff_t>(entries + entry * j));
        return bytes;
    };
    Database fewer = db;
    const CEOID dropped = recidAt(1);
    // The copy gets a segment without this record, and the count is lowered by hand to match. The
    // database behind db keeps its own segment.
    fewer.segments[SegmentKey(dropped)] = fewer.segments[SegmentKey(dropped)]->Without(dropped);
    --fewer.count;

    // Each case breaks one rule and leaves the rest alone. The long one stretches the first entry
    // to kMarch + 30 while it stays among the short. Not-a-number compares false with everything,
    // so a plain test for order could let it pass. The series case lists the id of entry 3, which
    // does not carry the series flag.
    const struct {
        const char* name;
        std::string bytes;
        const Database* db;
    } cases[] = {
        {"cut short", good.substr(0, good.size() - 1), &db},
        {"empty", "", &db},
        {"a record more than the database", good, &fewer},
        {"a count one too many", patched(0, shortCount + 1), &db},
        {"an id of no record", patched(entries + 16, uint32_t(0x3FFFFF00)), &db},
        {"an id twice", patched(entries + entry + 16, recidAt(0)), &db},
        {"out of order", swapped(1, 2), &db},
        {"a long one among the short", patched(entries + 8, kMarch + 30.0), &db},
        {"a start that is no number", patched(entries, std::nan("")), &db},
        {"an end before the start", patched(entries + entry + 8, kMarch - 30.0), &db},
        {"an unknown flag", patched(entries + 20, uint32_t(2)), &db},
        {"a series not flagged", patched(seriesAt, recidAt(3)), &db},
        {"a series count off", patched(8, seriesCount - 1), &db},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(CalendarIndex::Deserialize(c.bytes, *c.db)) << c.name;
}

TEST(CalendarIndex, AnOlderFileOpensAndGainsTheIndexWhenWritten)
{
    const VolumeData data = CalendarData();
    // Files of these two versions open without an index, so the hits have to come from one made
    // from the records.
    for (uint32_t version : {1u, 2u}) {
        VolumeData read;
        StoreError error;
        ASSERT_TRUE(ParseStore(SerializeStore(data, version), read, error)) << version;
        EXPECT_FALSE(read.dbs[kAppointmentsDb].calendar);
        ExpectSameHitsAsFromTheRecords(read.dbs[kAppointmentsDb], "older file");
        VolumeData rewritten;
        // Without a version argument the store is written in the current format, which includes
        // the index.
        ASSERT_TRUE(ParseStore(SerializeStore(read), rewritten, error)) << version;
        EXPECT_TRUE(rewritten.dbs[kAppointmentsDb].calendar) << version;
    }
}
