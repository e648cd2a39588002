/*
 * Splits the time of opening a store into its parts and prints a table of medians. CheckSteps
 * times the checks of the store file's segments from a copy in memory, OpenSteps sorts the steps
 * the store's own clock records during real opens, and JournalOpenSplit repeats the parts of an
 * open with a journal one at a time. Most timings go through MedianMs, and preparation that must
 * not count goes into its untimed callback. The parts are measured separately, so they need not
 * add up to the whole.
 */
#include "bench/checkpoint/JournalOpen.h"

#include "bench/support/BenchSupport.h"
#include "platform/pimstore/store/Crc32.h"
#include "platform/pimstore/store/Journal.h"
#include "platform/pimstore/store/StepClock.h"
#include "platform/pimstore/store/Props.h"
#include "platform/pimstore/store/StoreFile.h"
#include "platform/pimstore/store/StoreFileParts.h"
#include "platform/pimstore/store/Volume.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <functional>
#include <memory>
#include <vector>

namespace bench {

using namespace tarvel::pimstore;

namespace {

constexpr int kRuns = 7;

// The median time of step; before, untimed, runs ahead of each.
double MedianMs(const std::function<bool()>& step, const std::function<void()>& before = {})
{
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        if (before)
            before();
        const auto start = Clock::now();
        // One failed run gives up the whole measurement: the result is -1 instead of a median over
        // fewer runs.
        if (!step())
            return -1;
        times.push_back(MsSince(start));
    }
    return Median(times);
}

std::string FileText(const std::wstring& path)
{
    // Holds raw bytes, not text. A file that cannot be opened or read gives an empty string, which
    // callers cannot tell from an empty file.
    std::string text;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER size{};
    DWORD got = 0;
    if (file != INVALID_HANDLE_VALUE && GetFileSizeEx(file, &size)) {
        text.resize(static_cast<size_t>(size.QuadPart));
        if (!ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &got, nullptr))
            text.clear();
    }
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return text;
}

// The checksum of every record's payload, as the read checks it.
bool ChecksumEveryRecord(std::string_view records)
{
    uint32_t sum = 0;
    // Each record is a 12-byte head, with the payload's length at offset 4, and then the payload:
    // 20 payload bytes move at from 0 to 32. The length check keeps at within the buffer, so the
    // unsigned subtraction cannot wrap. Fewer than 12 bytes at the end are left alone.
    for (size_t at = 0; records.size() - at >= 12;) {
        uint32_t length = 0;
        std::memcpy(&length, records.data() + at + 4, 4);
        if (length > records.size() - at - 12)
            return false;
        sum ^= Crc32(records.data() + at + 12, length);
        at += 12 + length;
    }
    // Returning something that depends on the sum keeps the optimizer from dropping the loop. The
    // sums are not compared with the stored ones; only their cost matters here.
    return sum != 1;
}

double Ms(int64_t ticks)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    // With a frequency of 10,000,000 ticks a second, 25,000 ticks are 2.5 ms.
    return static_cast<double>(ticks) * 1000 / static_cast<double>(frequency.QuadPart);
}

} // namespace

void CheckSteps(const std::wstring& folder)
{
    const std::string text = FileText(folder + L"\\pim.vol");
    // The parsed segments are given this shared owner together with views into its bytes, so the
    // file is copied into a block of that type.
    std::shared_ptr<char[]> owner(new char[text.size()]);
    std::memcpy(owner.get(), text.data(), text.size());
    const char* file = owner.get();
    StoreDirectory dir;
    StoreError error;
    if (!ParseStoreDirectory(std::string_view(file, text.size()), text.size(), dir, error))
        return;
    const double crc = MedianMs([&] {
        uint32_t x = 0;
        for (const StoreSegmentEntry& e : dir.segments)
            x ^= Crc32c(file + e.offset, e.length);
        return x != 1;
    });
    const double formed = MedianMs([&] {
        size_t bad = 0;
        for (const StoreSegmentEntry& e : dir.segments) {
            const std::string_view bytes(file + e.offset, e.length);
            // Walks the records of a segment: an 8-byte head with the properties' size at offset
            // 4, then the properties, padded by Pad4. It stops when no full head is left.
            for (size_t at = 0; bytes.size() - at >= 8;) {
                const uint32_t size = ReadU32(bytes.data() + at + 4);
                bad += !IsWellFormed(bytes.substr(at + 8, size));
                at += 8 + Pad4(size);
            }
        }
        return bad == 0;
    });
    // Filled by both timings below. Each run starts by emptying it in the untimed callback, so
    // that freeing the previous run's segments is not counted as checking.
    std::vector<SegmentPtr> kept(dir.segments.size());
    const double parse = MedianMs(
        [&] {
            for (size_t i = 0; i < dir.segments.size(); ++i)
                kept[i] = Segment::Parse(owner, std::string_view(file + dir.segments[i].offset,
                                                                 dir.segments[i].length),
                                         0);
            return true;
        },
        [&] { std::fill(kept.begin(), kept.end(), nullptr); });
    const double whole = MedianMs(
        [&] {
            std::wstring why;
            for (size_t i = 0; i < dir.segments.size(); ++i)
                kept[i] = CheckStoreSegment(dir, dir.segments[i], owner, file, why);
            return true;
        },
        [&] { std::fill(kept.begin(), kept.end(), nullptr); });
    size_t records = 0;
    // Counts what the last run of the whole check left behind; a segment that came back null adds
    // nothing.
    for (const SegmentPtr& s : kept)
        records += s ? s->Slots().size() : 0;
    std::printf("\nThe store file's checks on one thread (medians of %d)\n", kRuns);
    Row("  segments", static_cast<double>(dir.segments.size()), "");
    Row("  records", static_cast<double>(records), "");
    Row("every segment checked", whole, "ms");
    Row("  the checksums", crc, "ms");
    Row("  the records parsed", parse, "ms");
    Row("    of which their properties' checks", formed, "ms");
}

void OpenSteps(const std::wstring& folder, const char* title)
{
    // The opening thread's steps, and the longest of the helpers' shares.
    const ClockedStep own[] = {ClockedStep::StoreOpen,     ClockedStep::StoreFileStart,
                               ClockedStep::StoreFileRead, ClockedStep::SegmentsLeft,
                               ClockedStep::StoreFinish,   ClockedStep::JournalWait,
                               ClockedStep::JournalReplay};
    // Paired with own by index when the rows are printed, so both arrays must keep the same order
    // and length.
    const char* const names[] = {"the files' open",
                                 "  the file opened, its directory read",
                                 "  the file's bytes read",
                                 "  then the checks left, and the wait for the helpers",
                                 "  the segments put in place, the sections taken",
                                 "  the wait for the journal's helper",
                                 "  the journal read and applied"};
    std::map<ClockedStep, std::vector<double>> times;
    std::vector<double> helpers, opens;
    // With kRuns at 7 this makes 15 opens. The store opened in each is destroyed at the end of its
    // pass, after the time was taken.
    for (int run = 0; run < 2 * kRuns + 1; ++run) {
        StoreError error;
        KeepClockedSteps(true);
        const auto start = Clock::now();
        auto opened = Volume::Open(folder, error);
        const double whole = MsSince(start);
        KeepClockedSteps(false);
        if (!opened)
            return;
        const DWORD self = GetCurrentThreadId();
        std::map<ClockedStep, double> sums;
        double helper = 0;
        for (const ClockedTime& t : ClockedSteps()) {
            // A step can be recorded several times on the opening thread, so its times are added
            // up. Helper times are not added: of two helpers taking 4 and 6 ms, 6 is kept.
            if (t.thread == self)
                sums[t.step] += Ms(t.end - t.start);
            else if (t.step == ClockedStep::HelperChecks)
                helper = std::max(helper, Ms(t.end - t.start));
        }
        // A step that was not recorded reads as 0 from the map, so every list gets one entry for
        // each open.
        for (ClockedStep step : own)
            times[step].push_back(sums[step]);
        helpers.push_back(helper);
        opens.push_back(whole);
    }
    std::printf("\n%s (medians of %d)\n", title, 2 * kRuns + 1);
    Row("Volume::Open", Median(opens), "ms");
    for (size_t i = 0; i < std::size(own); ++i)
        Row(names[i], Median(times[own[i]]), "ms");
    Row("  the longest helper's checks", Median(helpers), "ms");
}

int JournalOpenSplit(const std::wstring& folder)
{
    const std::wstring store = folder + L"\\pim.vol";
    const std::string journal = FileText(JournalPath(store));
    // A missing or unreadable journal, or one with nothing after its header, leaves nothing to
    // split; the caller passes this 2 on as its result.
    if (journal.size() <= Journal::kHeaderSize)
        return 2;
    // A view into journal, which must stay unchanged while the timings below use it.
    const std::string_view records(journal.data() + Journal::kHeaderSize,
                                   journal.size() - Journal::kHeaderSize);
    StoreError error;
    JournalCommits commits;
    VolumeData data;
    // Each open's store is let go only after its time is taken, as a
    // program keeps it while it runs.
    std::shared_ptr<Volume> opened;
    const double open = MedianMs(
        [&] {
            opened = Volume::Open(folder, error);
            return opened != nullptr;
        },
        [&] { opened.reset(); });
    // The last timed open leaves a store behind; it is let go before the files are read directly.
    opened.reset();
    const double read = MedianMs([&] { return FileText(JournalPath(store)).size() > 0; });
    const double crc = MedianMs([&] { return ChecksumEveryRecord(records); });
    const double scan = MedianMs([&] {
        // Emptied for each run so that the records do not pile up. The commits of the last run
        // stay, and the timing of ApplyCommits below needs them.
        commits.clear();
        uint64_t sequence = 0;
        size_t whole = 0;
        return ReadJournalRecords(records, true, sequence, commits, whole, error) ==
               Journal::Scan::Read;
    });
    // Also fills data, which the two timings below copy, so it has to come before them.
    const double storeRead = MedianMs([&] { return ReadStoreFile(store, data, error); });
    const double apply = MedianMs([&] {
        // Applying changes the store's data, so each run works on a fresh copy. That copy falls
        // inside the timed step, which is why it is timed alone next and subtracted in the table:
        // 30 ms with a 5 ms copy is shown as 25.
        VolumeData copy = data;
        return ApplyCommits(copy, commits, error);
    });
    const double copyOnly = MedianMs([&] {
        VolumeData copy = data;
        return copy.dbs.size() > 0;
    });
    std::printf("\nThe open with a full journal (medians of %d)\n", kRuns);
    Row("journal", static_cast<double>(journal.size()) / 1048576, "MB");
    Row("  its records", static_cast<double>(commits.size()), "");
    Row("open the store", open, "ms");
    Row("  the store file alone, read and checked", storeRead, "ms");
    Row("  the journal's bytes read", read, "ms");
    Row("  its records read: checksums and decoding", scan, "ms");
    Row("    of which the checksums", crc, "ms");
    Row("  its records applied to the store", apply - copyOnly, "ms");
    return 0;
}

} // namespace bench
