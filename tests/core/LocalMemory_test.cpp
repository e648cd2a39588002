#include <gtest/gtest.h>

#include "core/LocalMemory.h"

TEST(LocalMemory, FreesWhatItHoldsAndHandsOverOnRelease)
{
    HLOCAL kept = nullptr;
    {
        LocalMemory block(LPTR, 64);
        ASSERT_TRUE(block);
        EXPECT_EQ(0, block.As<BYTE>()[63]); // LPTR zeroes the block
        EXPECT_EQ(64u, LocalSize(block.Get()));

        // Replacing frees the old block; Out frees before a call fills it.
        block.Reset(LocalAlloc(LMEM_FIXED, 8));
        EXPECT_EQ(8u, LocalSize(block.Get()));
        *block.Out() = LocalAlloc(LMEM_FIXED, 16);
        EXPECT_EQ(16u, LocalSize(block.Get()));

        kept = block.Release();
        EXPECT_FALSE(block);
    }
    // Released: the holder left the block alone.
    EXPECT_EQ(16u, LocalSize(kept));
    EXPECT_EQ(nullptr, LocalFree(kept));

    LocalMemory empty;
    EXPECT_EQ(nullptr, empty.Get());
}
