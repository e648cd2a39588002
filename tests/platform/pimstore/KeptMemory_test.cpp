#include "platform/pimstore/store/KeptMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using tarvel::pimstore::KeptMemory;

// Blocks of every size class at once each hold their own bytes, aligned
// for any object, and a freed block is what the next request of its size
// gets back.
TEST(KeptMemory, BlocksOfEverySizeHoldTheirBytesAndComeBackForTheirSize)
{
    std::pmr::memory_resource* memory = KeptMemory();
    const size_t sizes[] = {1, 15, 16, 17, 1000, 1024, 1025, 2048, 3000, 65535, 65536, 300000};
    struct Block {
        size_t size;
        unsigned char* bytes;
    };
    std::vector<Block> blocks;
    for (int round = 0; round < 3; ++round)
        for (size_t size : sizes) {
            auto* bytes = static_cast<unsigned char*>(memory->allocate(size, 16));
            ASSERT_EQ(reinterpret_cast<uintptr_t>(bytes) % 16, 0u) << size;
            std::memset(bytes, static_cast<int>(blocks.size()), size);
            blocks.push_back({size, bytes});
        }
    for (size_t i = 0; i < blocks.size(); ++i)
        for (size_t at = 0; at < blocks[i].size; ++at)
            ASSERT_EQ(blocks[i].bytes[at], static_cast<unsigned char>(i)) << blocks[i].size;

    for (const Block& block : blocks) {
        memory->deallocate(block.bytes, block.size, 16);
        void* again = memory->allocate(block.size, 16);
        EXPECT_EQ(again, block.bytes) << block.size;
        memory->deallocate(again, block.size, 16);
    }
}

// Blocks above 1 KB come in quarters of their power of two: a request takes
// a freed block of its own quarter, never one of the quarter below.
TEST(KeptMemory, LargerBlocksComeInQuartersOfTheirPowerOfTwo)
{
    std::pmr::memory_resource* memory = KeptMemory();
    struct Case {
        size_t freed;
        size_t asked;
        bool same;
    };
    const Case cases[] = {
        {1300, 1536, true},  {1536, 1537, false}, {1025, 1280, true},
        {1280, 1281, false}, {2048, 2049, false}, {40000, 40960, true},
    };
    for (const Case& c : cases) {
        void* freed = memory->allocate(c.freed, 16);
        memory->deallocate(freed, c.freed, 16);
        void* asked = memory->allocate(c.asked, 16);
        EXPECT_EQ(asked == freed, c.same) << c.freed << " then " << c.asked;
        memory->deallocate(asked, c.asked, 16);
    }
}
