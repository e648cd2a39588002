#pragma once

#include <windows.h>

#include <pimstore.h>

#include "pim/PimItemList.h"

class CommaList;
class PimConnection;
class PimItem;

// Category filter modes of the lists shown to the user.
constexpr int kFilterNone = 0;
constexpr int kFilterNoCategories = 1;
constexpr int kFilterInCategories = 2;
constexpr int kFilterNotInCategories = 4;

bool PassesCategoryFilter(const PimItem* item, int mode, const CommaList* categories);

// A locked, doubly linked list of items with the loader that fills it. The
// base of the contact and task caches, and the owner of search hits.
//
// A load runs inline or on a thread of its own. Only the code that starts a
// load arms the continue flag; the loader only reads it. Stopping always
// waits for a loader thread to end before the list may be emptied.
class PimItemCache {
public:
    PimItemCache();
    virtual ~PimItemCache();
    PimItemCache(const PimItemCache&) = delete;
    PimItemCache& operator=(const PimItemCache&) = delete;

    virtual PimItem* CreateItem(bool append);
    virtual const CEPROPID* GetPropTags(int* count, bool rebuild);
    // One item message of the cache's folder (the contact and task caches).
    virtual void OnItemNotification(CEOID oid, UINT message);

    void Lock();
    void Unlock();
    // False when another thread holds the lock, a loader filling the list.
    bool TryLock();
    void Append(PimItem* item);
    void InsertBefore(PimItem* position, PimItem* item);
    bool Unlink(PimItem* item);
    bool Remove(PimItem* item);
    void RemoveAll();
    bool RemoveByOid(CEOID oid, bool destroy);
    PimItem* FindByOid(CEOID oid) const;
    PimItem* MarkDeleted(CEOID oid);
    PimItem* UpdateByOid(CEOID oid, bool* existed);
    int Count() const;
    int CountLive() const;
    bool IsEmpty() const { return m_items.IsEmpty(); }
    void StopLoader(bool wait);

    // Starting a load: stops the previous loader, empties the list, arms the
    // continue flag and records where a threaded load reports.
    void BeginLoad(HWND window, UINT message, bool threaded);
    // Runs the loader on a thread of its own; the handle is kept to join it.
    bool StartLoaderThread(LPTHREAD_START_ROUTINE routine, void* parameter);
    // What a loader reports as it goes.
    void SetRunning(bool running) { m_running = running ? 1 : 0; }
    void SetLoaded() { m_loaded = 1; }
    bool ShouldContinue() const { return m_continue != 0; }
    bool IsRunning() const { return m_running != 0; }
    bool IsLoaded() const { return m_loaded != 0; }
    bool IsThreaded() const { return m_threaded != 0; }
    HWND GetTargetWindow() const { return m_targetWindow; }
    UINT GetTargetMessage() const { return m_targetMessage; }
    int GetAppendCount() const { return m_appendCount; }
    // Counts every change to the list or to an item through the cache (a
    // load, an add, a move, a removal, a reload or a delete mark): what an
    // index of the cache compares to know it is out of date.
    LONG GetChangeCount() const { return m_changes; }

    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    PimConnection* GetConnection() const { return m_connection; }
    void SetConnection(PimConnection* connection) { m_connection = connection; }
    PimItem* GetHead() const { return m_items.GetHead(); }
    PimItem* GetTail() const { return m_items.GetTail(); }

protected:
    // The property-tag list is the derived cache's; it is freed here.
    void SetPropTagList(CEPROPID* tags, int count);
    CEPROPID* m_propTags = nullptr;
    int m_tagCount = 0;

private:
    void JoinLoader();
    void NoteChange() { InterlockedIncrement(&m_changes); }

    DWORD m_threadId = 0;
    HANDLE m_thread = nullptr;
    volatile LONG m_continue = 0;
    volatile LONG m_running = 0;
    HWND m_targetWindow = nullptr;
    UINT m_targetMessage = 0;
    int m_threaded = 0;
    CRITICAL_SECTION m_lock;
    int m_kind = 0;
    PimConnection* m_connection = nullptr;
    int m_appendCount = 0;
    volatile LONG m_loaded = 0;
    volatile LONG m_changes = 0;
    PimItemList m_items;
};

// The cache's lock for one load or one change, given back on every way out:
// a loader that fails part way must not leave the views waiting on it.
class PimItemCacheLock {
public:
    explicit PimItemCacheLock(PimItemCache* cache) : m_cache(cache) { m_cache->Lock(); }
    ~PimItemCacheLock() { Unlock(); }
    PimItemCacheLock(const PimItemCacheLock&) = delete;
    PimItemCacheLock& operator=(const PimItemCacheLock&) = delete;

    // Gives the lock back early; once only.
    void Unlock()
    {
        if (m_cache)
            m_cache->Unlock();
        m_cache = nullptr;
    }

private:
    PimItemCache* m_cache;
};
