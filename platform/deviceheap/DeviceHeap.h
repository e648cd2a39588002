#pragma once

#include <cstddef>

// The C++ heap of the device's programs and of its store, which link it:
// operator new and delete hand out blocks of up to
// kDeviceHeapLargestBlock bytes from size classes of 16 bytes, and larger
// ones from the C heap. Blocks of a class come from 16 KB chunks of one
// reserved range and go back to their class's free list, never to the
// system: the caches make and free tens of thousands of small objects, and
// each call to the system heap costs a few tenths of a microsecond under
// Wine.
constexpr std::size_t kDeviceHeapLargestBlock = 1024;

// Whether p is a block of the size classes (for tests).
bool DeviceHeapHolds(const void* p);

// What the size classes hold: the bytes cut from their chunks, and of
// those the bytes back on the free lists, which only blocks of the same
// class can take again. For benchmarks: it walks the free lists, and no
// other thread may allocate or free meanwhile.
struct DeviceHeapUse {
    std::size_t cutBytes = 0;
    std::size_t freeBytes = 0;
};
DeviceHeapUse DeviceHeapUsage();
