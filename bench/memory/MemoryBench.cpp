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

#include <cstdio>
#include <string>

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

// The program's committed private memory by region: a region the size of
// the store file is its image, regions of whole megabytes are thread
// stacks (Wine commits each stack whole, at least 1 MB), and the rest are
// heaps and smaller blocks.
bool ProgramRegions(const wchar_t* what, const std::wstring& device, double fileBytes)
{
    ProgramRun program;
    if (!program.Start(device, L"goto agenda") ||
        program.WaitForSettledView(L"Tvl:Agenda", ShowsList, 250, 60000) < 0)
        return false;
    // Let the start-up loads of the other caches settle first.
    Sleep(3000);
    double image = 0, stacks = 0, rest = 0;
    int threads = 0;
    MEMORY_BASIC_INFORMATION info{};
    for (char* at = nullptr;
         VirtualQueryEx(program.Process(), at, &info, sizeof(info)) == sizeof(info);
         at = static_cast<char*>(info.BaseAddress) + info.RegionSize) {
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) {
            const double size = static_cast<double>(info.RegionSize);
            if (fileBytes > 0 && size >= fileBytes && size < fileBytes + 65536) {
                image += size;
            } else if (info.RegionSize % (1 << 20) == 0 &&
                       info.AllocationBase == info.BaseAddress) {
                stacks += size;
                ++threads;
            } else {
                rest += size;
            }
        }
        if (static_cast<char*>(info.BaseAddress) + info.RegionSize < at)
            break;
    }
    std::printf("  %-10ls %8.3f MB store image  %8.3f MB in %2d stacks  %8.3f MB the rest\n", what,
                image / kMB, stacks / kMB, threads, rest / kMB);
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
    std::printf("\nThe running program, showing its Agenda\n");
    GeneratedDevice empty;
    if (!empty.Generate(L"empty", L"none") || !ProgramRegions(L"empty", empty.Folder(), 0) ||
        !ProgramRegions(L"this one", device, StoreFileBytes(device))) {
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
