#pragma once

#include <windows.h>

#include "pim/PimItemCache.h"
#include "pim/TaskDayIndex.h"

class CommaList;
class ItemPtrArray;

// Every task of the device, read from "Tasks Database" or, when the marker
// file "\tvltapi.txt" lay beside the program when a task cache was first
// made, through the object model.
class TaskCache : public PimItemCache {
public:
    explicit TaskCache(PimConnection* connection = nullptr);
    ~TaskCache() override;

    PimItem* CreateItem(bool append) override;
    const CEPROPID* GetPropTags(int* count, bool rebuild) override;
    void OnItemNotification(CEOID oid, UINT message) override;

    // Whether tasks are read from the database (true until a cache finds
    // the marker file).
    static bool ReadsFromDatabase();
    // The marker file's path: the program's folder and "\tvltapi.txt".
    static void GetMarkerPath(wchar_t* path, int size);
    // Record i of count gets a pause before it when this is not 0 and
    // divides i.
    static int PauseInterval(int count) { return count / 8; }

    // The tasks filed by day for the day queries; used under the lock.
    TaskDayIndex& DayIndex() { return m_dayIndex; }

private:
    TaskDayIndex m_dayIndex;
};

int StartTaskLoad(TaskCache* cache, bool threaded, HWND window, UINT message);
DWORD WINAPI LoadTasksFromDatabase(void* cache);
DWORD WINAPI LoadTasksFromPoom(void* cache);
void OnTaskNotification(TaskCache* cache, CEOID oid, UINT message);
int GetFilteredTasks(TaskCache* cache, ItemPtrArray* array, bool showCompleted,
                     const CommaList* categories, int filterMode, int daysAhead,
                     bool showUndated);

// The loaders' pauses, which give the processor to the UI during a long
// load; benchmarks switch them off to time the reading alone.
void SetLoaderPauses(bool on);
bool LoaderPausesOn();
