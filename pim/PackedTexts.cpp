/*
 * Stores a fixed number of optional texts in one allocation: a table of 32-bit starts, one for
 * each text present, followed by the texts with their terminators. A bit mask tells which slots
 * are present. Any change builds a new block, so pointers from Get last only until the next
 * Assign, Set or Clear.
 */
#include "pim/PackedTexts.h"

#include <bit>
#include <cstring>
#include <cwchar>
#include <new>

namespace {

// Two characters hold one 32-bit start.
constexpr size_t kEntryChars = sizeof(std::uint32_t) / sizeof(wchar_t);

} // namespace

const wchar_t* PackedTexts::Get(int slot) const
{
    if (slot < 0 || slot >= kSlots || !((m_present >> slot) & 1u))
        return nullptr;
    // The bits below the slot give its place in the table. With slots 1, 4 and 6 present, slot 4
    // has one bit below it and uses the second of three starts.
    const std::uint64_t below = slot ? m_present & ((std::uint64_t{1} << slot) - 1) : 0;
    const auto index = static_cast<size_t>(std::popcount(below));
    const auto count = static_cast<size_t>(std::popcount(m_present));
    std::uint32_t start = 0;
    // Copied bytewise, because the block is only sure to be aligned for wchar_t.
    std::memcpy(&start, m_block.get() + index * kEntryChars, sizeof(start));
    return m_block.get() + count * kEntryChars + start;
}

bool PackedTexts::Assign(const wchar_t* const* texts)
{
    std::uint64_t present = 0;
    size_t chars = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        // Null means absent; an empty text is present and takes one character for its terminator.
        if (!texts[slot])
            continue;
        present |= std::uint64_t{1} << slot;
        chars += wcslen(texts[slot]) + 1;
    }
    const auto count = static_cast<size_t>(std::popcount(present));
    std::unique_ptr<wchar_t[]> block;
    if (present) {
        block.reset(new (std::nothrow) wchar_t[count * kEntryChars + chars]);
        if (!block) {
            // A failed allocation drops the old texts as well.
            Clear();
            return false;
        }
        wchar_t* table = block.get();
        wchar_t* text = block.get() + count * kEntryChars;
        std::uint32_t start = 0;
        for (int slot = 0; slot < kSlots; ++slot) {
            if (!texts[slot])
                continue;
            const size_t n = wcslen(texts[slot]) + 1;
            std::memcpy(table, &start, sizeof(start));
            table += kEntryChars;
            wmemcpy(text + start, texts[slot], n);
            // Starts count from the end of the table: "ab" and then "c" start at 0 and 3.
            start += static_cast<std::uint32_t>(n);
        }
    }
    // The old block goes only now: the texts may have come from it.
    m_block = std::move(block);
    m_present = present;
    return true;
}

bool PackedTexts::Set(int slot, const wchar_t* text)
{
    if (slot < 0 || slot >= kSlots)
        return false;
    const wchar_t* texts[kSlots];
    for (int i = 0; i < kSlots; ++i)
        texts[i] = Get(i);
    // Null removes the slot's text; the other pointers lead into the current block.
    texts[slot] = text;
    return Assign(texts);
}

void PackedTexts::Clear()
{
    m_block.reset();
    m_present = 0;
}
