#include "platform/deviceheap/DeviceHeap.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

bool Aligned(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p) % 16 == 0;
}

// Each size lands where it belongs, aligned, and holds all its bytes.
TEST(DeviceHeap, SizesTakeTheirClassOrTheCHeap)
{
    const struct {
        std::size_t size;
        bool small;
    } cases[] = {{0, true},     {1, true},     {15, true},      {16, true},
                 {17, true},    {100, true},   {1023, true},    {1024, true},
                 {1025, false}, {4096, false}, {1 << 20, false}};
    for (const auto& c : cases) {
        auto* p = static_cast<unsigned char*>(::operator new(c.size));
        EXPECT_EQ(DeviceHeapHolds(p), c.small) << c.size;
        EXPECT_TRUE(Aligned(p)) << c.size;
        std::memset(p, 0xA5, c.size);
        for (std::size_t i = 0; i < c.size; ++i)
            ASSERT_EQ(p[i], 0xA5) << c.size;
        ::operator delete(p);
    }
}

// The usage counts what is cut and what is free, and leaves the free list
// as it was: the blocks come back last freed first.
TEST(DeviceHeap, UsageCountsFreeBlocksAndKeepsTheirOrder)
{
    std::vector<void*> blocks;
    for (int i = 0; i < 10; ++i)
        blocks.push_back(::operator new(712));
    const DeviceHeapUse before = DeviceHeapUsage();
    for (void* p : blocks)
        ::operator delete(p);
    const DeviceHeapUse after = DeviceHeapUsage();
    EXPECT_EQ(after.cutBytes, before.cutBytes);
    EXPECT_EQ(after.freeBytes, before.freeBytes + 10 * 720);
    for (int i = 9; i >= 0; --i) {
        void* again = ::operator new(712);
        EXPECT_EQ(again, blocks[static_cast<size_t>(i)]);
        blocks[static_cast<size_t>(i)] = again;
    }
    for (void* p : blocks)
        ::operator delete(p);
}

// A freed block is handed out again for its own class only; blocks in use
// never overlap.
TEST(DeviceHeap, FreedBlocksComeBackToTheirClass)
{
    void* a = ::operator new(40);
    void* b = ::operator new(40);
    EXPECT_NE(a, b);
    EXPECT_GE(std::abs(static_cast<char*>(a) - static_cast<char*>(b)), 48);
    ::operator delete(a);
    void* other = ::operator new(200);
    EXPECT_NE(other, a);
    void* again = ::operator new(33);
    EXPECT_EQ(again, a);
    ::operator delete(again);
    ::operator delete(b);
    ::operator delete(other);
}

// The library's own allocations go through it too: containers, strings,
// arrays with destructors, and a failed nothrow request answers null.
TEST(DeviceHeap, EveryFormOfNewUsesIt)
{
    auto text = std::make_unique<std::wstring>(L"a text longer than the short-string buffer");
    EXPECT_TRUE(DeviceHeapHolds(text.get()));
    EXPECT_TRUE(DeviceHeapHolds(text->data()));
    std::vector<int> numbers(10, 7);
    EXPECT_TRUE(DeviceHeapHolds(numbers.data()));
    auto* strings = new std::string[3]{"x", "y", std::string(100, 'z')};
    EXPECT_TRUE(DeviceHeapHolds(strings));
    EXPECT_EQ(strings[2].size(), 100u);
    delete[] strings;
    void* huge = ::operator new(std::size_t(1) << 62, std::nothrow);
    EXPECT_EQ(huge, nullptr);
    EXPECT_THROW((void)::operator new(std::size_t(1) << 62), std::bad_alloc);
}

// Threads that make and free blocks of every class at once never see one
// another's bytes.
TEST(DeviceHeap, ThreadsShareItSafely)
{
    auto work = [](unsigned seed, bool* ok) {
        std::vector<std::pair<unsigned char*, std::size_t>> held;
        unsigned state = seed;
        auto next = [&] { return state = state * 1103515245u + 12345u; };
        for (int step = 0; step < 20000; ++step) {
            if (held.size() < 64 && (next() >> 16) % 3 != 0) {
                const std::size_t size = (next() >> 16) % 1100;
                auto* p = static_cast<unsigned char*>(::operator new(size));
                std::memset(p, static_cast<int>(seed), size);
                held.emplace_back(p, size);
            } else if (!held.empty()) {
                const std::size_t at = (next() >> 16) % held.size();
                auto [p, size] = held[at];
                for (std::size_t i = 0; i < size; ++i)
                    if (p[i] != static_cast<unsigned char>(seed))
                        *ok = false;
                ::operator delete(p);
                held[at] = held.back();
                held.pop_back();
            }
        }
        for (auto [p, size] : held)
            ::operator delete(p);
    };
    bool ok[4] = {true, true, true, true};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; ++t)
        threads.emplace_back(work, t + 1, &ok[t]);
    for (std::thread& thread : threads)
        thread.join();
    for (bool each : ok)
        EXPECT_TRUE(each);
}

} // namespace
