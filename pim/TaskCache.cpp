/*
 * Fills a TaskCache from the device's task database or from the POOM collection, keeps it current
 * and picks out the tasks a view wants. StartTaskLoad chooses the loader and runs it on the
 * caller's thread or on one of its own. Either loader holds the cache lock for its whole run,
 * appends items only once they are filled, and finishes through EndLoad, which unlocks the cache
 * and posts the completion message. Later notifications take the same lock and change single
 * items.
 */
#include "pim/TaskCache.h"

#include <devicecompat.h>

#include <cwchar>
#include <new>

#include "core/BaseServices.h"
#include "core/DateTime.h"
#include "core/GuardedCall.h"
#include "core/LocalMemory.h"
#include "pim/CCedbDatabase.h"
#include "pim/ItemPtrArray.h"
#include "pim/PimCom.h"
#include "pim/PimConnection.h"
#include "pim/StoreCategories.h"
#include "pim/TaskItem.h"

namespace {

constexpr DWORD kRecordBufferBytes = 20480;
constexpr CEPROPID kPropNotesStream = 0x001E0064;
// "More than 30 bytes" of notes on the device: a property record and a
// text of at least five characters.
constexpr DWORD kNotesThreshold = sizeof(CEPROPVAL) + 14;

const CEPROPID kTaskTags[] = {0x10000066, 0x101D001F, 0x0020001F, 0x00210013, 0x0022000B,
                              0x0028000B, 0x00600013, 0x0061000B, 0x00620040, 0x00630040,
                              0x00640040, 0x1065000B, 0x1067000B, 0x0020001F};

// Shared by all TaskCache objects: a constructor that finds the marker file sets it to 0, and
// nothing here sets it back.
volatile LONG g_fromDatabase = 1;
volatile LONG g_pauses = 1;

void EndLoad(PimItemCache* cache, PimItemCacheLock& lock, int loaded, bool read = true)
{
    // When the store could not be read the cache is not marked loaded, so GetFilteredTasks does
    // not take it for an empty task list.
    if (read)
        cache->SetLoaded();
    cache->SetRunning(false);
    // Unlocked before the message is posted, so the window that receives it does not have to wait
    // for this thread.
    lock.Unlock();
    // The chain of cache loads goes on from this message, even when the
    // store could not be read.
    if (cache->IsThreaded() && cache->ShouldContinue() && cache->GetTargetWindow())
        PostMessageW(cache->GetTargetWindow(), cache->GetTargetMessage(), 0, loaded);
}

// The size of the record's notes property alone.
DWORD NotesSize(HANDLE db)
{
    // Has room for the property header and 8 bytes of notes. Longer notes need not be fetched: the
    // read fails with ERROR_INSUFFICIENT_BUFFER and size then holds the bytes required. Both paths
    // count the header, as kNotesThreshold does.
    BYTE small[sizeof(CEPROPVAL) + 8] = {};
    LPBYTE target = small;
    DWORD size = sizeof(small);
    WORD count = 1;
    CEPROPID tag = kPropNotesStream;
    if (CeReadRecordPropsEx(db, 0, &count, &tag, &target, &size, nullptr)) {
        const auto* value = reinterpret_cast<const CEPROPVAL*>(small);
        return (value->wFlags & CEDB_PROPNOTFOUND) ? 0 : sizeof(CEPROPVAL) + value->val.blob.dwCount;
    }
    return GetLastError() == ERROR_INSUFFICIENT_BUFFER ? size : 0;
}

}  // namespace

void SetLoaderPauses(bool on)
{
    InterlockedExchange(&g_pauses, on ? 1 : 0);
}

bool LoaderPausesOn()
{
    return g_pauses != 0;
}

TaskCache::TaskCache(PimConnection* connection)
{
    SetKind(kKindTask);
    SetConnection(connection);
    wchar_t marker[MAX_PATH + 16];
    GetMarkerPath(marker, MAX_PATH + 16);
    // The presence of the file is enough; its contents are not read.
    if (GetFileAttributesW(marker) != INVALID_FILE_ATTRIBUTES)
        InterlockedExchange(&g_fromDatabase, 0);
}

TaskCache::~TaskCache()
{
    // The loader calls methods of this class, so it is stopped here, while the object is still
    // whole.
    StopLoader(true);
}

bool TaskCache::ReadsFromDatabase()
{
    return g_fromDatabase != 0;
}

void TaskCache::GetMarkerPath(wchar_t* path, int size)
{
    wchar_t exe[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // Cuts the path at its last backslash, which leaves the folder of the executable.
    if (wchar_t* slash = wcsrchr(exe, L'\\'))
        *slash = L'\0';
    swprintf(path, size, L"%ls\\tvltapi.txt", exe);
}

PimItem* TaskCache::CreateItem(bool append)
{
    // Gives null when memory runs out, so callers must check. The loaders pass append as false, to
    // fill the task before it joins the list.
    auto* task = new (std::nothrow) TaskItem();
    if (task && append)
        Append(task);
    return task;
}

const CEPROPID* TaskCache::GetPropTags(int* count, bool rebuild)
{
    // The list is built once and kept; after a failed allocation it is still null, so the next
    // call tries again.
    if (!m_propTags || rebuild) {
        const int n = sizeof(kTaskTags) / sizeof(kTaskTags[0]);
        LocalMemory block(LMEM_FIXED, sizeof(kTaskTags));
        if (block)
            memcpy(block.Get(), kTaskTags, sizeof(kTaskTags));
        const int held = block ? n : 0;
        // Release hands the block over without freeing it. If there is no block the count is 0 as
        // well, so pointer and count agree.
        SetPropTagList(static_cast<CEPROPID*>(block.Release()), held);
    }
    if (count)
        *count = m_tagCount;
    return m_propTags;
}

void TaskCache::OnItemNotification(CEOID oid, UINT message)
{
    OnTaskNotification(this, oid, message);
}

int StartTaskLoad(TaskCache* cache, bool threaded, HWND window, UINT message)
{
    if (!cache)
        return 0;
    // Must come before the loader starts, which reads the threaded flag, the window and the
    // message from the cache.
    cache->BeginLoad(window, message, threaded);
    LPTHREAD_START_ROUTINE loader =
        TaskCache::ReadsFromDatabase() ? LoadTasksFromDatabase : LoadTasksFromPoom;
    // A direct load returns the number of tasks. A threaded one returns 0 at once, and its count
    // arrives as the LPARAM of the posted message.
    if (!threaded)
        return static_cast<int>(loader(cache));
    cache->StartLoaderThread(
        TaskCache::ReadsFromDatabase()
            ? GuardedThreadEntry<LoadTasksFromDatabase, L"LoadTasksFromDatabase">
            : GuardedThreadEntry<LoadTasksFromPoom, L"LoadTasksFromPoom">,
        cache);
    return 0;
}

DWORD WINAPI LoadTasksFromDatabase(void* parameter)
{
    auto* cache = static_cast<TaskCache*>(parameter);
    // Only a load on its own thread yields to the rest of the program; a direct one has a caller
    // waiting for it.
    if (cache->IsThreaded()) {
        LowerThreadPriority();
        if (LoaderPausesOn())
            Sleep(50);
    }
    PimItemCacheLock lock(cache);
    cache->SetRunning(false);
    LocalMemory block(LMEM_FIXED, kRecordBufferBytes);
    BYTE* buffer = block.As<BYTE>();
    int tagCount = 0;
    const CEPROPID* tags = buffer ? cache->GetPropTags(&tagCount, false) : nullptr;
    CEGUID volume{};
    // Without the tags or the volume nothing can be read; EndLoad still posts the message of a
    // threaded load, but the cache stays unloaded.
    if (!tags ||
        !CeMountDBVolEx(&volume, GetPimVolumeName(), nullptr, OPEN_EXISTING | 0x80000000)) {
        EndLoad(cache, lock, 0, false);
        return 0;
    }
    int loaded = 0;
    CCedbDatabase db;
    // If the task database does not open, the load goes on to the normal end with 0 tasks.
    if (OpenPimDatabase(&db, kDbTasks, false, 0, 0, nullptr, 0) != INVALID_HANDLE_VALUE) {
        cache->SetRunning(true);
        CEDBASEINFOEX info{};
        const int count = db.GetInfo(&info, true) ? static_cast<int>(info.dwNumRecords) : 0;
        const int pause = TaskCache::PauseInterval(count);
        db.SeekFirst();
        // Asked before each record, so a request to stop takes effect between two records and
        // leaves whole items in the list.
        for (int i = 0; i < count && cache->ShouldContinue(); ++i) {
            ZeroMemory(buffer, kRecordBufferBytes);
            // With an interval of 20 the loader rests before records 0, 20, 40 and so on. An
            // interval of 0 means no rests, and testing it first also avoids a division by zero.
            if (pause && i % pause == 0 && LoaderPausesOn())
                Sleep(100);
            LPBYTE target = buffer;
            DWORD size = kRecordBufferBytes;
            WORD props = static_cast<WORD>(tagCount);
            const CEOID record = CeReadRecordPropsEx(db.GetHandle(), 0, &props,
                                                     const_cast<CEPROPID*>(tags), &target, &size,
                                                     nullptr);
            // A record that cannot be read is skipped; the seek below still moves on to the next.
            if (record && size && props) {
                auto* task = static_cast<TaskItem*>(cache->CreateItem(false));
                if (task) {
                    task->LoadFromDbRecord(reinterpret_cast<const CEPROPVAL*>(buffer), props);
                    cache->Append(task);
                    ++loaded;
                    // Reads from the record the database stands on, so it has to come before
                    // SeekNext.
                    task->SetNotesState(NotesSize(db.GetHandle()) > kNotesThreshold, true);
                }
            }
            db.SeekNext();
        }
        // Closed by hand because the volume is unmounted below, before the destructor would run.
        db.Close();
    }
    // Done once for the whole list, after the last append, and while the volume is still mounted.
    AttachStoreCategories(cache->GetHead());
    CeUnmountDBVol(&volume);
    EndLoad(cache, lock, loaded);
    return static_cast<DWORD>(loaded);
}

DWORD WINAPI LoadTasksFromPoom(void* parameter)
{
    auto* cache = static_cast<TaskCache*>(parameter);
    PimItemCacheLock lock(cache);
    cache->SetRunning(false);
    LocalMemory block(LPTR, kRecordBufferBytes);
    BYTE* buffer = block.As<BYTE>();
    if (!buffer) {
        EndLoad(cache, lock, 0, false);
        return 0;
    }
    int tagCount = 0;
    const CEPROPID* tags = cache->GetPropTags(&tagCount, false);
    PimConnection* connection = cache->GetConnection();
    // Without a connection the collection is null and the load ends normally with 0 tasks.
    ComPtr<IPOutlookItemCollection> items(
        connection ? connection->GetSortedItems(kFolderTasks, nullptr, false) : nullptr);
    cache->SetRunning(true);
    int loaded = 0;
    int count = 0;
    if (items && SUCCEEDED(items->get_Count(&count))) {
        // The collection counts from 1, so the last index is count itself.
        for (int i = 1; i <= count && cache->ShouldContinue(); ++i) {
            ComPtr<IDispatch> item;
            if (FAILED(items->Item(i, item.Out())) || !item)
                continue;
            PimItem* task = cache->CreateItem(false);
            if (task && task->LoadFromItem(item.Get(), tags, tagCount, true, buffer,
                                           kRecordBufferBytes, true, 0, nullptr)) {
                cache->Append(task);
                ++loaded;
            } else {
                // Reached when the item could not be filled, or with null when it could not be
                // made; deleting null does nothing.
                delete task;
            }
            // Each item starts with a zeroed buffer, as the first one did through LPTR.
            ZeroMemory(buffer, kRecordBufferBytes);
        }
    }
    // Lets go of the collection before EndLoad unlocks the cache and posts the message that may
    // start the next load.
    items.Reset();
    EndLoad(cache, lock, loaded);
    return static_cast<DWORD>(loaded);
}

void OnTaskNotification(TaskCache* cache, CEOID oid, UINT message)
{
    if (!cache)
        return;
    PimItemCacheLock lock(cache);
    // A new task and a changed one take the same path, by oid. A notification that arrives during
    // a threaded load waits here until the loader releases the lock.
    if (IsPimCreateMessage(message) || IsPimChangeMessage(message))
        cache->UpdateByOid(oid, nullptr);
    else if (IsPimDeleteMessage(message))
        cache->RemoveByOid(oid, false);
}

int GetFilteredTasks(TaskCache* cache, ItemPtrArray* array, bool showCompleted,
                     const CommaList* categories, int filterMode, int daysAhead,
                     bool showUndated)
{
    // Gives 0 until a load has succeeded, the same as for no matching tasks.
    if (!cache || !cache->IsLoaded())
        return 0;
    const int today = static_cast<int>(DateToday());
    const double horizon = DateToday(daysAhead);
    int counted = 0;
    for (PimItem* item = cache->GetHead(); item; item = item->next) {
        auto* task = static_cast<TaskItem*>(item);
        if (task->IsDeleted() || !PassesCategoryFilter(task, filterMode, categories))
            continue;
        if (task->HasNoDueDate() && !showUndated)
            continue;
        if (task->IsComplete() && !showCompleted)
            continue;
        // With daysAhead 0 there is no limit. Otherwise a task that begins after today needs its
        // due or start date before the horizon: for a horizon of 107, one that starts on 105 and
        // is due on 110 stays, while one that starts and is due on 107 is left out.
        if (daysAhead && task->BeginsAfter(today) &&
            !((!task->HasNoDueDate() && task->due < horizon) ||
              (task->HasStartDate() && task->start < horizon)))
            continue;
        ++counted;
        if (array)
            array->Add(task);
    }
    // With an array the result is its full count, including anything it held before the call; with
    // null the matches are only counted.
    return array ? array->GetCount() : counted;
}
