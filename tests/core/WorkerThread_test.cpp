#include <gtest/gtest.h>

#include <windows.h>

#include "core/WorkerThread.h"

namespace tarvel::test {
namespace {

// The thread's whole stack: every region of the reservation it runs on.
DWORD WINAPI MeasureStack(void* parameter)
{
    MEMORY_BASIC_INFORMATION info{};
    VirtualQuery(&info, &info, sizeof info);
    void* const reservation = info.AllocationBase;
    SIZE_T size = 0;
    for (auto* at = static_cast<BYTE*>(reservation);
         VirtualQuery(at, &info, sizeof info) == sizeof info && info.AllocationBase == reservation;
         at += info.RegionSize)
        size += info.RegionSize;
    *static_cast<SIZE_T*>(parameter) = size;
    return 0;
}

// A worker's stack is the one it asks for, not the program's default (the
// system may round it up: Wine gives every stack at least 1 MB).
TEST(WorkerThread, RunsOnASmallerStackThanTheDefault)
{
    SIZE_T size = 0;
    DWORD id = 0;
    HANDLE thread = StartWorkerThread(MeasureStack, &size, &id);
    ASSERT_NE(nullptr, thread);
    EXPECT_NE(0u, id);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 20000));
    CloseHandle(thread);
    const auto* header = reinterpret_cast<const IMAGE_DOS_HEADER*>(GetModuleHandleW(nullptr));
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        reinterpret_cast<const BYTE*>(header) + header->e_lfanew);
    EXPECT_GE(size, kWorkerStackBytes);
    EXPECT_LT(size, nt->OptionalHeader.SizeOfStackReserve);
}

} // namespace
} // namespace tarvel::test
