// Where a commit's time goes while the store writes a checkpoint beside it,
// on the fourfold generated device (80,000 appointments, 20,000 contacts,
// 8,000 tasks; a 25 MB store file). The journal is first filled to just below
// its bound; each run then starts from a copy of that store and commits one
// appointment until a checkpoint has come and gone. The store keeps the
// times of each commit's steps (its locks, the journal's open, write, flush
// and close) and of the checkpoint's, so that a slow commit shows which of
// its steps it waited in and what the checkpoint was doing meanwhile.
//
// With --open it splits instead the open of the store whose journal it filled.
//
//   checkpoint_bench [--device <folder>] [--runs N] [--open]
//   (default: a fresh fourfold device, 5 runs)

#include "bench/checkpoint/JournalOpen.h"
#include "bench/support/BenchSupport.h"
#include "platform/pimstore/store/StepClock.h"
#include "platform/pimstore/store/Volume.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace bench;
using namespace tarvel::pimstore;

constexpr int kStepCount = static_cast<int>(ClockedStep::JournalWait) + 1;

const char* StepName(ClockedStep step)
{
    static const char* const names[kStepCount] = {
        "commit",         "lock",          "shared lock", "journal open", "journal write",
        "journal flush",  "journal close", "snapshot",    "file written", "file flush",
        "second name",    "locks",         "file rename", "folder flush", "journal copied",
        "journal placed", "journal tail",  "old freed",   "journal named", "open",
        "file start",     "file read",     "checks left", "helper checks", "finish",
        "journal replay", "journal wait"};
    return names[static_cast<int>(step)];
}

double g_ticksPerMs = 1;

double Ms(int64_t ticks)
{
    return static_cast<double>(ticks) / g_ticksPerMs;
}

// One commit and the time of each of its steps.
struct Commit {
    int64_t start = 0;
    int64_t end = 0;
    std::array<int64_t, kStepCount> parts{};
    double Total() const { return Ms(end - start); }
    double Part(ClockedStep step) const { return Ms(parts[static_cast<int>(step)]); }
};

struct Run {
    std::vector<Commit> commits;
    std::vector<ClockedTime> checkpoint; // the checkpoint thread's steps
    int64_t from = 0;                    // the snapshot's start
    int64_t to = 0;                      // the checkpoint's last step's end
};

std::wstring FilePath(const std::wstring& folder, const wchar_t* name)
{
    return folder + L"\\" + name;
}

double FileBytes(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return static_cast<double>(data.nFileSizeHigh) * 4294967296.0 + data.nFileSizeLow;
}

// Commits one appointment as it is: its record goes to the journal again.
bool CommitOne(Volume& volume, CEOID oid)
{
    return SUCCEEDED(volume.Write([oid](Transaction& t) {
        const RecordRef record = t.Db(kAppointmentsDb).Find(oid);
        if (!record)
            return E_FAIL;
        const std::string props(record.Props());
        t.Put(kAppointmentsDb, oid, props);
        return S_OK;
    }));
}

CEOID FirstAppointment(Volume& volume)
{
    return volume.Read([](const VolumeData& data) {
        const auto& segments = data.dbs[kAppointmentsDb].segments;
        return segments.empty() ? CEOID{0} : segments.begin()->second->Slots()[0].oid;
    });
}

// Commits until the journal is a few records short of its bound.
bool FillJournal(const std::wstring& folder)
{
    StoreError error;
    auto volume = Volume::Open(folder, error);
    const CEOID oid = volume ? FirstAppointment(*volume) : 0;
    if (!oid)
        return false;
    const std::wstring journal = FilePath(folder, L"pim.vol.journal");
    const double bound =
        std::max<double>(kJournalBound, FileBytes(FilePath(folder, L"pim.vol")) / 4);
    for (double before = FileBytes(journal);;) {
        if (!CommitOne(*volume, oid))
            return false;
        const double now = FileBytes(journal);
        if (now + 20 * (now - before) > bound)
            return true;
        before = now;
    }
}

// A copy of the filled store, flushed so that its writing does not fall
// into the run.
bool CopyStore(const std::wstring& from, const std::wstring& to)
{
    CreateDirectoryW(to.c_str(), nullptr);
    for (const wchar_t* name : {L"device.txt", L"pim.vol", L"pim.vol.journal"}) {
        if (!CopyFileW(FilePath(from, name).c_str(), FilePath(to, name).c_str(), FALSE))
            return false;
        HANDLE file = CreateFileW(FilePath(to, name).c_str(), GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        FlushFileBuffers(file);
        CloseHandle(file);
    }
    return true;
}

// Commits until a checkpoint has started and ended, and 200 more.
bool CommitThroughCheckpoint(Volume& volume, CEOID oid)
{
    bool started = false;
    int after = 0;
    for (int n = 0; n < 100000 && after < 200; ++n) {
        if (!CommitOne(volume, oid))
            return false;
        started = started || volume.CheckpointRunningForTesting();
        if (started && !volume.CheckpointRunningForTesting())
            ++after;
    }
    volume.WaitForCheckpointForTesting();
    return after > 0;
}

// Sorts the kept steps into the commits of this thread, each with its
// parts, and the checkpoint's steps on its own thread.
Run SortSteps(const std::vector<ClockedTime>& times)
{
    Run run;
    const DWORD self = GetCurrentThreadId();
    Commit open;
    for (const ClockedTime& t : times) {
        if (t.thread != self) {
            run.checkpoint.push_back(t);
            run.to = std::max(run.to, t.end);
        } else if (t.step == ClockedStep::Commit) {
            open.start = t.start;
            open.end = t.end;
            run.commits.push_back(open);
            open = Commit{};
        } else {
            open.parts[static_cast<int>(t.step)] += t.end - t.start;
            if (t.step == ClockedStep::CheckpointSnapshot)
                run.from = t.start;
        }
    }
    return run;
}

bool InCheckpoint(const Run& run, const Commit& c)
{
    return c.end >= run.from && c.start <= run.to;
}

// The checkpoint's steps under way while the commit ran.
std::string Overlapping(const Run& run, const Commit& c)
{
    std::string names;
    for (const ClockedTime& t : run.checkpoint)
        if (t.start < c.end && t.end > c.start)
            names += std::string(names.empty() ? "" : ", ") + StepName(t.step);
    return names.empty() ? "-" : names;
}

void PrintCheckpoint(const Run& run)
{
    std::printf("  the checkpoint's steps (ms from the snapshot; their length):\n");
    for (const ClockedTime& t : run.checkpoint)
        std::printf("    %-15s at %8.2f  %8.2f\n", StepName(t.step), Ms(t.start - run.from),
                    Ms(t.end - t.start));
}

const ClockedStep kCommitParts[] = {ClockedStep::CommitLock,   ClockedStep::CommitSharedLock,
                                    ClockedStep::JournalOpen,  ClockedStep::JournalWrite,
                                    ClockedStep::JournalFlush, ClockedStep::JournalClose,
                                    ClockedStep::JournalNamed, ClockedStep::CheckpointSnapshot};

void PrintCommit(const Run& run, const Commit& c)
{
    double rest = c.Total();
    std::printf("    at %8.2f %7.2f:", Ms(c.start - run.from), c.Total());
    for (ClockedStep step : kCommitParts) {
        rest -= c.Part(step);
        std::printf(" %6.2f", c.Part(step));
    }
    std::printf(" %6.2f  [%s]\n", rest, Overlapping(run, c).c_str());
}

void PrintSlowest(const Run& run)
{
    std::vector<const Commit*> slow;
    for (const Commit& c : run.commits)
        if (InCheckpoint(run, c))
            slow.push_back(&c);
    std::sort(slow.begin(), slow.end(),
              [](const Commit* a, const Commit* b) { return a->Total() > b->Total(); });
    slow.resize(std::min<size_t>(slow.size(), 8));
    std::printf("  the slowest commits beside it: start, total, then");
    for (ClockedStep step : kCommitParts)
        std::printf(" %s,", StepName(step));
    std::printf(" the rest [the checkpoint's steps meanwhile]\n");
    for (const Commit* c : slow)
        PrintCommit(run, *c);
}

// The longest commit and the longest of each part, beside the checkpoint
// and away from it.
struct Longest {
    double total = 0;
    std::array<double, kStepCount> parts{};
    int commits = 0;
    void Add(const Commit& c)
    {
        ++commits;
        total = std::max(total, c.Total());
        for (int i = 0; i < kStepCount; ++i)
            parts[i] = std::max(parts[i], Ms(c.parts[i]));
    }
};

void PrintLongest(const char* what, const Longest& l)
{
    std::printf("  %-22s %6d commits, longest %7.2f ms; longest", what, l.commits, l.total);
    for (ClockedStep step : kCommitParts)
        std::printf(" %s %.2f,", StepName(step), l.parts[static_cast<int>(step)]);
    std::printf("\n");
}

void Report(const Run& run)
{
    PrintCheckpoint(run);
    PrintSlowest(run);
    Longest beside, away;
    // The longest commit beside each of the checkpoint's steps.
    std::map<ClockedStep, const Commit*> longestBeside;
    for (const Commit& c : run.commits) {
        (InCheckpoint(run, c) ? beside : away).Add(c);
        for (const ClockedTime& t : run.checkpoint) {
            const Commit*& longest = longestBeside[t.step];
            if (t.start < c.end && t.end > c.start && (!longest || c.Total() > longest->Total()))
                longest = &c;
        }
    }
    PrintLongest("beside the checkpoint:", beside);
    PrintLongest("away from it:", away);
    std::printf(
        "  the longest commit beside each of the checkpoint's steps (its journal flush):\n");
    for (const auto& [step, c] : longestBeside)
        if (c)
            std::printf("    %-15s %6.2f (%.2f)\n", StepName(step), c->Total(),
                        c->Part(ClockedStep::JournalFlush));
}

bool OneRun(const std::wstring& filled, const std::wstring& work, int number)
{
    if (!CopyStore(filled, work))
        return false;
    StoreError error;
    auto volume = Volume::Open(work, error);
    const CEOID oid = volume ? FirstAppointment(*volume) : 0;
    if (!oid)
        return false;
    KeepClockedSteps(true);
    const bool ran = CommitThroughCheckpoint(*volume, oid);
    KeepClockedSteps(false);
    volume.reset();
    if (!ran)
        return false;
    std::printf("\nrun %d\n", number);
    Report(SortSteps(ClockedSteps()));
    return true;
}

bool g_open = false;

int Bench(const std::wstring& device, int runs)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    g_ticksPerMs = static_cast<double>(frequency.QuadPart) / 1000;
    const std::wstring filled = device + L"-filled";
    if (g_open) {
        CheckSteps(device);
        OpenSteps(device, "The open without a journal, by step");
    }
    std::printf("filling the journal...\n");
    if (!CopyStore(device, filled) || !FillJournal(filled)) {
        std::fprintf(stderr, "checkpoint_bench: the store cannot be filled\n");
        return 2;
    }
    std::printf("store file %.1f MB, journal %.1f MB\n",
                FileBytes(FilePath(filled, L"pim.vol")) / 1048576,
                FileBytes(FilePath(filled, L"pim.vol.journal")) / 1048576);
    int result = 0;
    if (g_open) {
        OpenSteps(filled, "The open with a full journal, by step");
        result = JournalOpenSplit(filled);
    }
    for (int run = 1; run <= runs && !result && !g_open; ++run)
        if (!OneRun(filled, device + L"-run" + std::to_wstring(run), run))
            result = 2;
    for (int run = 1; run <= runs; ++run)
        RemoveTree(device + L"-run" + std::to_wstring(run));
    RemoveTree(filled);
    return result;
}

int g_runs = 5;

int BenchDevice(const std::wstring& device)
{
    return Bench(device, g_runs);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::wstring(argv[i]) == L"--runs")
            g_runs = std::max(1, _wtoi(argv[i + 1]));
    for (int i = 1; i < argc; ++i)
        g_open = g_open || std::wstring(argv[i]) == L"--open";
    if (const wchar_t* given = DeviceArgument(argc, argv))
        return BenchDevice(given);
    GeneratedDevice fourfold;
    if (!fourfold.Generate(L"fourfold",
                           L"appointments=80000,series=2000,contacts=20000,tasks=8000"))
        return 2;
    return BenchDevice(fourfold.Folder());
}
