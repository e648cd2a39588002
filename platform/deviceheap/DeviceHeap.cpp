#include "platform/deviceheap/DeviceHeap.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClassCount = kDeviceHeapLargestBlock / kGranule;
constexpr std::size_t kChunkBytes = 16 * 1024;
// Address space only: chunks are committed as their classes need them. A
// program that outgrows it takes its further blocks from the C heap.
constexpr std::size_t kReservedBytes = std::size_t(1) << 30;
constexpr std::size_t kChunkCount = kReservedBytes / kChunkBytes;

static_assert(kGranule >= sizeof(SLIST_ENTRY) && kGranule % MEMORY_ALLOCATION_ALIGNMENT == 0,
              "a free block holds its list entry, and every block keeps the heap's alignment");

// Zero-initialised before any code runs (constinit holds it to that): an
// empty free list is all zeros, so allocations made while the program's
// statics are being built work, and no constructor runs over them later.
struct SizeClasses {
    SLIST_HEADER freeBlocks[kClassCount];
    // Where the next new block of each class is cut from its current chunk.
    char* next[kClassCount];
    char* end[kClassCount];
    unsigned char classOfChunk[kChunkCount];
    // Set once, before the first block of the range is handed out; read
    // without the lock by every free.
    std::atomic<char*> base;
    std::size_t chunksUsed;
    CRITICAL_SECTION lock;
};

constinit SizeClasses g_classes{};
INIT_ONCE g_ready = INIT_ONCE_STATIC_INIT;

BOOL CALLBACK Reserve(PINIT_ONCE, PVOID, PVOID*)
{
    InitializeCriticalSectionEx(&g_classes.lock, 0, CRITICAL_SECTION_NO_DEBUG_INFO);
    g_classes.base.store(
        static_cast<char*>(VirtualAlloc(nullptr, kReservedBytes, MEM_RESERVE, PAGE_NOACCESS)),
        std::memory_order_release);
    return TRUE;
}

std::size_t ClassOf(std::size_t size)
{
    return (size ? size - 1 : 0) / kGranule;
}

// A new block of the class, cut from its chunk; null once the range is spent.
void* Cut(std::size_t cls)
{
    InitOnceExecuteOnce(&g_ready, Reserve, nullptr, nullptr);
    char* const base = g_classes.base.load(std::memory_order_acquire);
    if (!base)
        return nullptr;
    const std::size_t bytes = (cls + 1) * kGranule;
    void* block = nullptr;
    EnterCriticalSection(&g_classes.lock);
    if (static_cast<std::size_t>(g_classes.end[cls] - g_classes.next[cls]) < bytes &&
        g_classes.chunksUsed < kChunkCount) {
        char* chunk = base + g_classes.chunksUsed * kChunkBytes;
        if (VirtualAlloc(chunk, kChunkBytes, MEM_COMMIT, PAGE_READWRITE)) {
            g_classes.classOfChunk[g_classes.chunksUsed++] = static_cast<unsigned char>(cls);
            g_classes.next[cls] = chunk;
            g_classes.end[cls] = chunk + kChunkBytes;
        }
    }
    if (static_cast<std::size_t>(g_classes.end[cls] - g_classes.next[cls]) >= bytes) {
        block = g_classes.next[cls];
        g_classes.next[cls] += bytes;
    }
    LeaveCriticalSection(&g_classes.lock);
    return block;
}

void* Allocate(std::size_t size)
{
    if (size <= kDeviceHeapLargestBlock) {
        const std::size_t cls = ClassOf(size);
        if (PSLIST_ENTRY entry = InterlockedPopEntrySList(&g_classes.freeBlocks[cls]))
            return entry;
        if (void* block = Cut(cls))
            return block;
    }
    return std::malloc(size ? size : 1);
}

void Free(void* p)
{
    if (DeviceHeapHolds(p)) {
        const std::size_t chunk =
            static_cast<std::size_t>(static_cast<const char*>(p) -
                                     g_classes.base.load(std::memory_order_relaxed)) /
            kChunkBytes;
        InterlockedPushEntrySList(&g_classes.freeBlocks[g_classes.classOfChunk[chunk]],
                                  static_cast<PSLIST_ENTRY>(p));
        return;
    }
    std::free(p);
}

void* AllocateOrThrow(std::size_t size)
{
    for (;;) {
        if (void* p = Allocate(size))
            return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void* AllocateOrNull(std::size_t size) noexcept
{
    try {
        return AllocateOrThrow(size);
    } catch (...) {
        return nullptr;
    }
}

} // namespace

bool DeviceHeapHolds(const void* p)
{
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const auto base =
        reinterpret_cast<std::uintptr_t>(g_classes.base.load(std::memory_order_relaxed));
    return p && base && at >= base && at - base < kReservedBytes;
}

DeviceHeapUse DeviceHeapUsage()
{
    DeviceHeapUse use;
    if (!g_classes.base.load(std::memory_order_acquire))
        return use;
    EnterCriticalSection(&g_classes.lock);
    for (std::size_t cls = 0; cls < kClassCount; ++cls) {
        const std::size_t bytes = (cls + 1) * kGranule;
        for (std::size_t chunk = 0; chunk < g_classes.chunksUsed; ++chunk)
            if (g_classes.classOfChunk[chunk] == cls)
                use.cutBytes += kChunkBytes;
        use.cutBytes -= static_cast<std::size_t>(g_classes.end[cls] - g_classes.next[cls]);
        // Taken off whole, counted while reversed, and pushed back one by
        // one, which restores the order.
        PSLIST_ENTRY reversed = nullptr;
        for (PSLIST_ENTRY entry = InterlockedFlushSList(&g_classes.freeBlocks[cls]); entry;) {
            PSLIST_ENTRY next = entry->Next;
            entry->Next = reversed;
            reversed = entry;
            entry = next;
            use.freeBytes += bytes;
        }
        while (reversed) {
            PSLIST_ENTRY next = reversed->Next;
            InterlockedPushEntrySList(&g_classes.freeBlocks[cls], reversed);
            reversed = next;
        }
    }
    LeaveCriticalSection(&g_classes.lock);
    return use;
}

void* operator new(std::size_t size)
{
    return AllocateOrThrow(size);
}

void* operator new[](std::size_t size)
{
    return AllocateOrThrow(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size);
}

void operator delete(void* p) noexcept
{
    Free(p);
}

void operator delete[](void* p) noexcept
{
    Free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    Free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    Free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    Free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    Free(p);
}
