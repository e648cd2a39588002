/*
 * Keeps one array of entries with the search texts of the cache's live contacts, and a sorted
 * index from oid to entry. Sync rebuilds both once the cache's change count has moved and carries
 * the texts over by oid; the lookups read the last layout only, so a contact added since is not
 * found until Sync runs again. The texts are plain pointers into the blocks, so they end with the
 * blocks that hold them.
 */
#include "Views/contacts/ContactSearchTexts.h"

#include <algorithm>
#include <cwchar>
#include <new>

#include "pim/ContactCache.h"
#include "pim/ContactItem.h"

namespace {

// Characters per block: thousands of texts, and above the device heap's
// small blocks, which keep their memory for their own size only.
constexpr std::size_t kBlockChars = 16384;

bool OidLess(const std::pair<CEOID, std::uint32_t>& entry, CEOID oid)
{
    return entry.first < oid;
}

} // namespace

const wchar_t* ContactSearchTexts::KeepIn(Blocks& blocks, const wchar_t* text)
{
    // The count includes the terminator, so an empty text gives 1 and shares the literal instead
    // of taking room in a block.
    const std::size_t chars = std::wcslen(text) + 1;
    if (chars == 1)
        return L"";
    // With 16380 of 16384 characters used, a text of 5 letters needs 6, which passes the end: a
    // new block is begun and the last 4 characters stay unused. A text longer than a block gets
    // one of its own size.
    if (blocks.blocks.empty() || blocks.used + chars > blocks.size) {
        const std::size_t size = std::max(kBlockChars, chars);
        blocks.blocks.emplace_back(new wchar_t[size]);
        blocks.used = 0;
        blocks.size = size;
    }
    wchar_t* kept = blocks.blocks.back().get() + blocks.used;
    std::wmemcpy(kept, text, chars);
    blocks.used += chars;
    return kept;
}

const wchar_t* ContactSearchTexts::Keep(const wchar_t* text)
{
    return KeepIn(m_texts, text ? text : L"");
}

std::vector<ContactSearchTexts::Entry>& ContactSearchTexts::Sync(const ContactCache& cache)
{
    if (m_laidOut && cache.GetChangeCount() == m_changes)
        return m_entries;
    // The count is read first: a change during the walk lays out again.
    m_changes = cache.GetChangeCount();
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(cache.CountLive()));
    Blocks texts;
    for (PimItem* item = cache.GetHead(); item; item = item->next) {
        auto* contact = static_cast<ContactItem*>(item);
        if (contact->IsDeleted())
            continue;
        Entry entry{contact, {}, contact->GetOid()};
        // This looks into the old index and old entries, so both must stay untouched until the
        // walk is over.
        if (const int old = IndexOf(entry.oid); old >= 0) {
            ContactSearchFields& fields = entry.fields;
            fields = m_entries[static_cast<std::size_t>(old)].fields;
            fields.name = KeepIn(texts, fields.name);
            fields.comm = KeepIn(texts, fields.comm);
            for (const wchar_t*& extra : fields.extra)
                extra = KeepIn(texts, extra);
            // The contact may have been loaded again.
            fields.commAsked = ContactSearchFields::kCommUnchecked;
        }
        entries.push_back(entry);
    }
    m_entries.swap(entries);
    // Frees the old blocks, which is possible only now that each text carried over has been copied
    // out of them.
    m_texts = std::move(texts);
    m_byOid.resize(m_entries.size());
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_byOid[i] = {m_entries[i].oid, static_cast<std::uint32_t>(i)};
    // Should an oid occur twice, the stable sort leaves the earlier entry first, and that is the
    // one lower_bound finds.
    std::stable_sort(m_byOid.begin(), m_byOid.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    m_laidOut = true;
    ++m_layouts;
    return m_entries;
}

int ContactSearchTexts::IndexOf(CEOID oid) const
{
    auto found = std::lower_bound(m_byOid.begin(), m_byOid.end(), oid, OidLess);
    return found == m_byOid.end() || found->first != oid ? -1 : static_cast<int>(found->second);
}

ContactSearchFields* ContactSearchTexts::Find(CEOID oid)
{
    const int index = IndexOf(oid);
    return index < 0 ? nullptr : &m_entries[static_cast<std::size_t>(index)].fields;
}

const ContactSearchFields* ContactSearchTexts::Find(CEOID oid) const
{
    const int index = IndexOf(oid);
    return index < 0 ? nullptr : &m_entries[static_cast<std::size_t>(index)].fields;
}

void ContactSearchTexts::Forget(CEOID oid)
{
    // Resetting made to 0 is what has the texts made again; the old characters stay in their block
    // until the next layout.
    if (ContactSearchFields* fields = Find(oid))
        *fields = ContactSearchFields{};
}

void ContactSearchTexts::Clear()
{
    m_entries.clear();
    m_byOid.clear();
    m_texts = Blocks{};
    m_laidOut = false;
    ++m_layouts;
}
