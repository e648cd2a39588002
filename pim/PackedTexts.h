#pragma once

#include <cstdint>
#include <memory>

// Up to 64 optional texts of one item, numbered by slot, kept in a single
// heap block: a contact holds a few dozen short texts of the sixty it may
// have, and one block costs far less than a pointer per slot and a heap
// allocation per text. A slot reads as null when it holds no text; an
// empty text is a text.
class PackedTexts {
public:
    static constexpr int kSlots = 64;

    PackedTexts() = default;
    PackedTexts(const PackedTexts&) = delete;
    PackedTexts& operator=(const PackedTexts&) = delete;

    // The slot's text, valid until the next change; null for none.
    const wchar_t* Get(int slot) const;
    // Every slot at once: texts[i] is slot i's new text or null. The texts
    // may be this object's own. False when memory ran out: every slot is
    // then empty.
    bool Assign(const wchar_t* const* texts);
    // One slot's text replaced (null clears it).
    bool Set(int slot, const wchar_t* text);
    void Clear();

private:
    // Slots holding a text, one bit each.
    std::uint64_t m_present = 0;
    // The start of each present text (in slot order) in characters past
    // the table, two characters per entry, then the texts with their nulls.
    std::unique_ptr<wchar_t[]> m_block;
};
