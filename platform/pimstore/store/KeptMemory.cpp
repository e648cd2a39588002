#include "platform/pimstore/store/KeptMemory.h"

#include <windows.h>

#include <array>
#include <bit>
#include <cstddef>

namespace tarvel::pimstore {

namespace {

// Blocks of up to 1 KB come in steps of 16 bytes, larger ones in quarters
// of their power of two (1.25, 1.5, 1.75, 2, 2.5 KB ...): a segment's slot
// table takes 12 bytes a record, 1.5 KB for 128 of them, and rounded up to
// 2 KB it took a third more than it held. A freed block waits on the list
// of its size for the next request of that size, and no block is ever
// given back. Small blocks are cut from chunks, the largest are pages of
// their own. One lock serves all: the store's threads seldom allocate at
// once, and a pool with a lock for each thread cost more in its
// bookkeeping than the open it was to speed up.
class KeptPool final : public std::pmr::memory_resource {
public:
    KeptPool() { InitializeSRWLock(&m_lock); }

private:
    static constexpr size_t kStep = 16;
    static constexpr size_t kLargestStepped = 1024;
    static constexpr size_t kLargestSteppedPower = 10;
    static_assert(kLargestStepped == size_t(1) << kLargestSteppedPower);
    static constexpr size_t kSteppedClasses = kLargestStepped / kStep;
    static constexpr size_t kChunk = 256 * 1024;
    static constexpr size_t kOwnPages = 64 * 1024;

    struct FreeBlock {
        FreeBlock* next;
    };

    // The list of a size and the size of its blocks.
    static size_t ClassOf(size_t bytes, size_t& blockSize)
    {
        if (bytes <= kLargestStepped) {
            const size_t steps = bytes ? (bytes + kStep - 1) / kStep : 1;
            blockSize = steps * kStep;
            return steps - 1;
        }
        // 2^power < bytes <= 2^(power + 1), in quarters of 2^power.
        const size_t power = std::bit_width(bytes - 1) - 1;
        const size_t quarter = size_t(1) << (power - 2);
        const size_t quarters = (bytes - (size_t(1) << power) + quarter - 1) / quarter;
        blockSize = (size_t(1) << power) + quarters * quarter;
        return kSteppedClasses + (power - kLargestSteppedPower) * 4 + quarters - 1;
    }

    void* do_allocate(size_t bytes, size_t alignment) override
    {
        if (alignment > kStep)
            return std::pmr::new_delete_resource()->allocate(bytes, alignment);
        size_t blockSize = 0;
        const size_t list = ClassOf(bytes, blockSize);
        AcquireSRWLockExclusive(&m_lock);
        void* block = m_free[list];
        if (block)
            m_free[list] = m_free[list]->next;
        else
            block = Carve(blockSize);
        ReleaseSRWLockExclusive(&m_lock);
        if (!block)
            throw std::bad_alloc();
        return block;
    }

    void do_deallocate(void* block, size_t bytes, size_t alignment) override
    {
        if (alignment > kStep)
            return std::pmr::new_delete_resource()->deallocate(block, bytes, alignment);
        size_t blockSize = 0;
        const size_t list = ClassOf(bytes, blockSize);
        AcquireSRWLockExclusive(&m_lock);
        m_free[list] = new (block) FreeBlock{m_free[list]};
        ReleaseSRWLockExclusive(&m_lock);
    }

    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override
    {
        return this == &other;
    }

    // Under the lock.
    void* Carve(size_t blockSize)
    {
        if (blockSize >= kOwnPages)
            return VirtualAlloc(nullptr, blockSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (m_left < blockSize) {
            // The rest of the last chunk stays unused: less than a block.
            m_next = static_cast<char*>(
                VirtualAlloc(nullptr, kChunk, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
            m_left = m_next ? kChunk : 0;
            if (!m_next)
                return nullptr;
        }
        void* block = m_next;
        m_next += blockSize;
        m_left -= blockSize;
        return block;
    }

    SRWLOCK m_lock;
    std::array<FreeBlock*, kSteppedClasses + 4 * (64 - kLargestSteppedPower)> m_free{};
    char* m_next = nullptr;
    size_t m_left = 0;
};

} // namespace

std::pmr::memory_resource* KeptMemory()
{
    static KeptPool* const kept = new KeptPool;
    return kept;
}

} // namespace tarvel::pimstore
