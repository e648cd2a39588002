/*
 * Wraps an item list with a lock, a change counter and the control of one loader thread. A load
 * starts with BeginLoad, which ends the previous loader, empties the list and arms the continue
 * flag; StartLoaderThread may then run the loader on its own thread. Changes made through the
 * cache move m_changes, by which an index sees that it is stale. Except for InsertBefore, the
 * methods that change the list take no lock themselves, so callers sharing it with a loader hold
 * the lock around them.
 */
#include "pim/PimItemCache.h"

#include "core/CommaList.h"
#include "core/WorkerThread.h"
#include "pim/PimConnection.h"
#include "pim/PimItem.h"

#include <cwchar>

// An empty or null list lets items pass both list modes. With a list of "B", an item in "A" and
// "B" passes mode 2 and fails mode 4; an item without categories does the reverse. An unknown
// mode, such as 3, passes nothing.
bool PassesCategoryFilter(const PimItem* item, int mode, const CommaList* categories)
{
    const CommaList& own = item->Categories();
    const bool listEmpty = !categories || categories->GetCount() == 0;
    auto inList = [&]() {
        for (int i = 0; i < own.GetCount(); ++i)
            if (categories->Contains(own.GetItem(i)))
                return true;
        return false;
    };
    switch (mode) {
    case kFilterNone:
        return true;
    case kFilterNoCategories:
        return own.GetCount() == 0;
    case kFilterInCategories:
        // Testing listEmpty first also keeps inList from dereferencing a null categories pointer.
        return listEmpty || inList();
    case kFilterNotInCategories:
        return listEmpty || !inList();
    default:
        return false;
    }
}

PimItemCache::PimItemCache()
{
    InitializeCriticalSection(&m_lock);
}

PimItemCache::~PimItemCache()
{
    // The loader must have ended before the list it fills and the lock it may hold are destroyed.
    StopLoader(true);
    RemoveAll();
    DeleteCriticalSection(&m_lock);
    SetPropTagList(nullptr, 0);
}

// The base makes no items, so UpdateByOid can add one only in a cache that overrides this.
PimItem* PimItemCache::CreateItem(bool)
{
    return nullptr;
}

const CEPROPID* PimItemCache::GetPropTags(int*, bool)
{
    return nullptr;
}

void PimItemCache::OnItemNotification(CEOID, UINT) {}

// Takes ownership of tags, which must come from LocalAlloc because LocalFree releases them; null
// just frees the old list.
void PimItemCache::SetPropTagList(CEPROPID* tags, int count)
{
    if (m_propTags)
        LocalFree(m_propTags);
    m_propTags = tags;
    m_tagCount = count;
}

void PimItemCache::Lock()
{
    EnterCriticalSection(&m_lock);
}

void PimItemCache::Unlock()
{
    LeaveCriticalSection(&m_lock);
}

bool PimItemCache::TryLock()
{
    return TryEnterCriticalSection(&m_lock) != FALSE;
}

void PimItemCache::Append(PimItem* item)
{
    if (!item)
        return;
    m_items.Append(item);
    // Counts additions at the end only, and RemoveAll does not reset it.
    ++m_appendCount;
    NoteChange();
}

void PimItemCache::InsertBefore(PimItem* position, PimItem* item)
{
    if (!item)
        return;
    // Holding the lock across the Append call is fine, and so is a caller that already has it,
    // since a critical section can be entered again by its owner.
    Lock();
    if (m_items.IsEmpty() || !position)
        Append(item);
    else
        m_items.InsertBefore(position, item);
    NoteChange();
    Unlock();
}

bool PimItemCache::Unlink(PimItem* item)
{
    NoteChange();
    return m_items.Unlink(item);
}

bool PimItemCache::Remove(PimItem* item)
{
    NoteChange();
    return m_items.Remove(item);
}

void PimItemCache::RemoveAll()
{
    NoteChange();
    m_items.Clear();
}

// With destroy false the item stays alive and passes to the caller, who needs its pointer
// beforehand because only a bool comes back.
bool PimItemCache::RemoveByOid(CEOID oid, bool destroy)
{
    PimItem* item = FindByOid(oid);
    if (!item)
        return false;
    return destroy ? Remove(item) : Unlink(item);
}

PimItem* PimItemCache::FindByOid(CEOID oid) const
{
    // Oid 0 is what an item has before it is given one, so it matches nothing.
    return oid ? m_items.FindLive(oid) : nullptr;
}

// The item stays in the list, but FindByOid skips it from now on; a later UpdateByOid with this
// oid adds a new item beside it.
PimItem* PimItemCache::MarkDeleted(CEOID oid)
{
    PimItem* item = FindByOid(oid);
    if (item) {
        item->SetDeleted(true);
        NoteChange();
    }
    return item;
}

PimItem* PimItemCache::UpdateByOid(CEOID oid, bool* existed)
{
    int count = 0;
    const CEPROPID* tags = GetPropTags(&count, false);
    if (existed)
        *existed = false;
    if (PimItem* item = FindByOid(oid)) {
        item->LoadByOid(m_connection, tags, count, item->GetOid());
        NoteChange();
        if (existed)
            *existed = true;
        return item;
    }
    PimItem* item = CreateItem(false);
    if (!item)
        return nullptr;
    // A new item joins the list only once it has loaded, so a failed load leaves the list as it
    // was.
    if (!item->LoadByOid(m_connection, tags, count, oid)) {
        delete item;
        return nullptr;
    }
    Append(item);
    return item;
}

int PimItemCache::Count() const
{
    return m_items.Count();
}

int PimItemCache::CountLive() const
{
    return m_items.CountLive();
}

// Must not run on the loader thread, which would wait for itself, nor under the lock if the loader
// still needs it to finish.
void PimItemCache::JoinLoader()
{
    if (!m_thread)
        return;
    // A loader that was asked to stop ends after its current item; its list
    // must not be emptied or freed before that, however long it takes.
    WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
    m_thread = nullptr;
    m_threadId = 0;
}

void PimItemCache::StopLoader(bool wait)
{
    // Without wait this is only a request: the thread may still be running, and its handle is kept
    // for a later join.
    InterlockedExchange(&m_continue, 0);
    if (wait)
        JoinLoader();
}

void PimItemCache::BeginLoad(HWND window, UINT message, bool threaded)
{
    StopLoader(true);
    RemoveAll();
    // Armed only after the old loader has ended, or that loader would see the flag set again and
    // carry on.
    InterlockedExchange(&m_continue, 1);
    m_targetWindow = window;
    m_targetMessage = message;
    m_threaded = threaded ? 1 : 0;
}

bool PimItemCache::StartLoaderThread(LPTHREAD_START_ROUTINE routine, void* parameter)
{
    JoinLoader();
    m_thread = StartWorkerThread(routine, parameter, &m_threadId);
    return m_thread != nullptr;
}
