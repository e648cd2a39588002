#pragma once

#include <windows.h>

#include <pimstore.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class ContactCache;
class ContactItem;

// The normalised texts the keypad search keeps for one contact, so that a
// keystroke normalises a text at most once. A text not made yet reads as
// empty.
struct ContactSearchFields {
    static constexpr DWORD kNameMade = 0x01;
    static constexpr DWORD kCommMade = 0x02;
    static constexpr DWORD kExtraMade[3] = {0x04, 0x08, 0x10};
    // What commAsked holds when the cache changed since comm was made: the
    // value's tag is worked out again before comm is trusted.
    static constexpr CEPROPID kCommUnchecked = 0xFFFFFFFF;

    const wchar_t* name = L"";
    const wchar_t* comm = L"";
    const wchar_t* extra[3] = {L"", L"", L""};
    // The tag of the value comm was made from, and the contact's default
    // tag at the time: while the default stays, so does the value's tag.
    CEPROPID commTag = 0;
    CEPROPID commAsked = kCommUnchecked;
    DWORD made = 0;
};

// The search texts of every live contact of the cache, laid out in the
// cache's order: one array walked front to back, and the texts in a few
// large blocks. A keystroke over twenty thousand contacts then reads its
// memory in order, where a hash node of its own per contact cost a cache
// miss or more each. When the cache's change count moves, the entries are
// laid out again and the texts of contacts not forgotten go with them.
class ContactSearchTexts {
public:
    struct Entry {
        ContactItem* contact;
        ContactSearchFields fields;
        CEOID oid;
    };

    ContactSearchTexts() = default;
    ContactSearchTexts(const ContactSearchTexts&) = delete;
    ContactSearchTexts& operator=(const ContactSearchTexts&) = delete;

    // The entries in line with the cache; their contacts may be read until
    // the cache changes again.
    std::vector<Entry>& Sync(const ContactCache& cache);
    // The entries of the last layout, without looking at the cache.
    const std::vector<Entry>& Entries() const { return m_entries; }
    // Moves each time the entries are laid out again or cleared: an entry's
    // index names the same contact while it stays.
    unsigned Layout() const { return m_layouts; }
    // The contact's texts in the last layout, whatever changed since; null
    // when it has none.
    ContactSearchFields* Find(CEOID oid);
    const ContactSearchFields* Find(CEOID oid) const;
    // A copy of the text kept with the others, valid until the next layout
    // or Clear.
    const wchar_t* Keep(const wchar_t* text);
    // The contact's texts are made again when next asked for.
    void Forget(CEOID oid);
    void Clear();

private:
    // Texts never move once kept: a block is only added, never grown.
    struct Blocks {
        std::vector<std::unique_ptr<wchar_t[]>> blocks;
        std::size_t used = 0;
        std::size_t size = 0;
    };
    static const wchar_t* KeepIn(Blocks& blocks, const wchar_t* text);
    // The entry of the oid in the last layout; -1 for none.
    int IndexOf(CEOID oid) const;

    std::vector<Entry> m_entries;
    // (oid, entry) sorted by oid, for the lookups by oid.
    std::vector<std::pair<CEOID, std::uint32_t>> m_byOid;
    Blocks m_texts;
    LONG m_changes = 0;
    unsigned m_layouts = 0;
    bool m_laidOut = false;
};
