// Where the memory goes on the large generated device. In this process: the
// store's open, then each cache's load, each as the committed private
// memory it adds and as the bytes the device heap's size classes hold for
// it (in use, and freed but kept for their class). Then the running
// program on the device and on an empty one: its committed private
// regions by kind, so that the whole-program row of the figures table can
// be read part by part.
//
//   memory_bench [--device <folder>]   (default: a fresh generated device)

#include "bench/support/BenchSettings.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/PimMeasures.h"
#include "bench/support/ProgramRun.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "pim/AppointmentCache.h"
#include "pim/ContactCache.h"
#include "pim/PimConnection.h"
#include "pim/TaskCache.h"
#include "platform/deviceheap/DeviceHeap.h"

namespace {

using namespace bench;

constexpr double kMB = 1048576.0;

struct Stage {
    double privateBytes;
    DeviceHeapUse heap;

    static Stage Now() { return {static_cast<double>(PrivateBytes()), DeviceHeapUsage()}; }
};

void Print(const char* what, const Stage& before, const Stage& after)
{
    const auto inUse = [](const DeviceHeapUse& use) {
        return static_cast<double>(use.cutBytes) - static_cast<double>(use.freeBytes);
    };
    std::printf(
        "  %-28s %8.3f MB private  %8.3f MB in small blocks  %8.3f MB freed to them\n", what,
        (after.privateBytes - before.privateBytes) / kMB,
        (inUse(after.heap) - inUse(before.heap)) / kMB,
        (static_cast<double>(after.heap.freeBytes) - static_cast<double>(before.heap.freeBytes)) /
            kMB);
}

bool CacheStages(const std::wstring& device)
{
    std::printf("\nIn this process, on %ls (store file %.3f MB)\n", device.c_str(),
                StoreFileBytes(device) / kMB);
    const Stage start = Stage::Now();
    PimConnection connection;
    if (!connection.Logon(nullptr, false, nullptr, 0, nullptr))
        return false;
    connection.GetAppointmentCache()->SetLoadFlags(kProgramAppointmentLoadFlags);
    WaitForStoreHelpersToEnd();
    const Stage open = Stage::Now();
    Print("logon, the store open", start, open);
    StartContactLoad(static_cast<ContactCache*>(connection.GetContactCache()), false, nullptr, 0);
    const Stage contacts = Stage::Now();
    Print("every contact", open, contacts);
    StartTaskLoad(static_cast<TaskCache*>(connection.GetTaskCache()), false, nullptr, 0);
    const Stage tasks = Stage::Now();
    Print("every task", contacts, tasks);
    const int monthFirst = MonthFirstOfToday();
    if (TimeAppointmentLoad(connection, monthFirst - 7, monthFirst + 34) < 0)
        return false;
    const Stage weeks = Stage::Now();
    Print("six weeks of appointments", tasks, weeks);
    Print("all of it", start, weeks);
    connection.Logoff();
    return true;
}

// The threads the process has now.
int ThreadsOf(HANDLE process)
{
    const DWORD id = GetProcessId(process);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return -1;
    int threads = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        threads += entry.th32OwnerProcessID == id;
    CloseHandle(snapshot);
    return threads;
}

// One allocation of the program's address space: what it reserved and how
// much of that is committed private memory.
struct Allocation {
    const char* base = nullptr;
    SIZE_T reserved = 0;
    SIZE_T committed = 0;
};

std::vector<Allocation> Allocations(HANDLE process)
{
    std::vector<Allocation> all;
    MEMORY_BASIC_INFORMATION info{};
    for (char* at = nullptr; VirtualQueryEx(process, at, &info, sizeof(info)) == sizeof(info);
         at = static_cast<char*>(info.BaseAddress) + info.RegionSize) {
        if (info.State != MEM_FREE) {
            const char* base = static_cast<const char*>(info.AllocationBase);
            if (all.empty() || all.back().base != base)
                all.push_back({base});
            all.back().reserved += info.RegionSize;
            if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE)
                all.back().committed += info.RegionSize;
        }
        if (static_cast<char*>(info.BaseAddress) + info.RegionSize < at)
            break;
    }
    return all;
}

// The program's committed private memory by allocation: the one of the
// store file's size is its image; allocations of whole megabytes, committed
// whole, are thread stacks (Wine commits each stack whole, at least 1 MB);
// the reservations of a gigabyte are the device heaps of the program and
// of the store (a range each, committed as their size classes grow); the
// store's kept pool takes 256 KB at a time; the rest are the C heaps and
// smaller blocks. The largest of the rest are listed with list.
bool ProgramRegions(const wchar_t* what, const std::wstring& device, double fileBytes, int list)
{
    ProgramRun program;
    if (!program.Start(device, L"goto agenda") ||
        program.WaitForSettledView(L"Tvl:Agenda", ShowsList, kSettledMs, 60000) < 0)
        return false;
    // As the figures table measures it: after the Month view and back, and
    // once the start-up loads of the other caches have settled.
    std::vector<double> switches;
    if (!SwitchToMonthAndBack(program, switches))
        return false;
    Sleep(3000);
    double image = 0, stacks = 0, heaps = 0, kept = 0, rest = 0;
    int threads = 0, keptChunks = 0;
    std::vector<Allocation> others;
    for (const Allocation& a : Allocations(program.Process())) {
        const double size = static_cast<double>(a.committed);
        if (!a.committed)
            continue;
        if (fileBytes > 0 && size >= fileBytes && size < fileBytes + 65536) {
            image += size;
        } else if (a.reserved % (1 << 20) == 0 && a.committed == a.reserved) {
            stacks += size;
            ++threads;
        } else if (a.reserved == (SIZE_T(1) << 30)) {
            heaps += size;
        } else if (a.reserved == 256 * 1024 && a.committed == a.reserved) {
            kept += size;
            ++keptChunks;
        } else {
            rest += size;
            others.push_back(a);
        }
    }
    std::printf("  %-10ls %8.3f MB in all, %d threads\n", what,
                static_cast<double>(PrivateBytesOf(program.Process())) / kMB,
                ThreadsOf(program.Process()));
    std::printf("  %-10ls %8.3f MB store image  %8.3f MB in %2d stacks  %8.3f MB device heaps  "
                "%8.3f MB in %3d kept chunks  %8.3f MB the rest\n",
                what, image / kMB, stacks / kMB, threads, heaps / kMB, kept / kMB, keptChunks,
                rest / kMB);
    std::sort(others.begin(), others.end(),
              [](const Allocation& a, const Allocation& b) { return a.committed > b.committed; });
    for (int i = 0; i < list && i < static_cast<int>(others.size()); ++i)
        std::printf("      %p %9.1f KB committed of %9.1f KB\n", others[i].base,
                    others[i].committed / 1024.0, others[i].reserved / 1024.0);
    return true;
}

int Bench(const std::wstring& device)
{
    SetEnvironmentVariableW(L"TARVEL_DEVICE", device.c_str());
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    BenchSettings settings;
    if (!CacheStages(device)) {
        std::fprintf(stderr, "memory_bench: the store cannot be read\n");
        return 2;
    }
    std::printf("\nThe running program, showing its Agenda after the Month view\n");
    GeneratedDevice empty;
    if (!empty.Generate(L"empty", L"none") || !ProgramRegions(L"empty", empty.Folder(), 0, 12) ||
        !ProgramRegions(L"this one", device, StoreFileBytes(device), 12)) {
        std::fprintf(stderr, "memory_bench: the program did not come\n");
        return 2;
    }
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    return RunOnDevice(argc, argv, "memory_bench", Bench);
}
