/*
 * Narrows the contact cache key by key for the keypad search, and holds the stateless rules for
 * rows, labels, links and subjects. AppendKey only stores a key; MatchTypedKeys later sets one
 * mask bit per contact for each level not matched yet, and RemoveKey clears the highest one again.
 * Beside the masks, m_reached lists the contacts that reached each level, so that the next level
 * need not walk the whole cache. Those lists hold indexes into the layout of m_texts and are
 * dropped as soon as its number differs.
 */
#include "Views/contacts/ContactsRules.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "HTML Preview Control/HtmlViewer.h"
#include "core/CKeypadMap.h"
#include "core/CommaList.h"
#include "pim/ContactCache.h"
#include "pim/ContactItem.h"
#include "Views/contacts/ContactsIds.h"

namespace {

// Codes the keypad sends besides its characters; they type nothing.
constexpr wchar_t kIgnoredCode1 = 202;
constexpr wchar_t kIgnoredCode2 = 203;

bool IsVisible(const ContactItem& contact)
{
    return (contact.State().visibility & ContactItem::kVisibleBit) != 0;
}

// Deleted contacts stay linked in the cache, so each walk has to skip them.
template <class F> void ForEachLiveContact(const ContactCache& cache, F f)
{
    for (PimItem* item = cache.GetHead(); item; item = item->next) {
        auto* contact = static_cast<ContactItem*>(item);
        if (!contact->IsDeleted())
            f(*contact);
    }
}

} // namespace

int ContactFilterMode(bool hiddenByTimeWindows, bool noCategories, bool ownNames)
{
    if (hiddenByTimeWindows)
        return kFilterNotInCategories;
    if (noCategories)
        return kFilterNoCategories;
    return ownNames ? kFilterInCategories : kFilterNone;
}

bool ContactSearch::AppendKey(wchar_t ch)
{
    if (ch == kIgnoredCode1 || ch == kIgnoredCode2 || ch < 32 || m_count >= kMaxKeys)
        return false;
    // m_keys has one place more than kMaxKeys, so the terminator still fits after the 32nd key.
    m_keys[m_count++] = ch;
    m_keys[m_count] = 0;
    return true;
}

void ContactSearch::NormalizeName(const ContactItem& contact, CKeypadMap& map,
                                  ContactSearchFields& fields)
{
    wchar_t normalized[64] = {};
    map.NormalizeForMatch(contact.GetPropText(kContactFileAsTag, true), normalized,
                          static_cast<int>(std::size(normalized)));
    // The buffer lives only for this call, so the fields must point to the kept copy. After a
    // rename the earlier text stays in its block until the next layout.
    fields.name = m_texts.Keep(normalized);
    fields.made |= ContactSearchFields::kNameMade;
}

void ContactSearch::RenormalizeName(const ContactItem& contact, CKeypadMap& map)
{
    // A contact the texts do not know yet has its name made by the next
    // match.
    if (ContactSearchFields* fields = m_texts.Find(contact.GetOid()))
        NormalizeName(contact, map, *fields);
}

bool ContactSearch::MakeComm(const ContactItem& contact, ContactSearchFields& fields,
                             CKeypadMap& map)
{
    // Three cases, cheapest first: the default tag is the one seen last, and the text stands; the
    // default changed or was unchecked but leads to the same value tag, and the text still stands;
    // the value tag differs, and the text is normalised again. After a new layout commAsked is
    // kCommUnchecked, so the second case saves the normalising for contacts that kept their field.
    const CEPROPID asked = contact.GetDefaultCommTag();
    if ((fields.made & ContactSearchFields::kCommMade) && fields.commAsked == asked)
        return fields.comm[0] != 0;
    CEPROPID tag = 0;
    const wchar_t* value = ContactCommValue(contact, &tag);
    fields.commAsked = asked;
    // Having no value is remembered too: commTag 0 makes a value found later under another tag
    // count as new.
    if (!value) {
        fields.comm = L"";
        fields.commTag = 0;
    } else if (!(fields.made & ContactSearchFields::kCommMade) || tag != fields.commTag) {
        wchar_t normalized[32] = {};
        map.NormalizeForMatch(value, normalized, static_cast<int>(std::size(normalized)));
        fields.comm = m_texts.Keep(normalized);
        fields.commTag = tag;
    }
    fields.made |= ContactSearchFields::kCommMade;
    return value != nullptr;
}

bool ContactSearch::MatchContact(ContactItem& contact, ContactSearchFields& fields, CKeypadMap& map,
                                 const ContactSearchConfig& config, const KeySequence& keys)
{
    // The texts are made in the order they are tried, so a contact found by its name costs no work
    // on its default field or the extra ones.
    if (!(fields.made & ContactSearchFields::kNameMade))
        NormalizeName(contact, map, fields);
    if (FindKeySequence(keys, fields.name))
        return true;
    if (MakeComm(contact, fields, map) && FindKeySequence(keys, fields.comm))
        return true;
    int field = 0;
    return config.smartSearch && MatchExtraFields(contact, map, config, fields, &keys, &field);
}

const std::vector<std::uint32_t>* ContactSearch::ReachedAt(int level) const
{
    if (m_reached.empty() || m_reachedLayout != m_texts.Layout())
        return nullptr;
    // The levels are consecutive, so a level's place is its distance from the first: with lists
    // for levels 3 to 5, level 5 is at index 2.
    const int first = m_reached.front().level;
    if (level < first || level > m_reached.back().level)
        return nullptr;
    return &m_reached[static_cast<std::size_t>(level - first)].entries;
}

void ContactSearch::TrimReached()
{
    // In another layout the same index may name another contact, so no list survives the change.
    // The number is taken over even when no list is left, as lists added next belong to the
    // current layout.
    if (m_reachedLayout != m_texts.Layout())
        m_reached.clear();
    while (!m_reached.empty() && m_reached.back().level > m_matched)
        m_reached.pop_back();
    m_reachedLayout = m_texts.Layout();
}

int ContactSearch::CountReached(const std::vector<std::uint32_t>& reached, int level)
{
    const std::vector<ContactSearchTexts::Entry>& entries = m_texts.Entries();
    const DWORD threshold = LevelThreshold(level);
    int count = 0;
    for (std::uint32_t index : reached) {
        const ContactItem& contact = *entries[index].contact;
        if (IsVisible(contact) && contact.State().match >= threshold)
            ++count;
    }
    return count;
}

int ContactSearch::MatchTypedKeys(ContactCache& cache, CKeypadMap& map,
                                  const ContactSearchConfig& config)
{
    const int typed = m_count;
    // No key is new, but the visibility may have changed since the last match, so the masks are
    // counted again.
    if (m_matched >= typed)
        return CountMatches(cache);
    // The reference holds for the whole loop: Keep adds texts while matching but does not touch
    // the entries, and nothing in the loop calls Sync.
    std::vector<ContactSearchTexts::Entry>& entries = m_texts.Sync(cache);
    TrimReached();
    int count = 0;
    while (m_matched < typed) {
        // With 3 keys typed and 1 matched, the loop runs levels 2 and 3. Level 2 asks for a mask
        // of at least 1 and sets bit 2; level 3 asks for at least 2 and sets bit 4. Level 1 asks
        // for 0, so each visible contact is tried.
        const int level = m_matched + 1;
        const DWORD previous = LevelThreshold(level - 1);
        const DWORD bit = 1u << (level - 1);
        // FindKeySequence reads the keys up to the level being matched.
        const wchar_t next = m_keys[level];
        m_keys[level] = 0;
        m_count = level;
        // Each key's letters once for the whole pass, not once per contact.
        KeySequence keys;
        PrepareKeySequence(map, m_keys, &keys);
        Reached reached{level, {}};
        count = 0;
        auto matchEntry = [&](std::uint32_t index) {
            ContactSearchTexts::Entry& entry = entries[index];
            ContactItem& contact = *entry.contact;
            // A bit left from an earlier search must not count.
            ContactItem::ListState& state = contact.State();
            state.match &= ~bit;
            const bool visible = IsVisible(contact);
            if (visible && state.match >= previous &&
                MatchContact(contact, entry.fields, map, config, keys))
                state.match |= bit;
            if (state.match >= bit) {
                reached.entries.push_back(index);
                count += visible ? 1 : 0;
            }
        };
        // A contact that failed the level before cannot match a longer text, so that level's list
        // is enough. Without one, all entries are walked, and older lists go first because the
        // levels in m_reached must follow each other without a gap.
        if (const std::vector<std::uint32_t>* before = level > 1 ? ReachedAt(level - 1) : nullptr) {
            for (std::uint32_t index : *before)
                matchEntry(index);
        } else {
            m_reached.clear();
            for (std::uint32_t index = 0; index < entries.size(); ++index)
                matchEntry(index);
        }
        // Added only after the walk: before points into m_reached, and growing the vector could
        // move what it points to.
        m_reached.push_back(std::move(reached));
        // Puts back the key cut off above; the next round, or the caller, needs the full text
        // again.
        m_keys[level] = next;
        m_count = typed;
        m_matched = level;
    }
    return count;
}

int ContactSearch::RemoveKey(ContactCache& cache)
{
    if (m_count == 0)
        return -1;
    const int removed = m_count;
    --m_count;
    m_keys[m_count] = 0;
    // The bit of the key taken back: removing the third key clears bit 4 and leaves bits 1 and 2,
    // the result of the first two keys.
    const DWORD bit = LevelThreshold(removed);
    // A list is trusted only in the cache's layout of now.
    if (!m_reached.empty())
        m_texts.Sync(cache);
    // Only contacts on the level's list need the bit cleared. When Sync has just made a new layout
    // there is no list, and the whole cache is walked instead.
    if (const std::vector<std::uint32_t>* reached = ReachedAt(removed)) {
        const std::vector<ContactSearchTexts::Entry>& entries = m_texts.Entries();
        for (std::uint32_t index : *reached)
            entries[index].contact->State().match &= ~bit;
    } else {
        ForEachLiveContact(cache, [&](ContactItem& contact) { contact.State().match &= ~bit; });
    }
    // A key that no match had looked at yet can be taken back without lowering m_matched.
    m_matched = std::min(m_matched, m_count);
    TrimReached();
    // Level 0 has no list; CountMatches then works with threshold 0 and counts every visible
    // contact.
    if (const std::vector<std::uint32_t>* left = m_count > 0 ? ReachedAt(m_count) : nullptr)
        return CountReached(*left, m_count);
    return CountMatches(cache);
}

void ContactSearch::Clear(ContactCache* cache, bool resetMatches, bool resetCommTags)
{
    m_count = 0;
    m_matched = 0;
    m_keys[0] = 0;
    m_reached.clear();
    // The keys and lists are gone by now in any case. The texts are dropped only when the masks
    // are reset as well: resetCommTags alone, or without a cache, does nothing.
    if (!resetMatches || !cache)
        return;
    ForEachLiveContact(*cache, [](ContactItem& contact) { contact.State().match = 0; });
    if (resetCommTags)
        m_texts.Clear();
}

int ContactSearch::CountMatches(const ContactCache& cache) const
{
    // Comparing the whole mask with one bit works because a higher bit outweighs all lower ones: a
    // mask of 3 reaches threshold 2, a mask of 1 does not.
    const DWORD threshold = LevelThreshold(m_count);
    int count = 0;
    ForEachLiveContact(cache, [&](ContactItem& contact) {
        if (IsVisible(contact) && contact.State().match >= threshold)
            ++count;
    });
    return count;
}

bool ContactSearch::MatchExtraFields(const ContactItem& contact, CKeypadMap& map,
                                     const ContactSearchConfig& config, int* fieldOut)
{
    // A contact outside the last layout gets empty fields for this one call; what is made in them
    // is not found again next time. Passing no prepared sequence makes the other overload search
    // with m_keys itself.
    ContactSearchFields* fields = m_texts.Find(contact.GetOid());
    ContactSearchFields unknown;
    return MatchExtraFields(contact, map, config, fields ? *fields : unknown, nullptr, fieldOut);
}

bool ContactSearch::MatchExtraFields(const ContactItem& contact, CKeypadMap& map,
                                     const ContactSearchConfig& config, ContactSearchFields& fields,
                                     const KeySequence* keys, int* fieldOut)
{
    for (int n = 0; n < 3; ++n) {
        if (!config.extra[n])
            continue;
        const DWORD mark = ContactSearchFields::kExtraMade[n];
        if (!(fields.made & mark)) {
            // A property without text leaves its mark unset, so it is asked for again at the next
            // match.
            if (const wchar_t* text = contact.GetPropText(config.extra[n], false)) {
                wchar_t normalized[32] = {};
                map.NormalizeForMatch(text, normalized, static_cast<int>(std::size(normalized)));
                fields.extra[n] = m_texts.Keep(normalized);
                fields.made |= mark;
            }
        }
        // Without a typed key nothing matches, whatever the texts hold.
        if ((fields.made & mark) && m_count > 0 &&
            (keys ? FindKeySequence(*keys, fields.extra[n])
                  : FindKeySequence(map, fields.extra[n], m_keys))) {
            if (fieldOut)
                *fieldOut = n;
            return true;
        }
    }
    return false;
}

const ContactSearchFields* ContactSearch::Fields(CEOID oid) const
{
    return m_texts.Find(oid);
}

const wchar_t* ContactCommValue(const ContactItem& contact, CEPROPID* tag)
{
    const wchar_t* value = contact.GetDefaultCommValue();
    // An empty default value counts as none, and the first value the contact has is taken instead.
    // The tag returned is that of the value in fact used, which may differ from the default tag.
    if (value && value[0]) {
        if (tag)
            *tag = contact.GetDefaultCommTag();
        return value;
    }
    CEPROPID first = 0;
    value = contact.GetFirstCommValue(&first);
    if (tag)
        *tag = value ? first : 0;
    return value;
}

wchar_t ContactInitial(const wchar_t* name)
{
    if (!name || !name[0])
        return 0;
    return static_cast<wchar_t>(std::towupper(FoldLetter(name[0])));
}

// For visible contacts with the initials A, C and F, the letter C gives row 1, D gives row 2 as
// the first initial after it, and G gives row 2 as the last row. The walk stops at an exact hit;
// the other answers need the whole list.
int LetterJumpRow(const ContactCache& cache, wchar_t letter)
{
    int row = 0;
    int after = -1;
    int last = -1;
    int unnamed = -1;
    for (PimItem* item = cache.GetHead(); item; item = item->next) {
        auto* contact = static_cast<ContactItem*>(item);
        if (contact->IsDeleted() || !IsVisible(*contact))
            continue;
        wchar_t initial = ContactInitial(contact->GetPropText(kContactFileAsTag, true));
        if (letter && initial == letter)
            return row;
        if (!letter && !initial && unnamed < 0)
            unnamed = row;
        if (letter && initial > letter && after < 0)
            after = row;
        // Rows are counted over visible contacts only, so that the number fits the list on the
        // screen.
        last = row++;
    }
    if (!letter)
        return unnamed >= 0 ? unnamed : (last >= 0 ? 0 : -1);
    return after >= 0 ? after : last;
}

int ContactRowHeight(int lineHeight, int dpiY, bool compressed)
{
    // Two pixels at 96 dpi, scaled and rounded to the nearest: 96 dpi gives 2 and 128 dpi gives 3.
    // With a line height of 20 at 96 dpi, a compressed row is 24 high and a full one 44.
    const int gap = (dpiY + 24) * 2 / 96;
    return compressed ? lineHeight + 2 * gap : 2 * (lineHeight + gap);
}

UINT ExtraFieldLabelId(CEPROPID tag)
{
    // City, state and postal code each have two properties that share one label.
    switch (tag) {
    case 0x008A001F:
        return IDS_CONTACTS_COMPANY;
    case 0x00A9001F:
        return IDS_CONTACTS_JOB_TITLE;
    case 0x00AB001F:
        return IDS_CONTACTS_DEPARTMENT;
    case 0x00C2001F:
    case 0x00D2001F:
        return IDS_CONTACTS_CITY;
    case 0x00C3001F:
    case 0x00D3001F:
        return IDS_CONTACTS_STATE;
    case 0x00C4001F:
    case 0x00D4001F:
        return IDS_CONTACTS_POSTAL_CODE;
    default:
        return 0;
    }
}

ContactAction ContactActionForTag(CEPROPID tag)
{
    // The first test that accepts the tag decides, so the order matters for a tag that more than
    // one of them accepts.
    if (ContactItem::IsPhoneTag(tag))
        return ContactAction::Call;
    if (ContactItem::IsTextMessageTag(tag))
        return ContactAction::TextMessage;
    if (ContactItem::IsWebPageTag(tag))
        return ContactAction::Web;
    if (ContactItem::IsMessagingTag(tag))
        return ContactAction::Mail;
    return ContactAction::None;
}

std::wstring BuildMailtoUrl(const wchar_t* address)
{
    return L"mailto:?to=" + EncodeMailtoField(address ? address : L"");
}

std::wstring BuildWebUrl(const wchar_t* address)
{
    std::wstring url = address ? address : L"";
    if (_wcsnicmp(url.c_str(), L"http://", 7) != 0 && _wcsnicmp(url.c_str(), L"https://", 8) != 0)
        url.insert(0, L"http://");
    return url;
}

std::wstring ContactItemSubject(const wchar_t* subjectList, int index, const wchar_t* name)
{
    CommaList128 subjects;
    subjects.Parse(subjectList ? subjectList : L"");
    const wchar_t* subject = subjects.GetItem(index);
    // The subject "Meeting" and the name "Ann" give "Meeting [Ann]"; a missing name still leaves
    // the brackets.
    std::wstring text = subject ? subject : L"";
    text += L" [";
    text += name ? name : L"";
    text += L"]";
    return text;
}
