/*
 * Fills the contact cache from the store's contacts database and answers list queries from it.
 * StartContactLoad runs LoadContactsFromDatabase directly or on a thread; the load keeps the cache
 * locked while it links the contacts in database order, and a threaded one then posts a message
 * with the number read. After that OnContactNotification keeps single contacts current and in name
 * order. ApplyContactFilter leaves its verdict in a visibility bit of each contact, and
 * GetNthContact and GetNextContact read that bit, so the filter has to run before a visible-only
 * query.
 */
#include "pim/ContactCache.h"

#include <devicecompat.h>

#include <cstring>
#include <new>

#include "core/BaseServices.h"
#include "core/GuardedCall.h"
#include "core/LocalMemory.h"
#include "pim/CCedbDatabase.h"
#include "pim/ContactItem.h"
#include "pim/ItemPtrArray.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "pim/StoreCategories.h"
#include "pim/TaskCache.h"
#include "settings/COptions.h"

namespace {

constexpr DWORD kRecordBufferBytes = 20480;
// With all load flags set and all extra search properties chosen, GetPropTags writes 39 tags; tags
// added there have to stay within this limit.
constexpr int kMaxTags = 48;

const COptions* Options()
{
    return GetPimOptions();
}

bool ShowSimContacts()
{
    const COptions* options = Options();
    return !options || options->Contacts.ShowSimContacts.IsOn();
}

bool IsJapaneseInterface()
{
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
}

const wchar_t* FileAs(const ContactItem* contact)
{
    const wchar_t* name = contact->GetPropField(0x0080001F);
    return name ? name : L"";
}

} // namespace

// Without options the events are loaded, but the company and extra search fields are not.
ContactCache::ContactCache(PimConnection* connection)
{
    SetKind(kKindContact);
    SetConnection(connection);
    m_loadFlags = kLoadFileAs | kLoadDefaultComm | kLoadCommunication;
    const COptions* options = Options();
    if (options && options->Contacts.SmartSearch.IsOn())
        m_loadFlags |= kLoadCompany | kLoadExtraSearch;
    if (!options || options->Cal.ShowEvents.IsOn())
        m_loadFlags |= kLoadEvents;
}

ContactCache::~ContactCache()
{
    // The loader calls this class's CreateItem and GetPropTags, so it has to be stopped before the
    // object goes.
    StopLoader(true);
}

// With append false the contact is not in the list and belongs to the caller; the loader uses this
// to look at a record before deciding to keep it.
PimItem* ContactCache::CreateItem(bool append)
{
    auto* contact = new (std::nothrow) ContactItem();
    if (contact && append)
        Append(contact);
    return contact;
}

// Builds the list of properties to read from the load flags when there is none yet, when the
// caller asks, or when a rebuild was marked; otherwise the existing list is returned. When memory
// runs out, the list is set to null with 0 tags, which the loader treats like a database it cannot
// open.
const CEPROPID* ContactCache::GetPropTags(int* count, bool rebuild)
{
    if (!m_propTags || rebuild || m_rebuildTags == 1) {
        m_rebuildTags = 0;
        LocalMemory block(LMEM_FIXED, kMaxTags * sizeof(CEPROPID));
        auto* tags = block.As<CEPROPID>();
        int n = 0;
        if (tags) {
            const bool japanese = IsJapaneseInterface();
            const COptions* options = Options();
            tags[n++] = 0x10000066;
            if (m_loadFlags & kLoadCategories)
                tags[n++] = 0x101D001F;
            if (m_loadFlags & kLoadFileAs)
                tags[n++] = japanese ? 0x0101001F : 0x0080001F;
            if (m_loadFlags & kLoadEvents)
                tags[n++] = japanese ? 0x0087001F : 0x0082001F;
            if (m_loadFlags & kLoadCommunication)
                tags[n++] = japanese ? 0x0088001F : 0x0084001F;
            if (m_loadFlags & kLoadCompany)
                tags[n++] = japanese ? 0x0089001F : 0x008A001F;
            if (m_loadFlags & kLoadDefaultComm)
                tags[n++] = 0x00F80013;
            if (m_loadFlags & kLoadEvents) {
                tags[n++] = 0x00F00040;
                tags[n++] = 0x00F10040;
            }
            tags[n++] = 0x01020013;
            if ((m_loadFlags & kLoadExtraSearch) ||
                (options && options->Contacts.SmartSearch.IsOn())) {
                static const CEPROPID kExtra[] = {0x00AB001F, 0x00A9001F, 0x00C2001F, 0x00C3001F,
                                                  0x00C4001F, 0x00D2001F, 0x00D3001F, 0x00D4001F};
                for (CEPROPID tag : kExtra)
                    if (options && options->IsExtraSearchProperty(tag))
                        tags[n++] = tag;
            }
            if (m_loadFlags & kLoadCommunication) {
                for (DWORD id = 0x0090; id <= 0x009A; ++id)
                    tags[n++] = (id << 16) | CEVT_LPWSTR;
                static const CEPROPID kRest[] = {0x009D001F, 0x009E001F, 0x009F001F, 0x00A0001F,
                                                 0x00A1001F, 0x10A2001F, 0x10A3001F, 0x009B001F,
                                                 0x009C001F, 0x00A7001F};
                for (CEPROPID tag : kRest)
                    tags[n++] = tag;
            }
        }
        SetPropTagList(static_cast<CEPROPID*>(block.Release()), tags ? n : 0);
    }
    if (count)
        *count = m_tagCount;
    return m_propTags;
}

void ContactCache::OnItemNotification(CEOID oid, UINT message)
{
    OnContactNotification(this, oid, message);
}

// A direct load returns the number of contacts read; a threaded one returns 0 at once and reports
// the number in the lParam of the message.
int StartContactLoad(ContactCache* cache, bool threaded, HWND window, UINT message)
{
    if (!cache)
        return 0;
    // The target window, the message and the threaded flag are set before the thread starts,
    // because the loader reads them.
    cache->BeginLoad(window, message, threaded);
    if (!threaded)
        return static_cast<int>(LoadContactsFromDatabase(cache));
    cache->StartLoaderThread(
        GuardedThreadEntry<LoadContactsFromDatabase, L"LoadContactsFromDatabase">, cache);
    return 0;
}

// Holds the cache's lock from before the tag list is fetched until the categories are attached.
// The number returned can exceed the number kept, because SIM contacts are counted before they are
// dropped.
DWORD WINAPI LoadContactsFromDatabase(void* parameter)
{
    auto* cache = static_cast<ContactCache*>(parameter);
    if (cache->IsThreaded() && LoaderPausesOn())
        Sleep(50);
    PimItemCacheLock lock(cache);
    cache->SetRunning(false);
    int tagCount = 0;
    const CEPROPID* tags = cache->GetPropTags(&tagCount, false);
    if (cache->IsThreaded())
        LowerThreadPriority();

    // Ordered by the file-as name when the database has that order.
    CCedbDatabase db;
    const CEPROPID sortTag = IsJapaneseInterface() ? 0x0101001F : 0x0080001F;
    bool open = false;
    if (OpenPimDatabase(&db, kDbContacts, false, 0, 0, nullptr, 0) != INVALID_HANDLE_VALUE) {
        CEDBASEINFOEX info{};
        const SORTORDERSPECEX* order =
            db.GetInfo(&info, true) ? FindSortOrder(&info, sortTag) : nullptr;
        // Reopening with the matching order makes the walk deliver the contacts sorted, so they
        // can simply be appended. If that open fails, the database is read in its plain order
        // instead.
        if (order) {
            SORTORDERSPECEX copy = *order;
            db.Close();
            open = OpenPimDatabaseWithSortOrder(&db, kDbContacts, false, &copy, nullptr, 0) !=
                   INVALID_HANDLE_VALUE;
            if (!open)
                open = OpenPimDatabase(&db, kDbContacts, false, 0, 0, nullptr, 0) !=
                       INVALID_HANDLE_VALUE;
        } else {
            open = true;
        }
    }
    if (!open || !tags) {
        // The chain of cache loads goes on from this message: a store out of
        // reach must not leave the other caches unloaded.
        cache->SetRunning(false);
        lock.Unlock();
        if (cache->IsThreaded() && cache->ShouldContinue() && cache->GetTargetWindow())
            PostMessageW(cache->GetTargetWindow(), cache->GetTargetMessage(), 0, 0);
        return 0;
    }
    CEDBASEINFOEX info{};
    const int count = db.GetInfo(&info, true) ? static_cast<int>(info.dwNumRecords) : 0;
    cache->SetRunning(true);
    int loaded = 0;
    const bool keepSim = ShowSimContacts();
    LocalMemory block;
    if (count)
        block.Reset(LocalAlloc(LMEM_FIXED, kRecordBufferBytes));
    if (BYTE* buffer = block.As<BYTE>()) {
        const int pause = ContactCache::PauseInterval(count);
        db.SeekFirst();
        for (int i = 0; i < count && cache->ShouldContinue(); ++i) {
            ZeroMemory(buffer, kRecordBufferBytes);
            if (pause && i % pause == 0 && LoaderPausesOn())
                Sleep(70);
            LPBYTE target = buffer;
            DWORD size = kRecordBufferBytes;
            // The call can change target, size and props, so all three are set again for each
            // record.
            WORD props = static_cast<WORD>(tagCount);
            const CEOID record = CeReadRecordPropsEx(
                db.GetHandle(), 0, &props, const_cast<CEPROPID*>(tags), &target, &size, nullptr);
            if (record && size && props) {
                auto* contact = static_cast<ContactItem*>(cache->CreateItem(false));
                if (contact) {
                    contact->LoadFromDbRecord(reinterpret_cast<const CEPROPVAL*>(buffer), props);
                    ++loaded;
                    if (keepSim || !contact->HasFlag(kItemSimContact))
                        cache->Append(contact);
                    else
                        delete contact;
                }
            }
            db.SeekNext();
        }
    }
    db.Close();
    AttachStoreCategories(cache->GetHead());
    cache->SetLoaded();
    cache->SetRunning(false);
    lock.Unlock();
    // The bulk load leaves the category property to AttachStoreCategories. From here on it is
    // wanted for reading contacts, so the flag is added and the next GetPropTags call rebuilds the
    // list.
    cache->MarkTagsForRebuild();
    cache->AddLoadFlags(ContactCache::kLoadCategories);
    if (cache->IsThreaded() && cache->ShouldContinue() && cache->GetTargetWindow())
        PostMessageW(cache->GetTargetWindow(), cache->GetTargetMessage(), 0, loaded);
    return static_cast<DWORD>(loaded);
}

// Applies one store change to the cache under its lock. A changed contact moves only when its
// file-as name differs in more than case, so anna to Anna stays in place; a created one is placed
// by name unless the cache was empty.
void OnContactNotification(ContactCache* cache, CEOID oid, UINT message)
{
    if (!cache)
        return;
    PimItemCacheLock lock(cache);
    if (IsPimDeleteMessage(message)) {
        cache->MarkDeleted(oid);
    } else if (IsPimCreateMessage(message) || IsPimChangeMessage(message)) {
        const bool wasEmpty = cache->IsEmpty();
        auto* existing = static_cast<ContactItem*>(cache->FindByOid(oid));
        ContactItem::ListState state{};
        OwnedText oldName;
        // The list state and a copy of the old name are taken before UpdateByOid, and existing is
        // not used after that call.
        if (existing) {
            state = existing->State();
            oldName.Assign(FileAs(existing));
        }
        bool existed = false;
        auto* contact = static_cast<ContactItem*>(cache->UpdateByOid(oid, &existed));
        if (contact && existed)
            contact->State() = state;
        bool move = false;
        if (contact) {
            if (IsPimCreateMessage(message))
                move = true;
            else
                move = _wcsicmp(oldName ? oldName : L"", FileAs(contact)) != 0;
        }
        if (move && !wasEmpty) {
            // The walk starts at the list's head after unlinking, so that a
            // renamed first contact finds its place too.
            cache->Unlink(contact);
            PimItem* before = nullptr;
            for (PimItem* item = cache->GetHead(); item; item = item->next) {
                // The first contact that sorts after this one marks the place: with Adams, Miller
                // and Young in the list, a new Miller goes before Young. Equal names therefore
                // stay in front of it, and with no later name it is appended.
                if (CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, FileAs(contact), -1,
                                   FileAs(static_cast<ContactItem*>(item)), -1) == CSTR_LESS_THAN) {
                    before = item;
                    break;
                }
            }
            if (before)
                cache->InsertBefore(before, contact);
            else
                cache->Append(contact);
        }
    }
}

// The day is an OLE automation date without a time, for example 36526 for 1 January 2000. The
// result is the array's whole count, and 0 while the cache is not loaded.
int GetContactEventsForDay(ContactCache* cache, int day, ItemPtrArray* array)
{
    if (!cache || !cache->IsLoaded() || !array)
        return 0;
    SYSTEMTIME date{};
    VariantTimeToSystemTime(day, &date);
    // A loader filling the cache holds its lock: the list is walked as it
    // stands rather than waiting for the load to end.
    if (cache->TryLock()) {
        cache->EventIndex().Collect(*cache, date, array);
        cache->Unlock();
        return array->GetCount();
    }
    for (PimItem* item = cache->GetHead(); item; item = item->next) {
        auto* contact = static_cast<ContactItem*>(item);
        if (!contact->IsDeleted() && contact->GetEventsOn(date, nullptr, nullptr, nullptr, nullptr))
            array->Add(contact);
    }
    return array->GetCount();
}

// Returns how many contacts passed. With an oid only that contact is judged, so the result is 0 or
// 1 and the others keep their bits. Before the cache is loaded, the contacts appended so far are
// filtered and stillLoading is set.
int ApplyContactFilter(ContactCache* cache, const CommaList* categories, int filterMode,
                       bool* stillLoading, bool clearMatch, CEOID oid)
{
    if (!cache)
        return 0;
    int number = 0;
    if (cache->IsLoaded()) {
        if (stillLoading)
            *stillLoading = false;
        number = cache->Count();
    } else {
        if (stillLoading)
            *stillLoading = true;
        number = cache->GetAppendCount();
    }
    if (number == 0)
        return 0;
    PimItem* start = oid ? cache->FindByOid(oid) : cache->GetHead();
    int passed = 0;
    for (PimItem* item = start; item; item = item->next) {
        auto* contact = static_cast<ContactItem*>(item);
        if (contact->IsDeleted()) {
            if (oid)
                return 0;
            continue;
        }
        ContactItem::ListState& state = contact->State();
        if (PassesCategoryFilter(contact, filterMode, categories)) {
            state.visibility |= ContactItem::kVisibleBit;
            ++passed;
        } else {
            state.visibility &= ~ContactItem::kVisibleBit;
        }
        if (clearMatch)
            state.match = 0;
        if (oid)
            break;
    }
    return passed;
}

namespace {

// Whether GetNthContact counts the contact.
bool IsListed(const ContactItem& contact, bool visibleOnly, DWORD threshold)
{
    if (contact.IsDeleted())
        return false;
    if (threshold && contact.State().match < threshold)
        return false;
    return !visibleOnly || (contact.State().visibility & ContactItem::kVisibleBit) != 0;
}

// Level 3 gives 1 << 2 = 4, so a match of 5 passes and one of 3 does not. Levels outside 1 to 32
// give 0, which turns the test off and keeps the shift in range.
DWORD MatchThreshold(int matchLevel)
{
    return matchLevel >= 1 && matchLevel <= 32 ? 1u << (matchLevel - 1) : 0;
}

} // namespace

// Walks from the head on each call and counts the listed contacts from 0. With index -1 no place
// ever matches, so the walk reaches the end and stores the total in count; for other indices count
// is left alone.
ContactItem* ContactCache::GetNthContact(int index, bool visibleOnly, int matchLevel,
                                         int* count) const
{
    const DWORD threshold = MatchThreshold(matchLevel);
    int place = 0;
    for (PimItem* item = GetHead(); item; item = item->next) {
        auto* contact = static_cast<ContactItem*>(item);
        if (!IsListed(*contact, visibleOnly, threshold))
            continue;
        if (place == index)
            return contact;
        ++place;
    }
    if (index == -1 && count)
        *count = place;
    return nullptr;
}

// Goes on from a contact already in hand, which saves GetNthContact's walk from the head. Null
// gives null, so the first contact has to come from GetNthContact with index 0.
ContactItem* ContactCache::GetNextContact(const ContactItem* after, bool visibleOnly,
                                          int matchLevel) const
{
    const DWORD threshold = MatchThreshold(matchLevel);
    for (PimItem* item = after ? after->next : nullptr; item; item = item->next) {
        auto* contact = static_cast<ContactItem*>(item);
        if (IsListed(*contact, visibleOnly, threshold))
            return contact;
    }
    return nullptr;
}
