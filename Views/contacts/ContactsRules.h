#pragma once

#include <windows.h>

#include <pimstore.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Views/contacts/ContactSearchTexts.h"

class CKeypadMap;
struct KeySequence;
class ContactCache;
class ContactItem;

// What the Contacts view decides without a window: the keypad search over the
// contact cache, the row metrics and labels, the letter jump, what a contact's
// default field does on the Talk key and the subjects of new items for it.

constexpr CEPROPID kContactFileAsTag = 0x0080001F;

// The contacts' filter as the load chooses it: time windows first, then
// "without categories", then the view's own names, else every contact.
int ContactFilterMode(bool hiddenByTimeWindows, bool noCategories, bool ownNames);

// The properties of the three extra search fields (0: none) and whether they
// are searched at all.
struct ContactSearchConfig {
    bool smartSearch = false;
    CEPROPID extra[3] = {};
};

// The keypad search: the typed keys and, per contact of the cache, the match
// mask (bit k: matched the first k + 1 keys) and the normalised texts. The
// cache's contacts keep the mask; the texts are kept here, in the cache's
// order. Callers hold the view lock around every call that walks the cache.
class ContactSearch {
public:
    static constexpr int kMaxKeys = 32;

    int Count() const { return m_count; }
    const wchar_t* Keys() const { return m_keys; }

    // Appends a typed character; false when it is not kept (the codes 202 and
    // 203, a control character, or 32 keys typed already).
    bool AppendKey(wchar_t ch);
    // Matches the keys typed since the last match, one level after the
    // other, each against the candidates of the level before, and marks the
    // matches; the number of contacts in the result.
    int MatchTypedKeys(ContactCache& cache, CKeypadMap& map, const ContactSearchConfig& config);
    // Keys were typed that no match has looked at yet (the view lock was
    // busy when they came).
    bool HasUnmatchedKeys() const { return m_matched < m_count; }
    // Takes the last key back and returns the size of the result it leaves;
    // -1 when nothing was typed.
    int RemoveKey(ContactCache& cache);
    // Forgets the keys; with resetMatches the masks go, with resetCommTags
    // also every normalised text.
    void Clear(ContactCache* cache, bool resetMatches, bool resetCommTags);
    // Contacts that are visible and belong to the current result.
    int CountMatches(const ContactCache& cache) const;
    // The first extra field whose text holds a word the keys spell (0 to 2).
    bool MatchExtraFields(const ContactItem& contact, CKeypadMap& map,
                          const ContactSearchConfig& config, int* fieldOut);
    // The contact's name normalised again (it changed).
    void RenormalizeName(const ContactItem& contact, CKeypadMap& map);
    void Forget(CEOID oid) { m_texts.Forget(oid); }
    // The texts kept for the contact; null when none are.
    const ContactSearchFields* Fields(CEOID oid) const;

    // The threshold a match mask must reach for a level (0 for level 0).
    static DWORD LevelThreshold(int level)
    {
        return level >= 1 && level <= kMaxKeys ? 1u << (level - 1) : 0;
    }

private:
    // The entries (by their index in the texts' layout) whose mask reached a
    // level when it was matched, or since: a mask only grows by a level's
    // match, which looks at no contact outside the level before's list, so
    // every contact a longer text can keep is on it.
    struct Reached {
        int level;
        std::vector<std::uint32_t> entries;
    };
    // The list of the level, while the texts keep the layout it was made
    // in; null when there is none.
    const std::vector<std::uint32_t>* ReachedAt(int level) const;
    // Drops the lists of another layout and of levels above the matched.
    void TrimReached();
    // Visible contacts of the list whose mask reaches the level.
    int CountReached(const std::vector<std::uint32_t>& reached, int level);
    bool MatchContact(ContactItem& contact, ContactSearchFields& fields, CKeypadMap& map,
                      const ContactSearchConfig& config, const KeySequence& keys);
    // The value of the contact's default field normalised, made again only
    // when the field or the contact changed; false when it has no value.
    bool MakeComm(const ContactItem& contact, ContactSearchFields& fields, CKeypadMap& map);
    // The first extra field of fields whose text holds a word the keys spell.
    bool MatchExtraFields(const ContactItem& contact, CKeypadMap& map,
                          const ContactSearchConfig& config, ContactSearchFields& fields,
                          const KeySequence* keys, int* fieldOut);
    void NormalizeName(const ContactItem& contact, CKeypadMap& map, ContactSearchFields& fields);

    wchar_t m_keys[kMaxKeys + 1] = {};
    int m_count = 0;
    // The levels whose match bits are set.
    int m_matched = 0;
    ContactSearchTexts m_texts;
    // Consecutive levels, lowest first.
    std::vector<Reached> m_reached;
    unsigned m_reachedLayout = 0;
};

// The default communication value of a contact and its tag, else its first
// non-empty one; null (tag 0) when it has none.
const wchar_t* ContactCommValue(const ContactItem& contact, CEPROPID* tag);

// The first letter of a name folded to its base capital; 0 for an empty name.
wchar_t ContactInitial(const wchar_t* name);
// The row of the letter jump among the visible contacts in cache order: the
// first whose initial equals the letter, else the first after it, else the
// last contact before it. Letter 0 (cancelled) picks the first contact without
// a name, else row 0. -1 when no contact is visible.
int LetterJumpRow(const ContactCache& cache, wchar_t letter);

// A row of the contact list: two lines (name, then value and label) or one.
int ContactRowHeight(int lineHeight, int dpiY, bool compressed);
// The label string of an extra search field's property; 0 for none.
UINT ExtraFieldLabelId(CEPROPID tag);

// What the Talk key does with a contact's default field.
enum class ContactAction { None, Call, Mail, TextMessage, Web };
ContactAction ContactActionForTag(CEPROPID tag);
// "mailto:?to=" with the address percent-encoded, so that the value cannot
// add fields of its own.
std::wstring BuildMailtoUrl(const wchar_t* address);
// A web page as the browser gets it: http and https addresses as they are,
// anything else behind "http://".
std::wstring BuildWebUrl(const wchar_t* address);

// "%s [%s]" from entry index of a comma list of subjects and the contact's
// name; a missing entry counts as empty.
std::wstring ContactItemSubject(const wchar_t* subjectList, int index, const wchar_t* name);
