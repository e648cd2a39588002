#pragma once

#include <windows.h>

#include "pim/ContactEventIndex.h"
#include "pim/PimItemCache.h"

class CommaList;
class ContactItem;
class ItemPtrArray;

// Every contact of the device in the order of their file-as names, read
// straight from "Contacts Database"; single contacts are brought up to date
// through the object model when they change.
class ContactCache : public PimItemCache {
public:
    static constexpr DWORD kLoadCategories = 0x01;
    static constexpr DWORD kLoadFileAs = 0x02;
    static constexpr DWORD kLoadCompany = 0x04;
    static constexpr DWORD kLoadDefaultComm = 0x08;
    static constexpr DWORD kLoadEvents = 0x10;
    static constexpr DWORD kLoadCommunication = 0x20;
    static constexpr DWORD kLoadExtraSearch = 0x40;

    explicit ContactCache(PimConnection* connection = nullptr);
    ~ContactCache() override;

    PimItem* CreateItem(bool append) override;
    const CEPROPID* GetPropTags(int* count, bool rebuild) override;
    void OnItemNotification(CEOID oid, UINT message) override;

    ContactItem* GetNthContact(int index, bool visibleOnly, int matchLevel, int* count) const;
    // The first contact after the given one that GetNthContact would count
    // with the same arguments; null at the end. Rows in sight are found
    // one from the other: each GetNthContact walks from the head.
    ContactItem* GetNextContact(const ContactItem* after, bool visibleOnly, int matchLevel) const;

    DWORD GetLoadFlags() const { return m_loadFlags; }
    void AddLoadFlags(DWORD flags) { m_loadFlags |= flags; }
    void MarkTagsForRebuild() { m_rebuildTags = 1; }
    // Record i of count gets a pause before it when this is not 0 and
    // divides i.
    static int PauseInterval(int count) { return count <= 200 ? count / 4 : count / 10; }

    // The contacts filed by the days of their events; used under the lock.
    ContactEventIndex& EventIndex() { return m_eventIndex; }

private:
    ContactEventIndex m_eventIndex;
    DWORD m_loadFlags = 0;
    int m_rebuildTags = 1;
};

int StartContactLoad(ContactCache* cache, bool threaded, HWND window, UINT message);
DWORD WINAPI LoadContactsFromDatabase(void* cache);
void OnContactNotification(ContactCache* cache, CEOID oid, UINT message);
int GetContactEventsForDay(ContactCache* cache, int day, ItemPtrArray* array);
int ApplyContactFilter(ContactCache* cache, const CommaList* categories, int filterMode,
                       bool* stillLoading, bool clearMatch, CEOID oid);
