#include "bench/checkpoint/JournalOpen.h"

#include "bench/support/BenchSupport.h"
#include "platform/pimstore/store/Crc32.h"
#include "platform/pimstore/store/Journal.h"
#include "platform/pimstore/store/StepClock.h"
#include "platform/pimstore/store/StoreFile.h"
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
        if (!step())
            return -1;
        times.push_back(MsSince(start));
    }
    return Median(times);
}

std::string FileText(const std::wstring& path)
{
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
    for (size_t at = 0; records.size() - at >= 12;) {
        uint32_t length = 0;
        std::memcpy(&length, records.data() + at + 4, 4);
        if (length > records.size() - at - 12)
            return false;
        sum ^= Crc32(records.data() + at + 12, length);
        at += 12 + length;
    }
    return sum != 1;
}

double Ms(int64_t ticks)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(ticks) * 1000 / static_cast<double>(frequency.QuadPart);
}

} // namespace

void OpenSteps(const std::wstring& folder, const char* title)
{
    // The opening thread's steps, and the longest of the helpers' shares.
    const ClockedStep own[] = {ClockedStep::StoreOpen, ClockedStep::StoreFileRead,
                               ClockedStep::SegmentsLeft, ClockedStep::StoreFinish,
                               ClockedStep::JournalReplay};
    const char* const names[] = {"the files' open", "  the file's bytes read",
                                 "  then the checks left, and the wait for the helpers",
                                 "  the segments put in place, the sections taken",
                                 "  the journal read and applied"};
    std::map<ClockedStep, std::vector<double>> times;
    std::vector<double> helpers, opens;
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
            if (t.thread == self)
                sums[t.step] += Ms(t.end - t.start);
            else if (t.step == ClockedStep::HelperChecks)
                helper = std::max(helper, Ms(t.end - t.start));
        }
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
    if (journal.size() <= Journal::kHeaderSize)
        return 2;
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
    opened.reset();
    const double read = MedianMs([&] { return FileText(JournalPath(store)).size() > 0; });
    const double crc = MedianMs([&] { return ChecksumEveryRecord(records); });
    const double scan = MedianMs([&] {
        commits.clear();
        uint64_t sequence = 0;
        size_t whole = 0;
        return ReadJournalRecords(records, true, sequence, commits, whole, error) ==
               Journal::Scan::Read;
    });
    const double storeRead = MedianMs([&] { return ReadStoreFile(store, data, error); });
    const double apply = MedianMs([&] {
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
