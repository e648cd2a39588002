/*
 * Holds the decisions of the tasks list that need neither a window nor the options: which mode a
 * command means, how the title reads, which category filter applies and which rows the groups
 * give. TaskRowKeyOf describes a row by copied values, and FindTaskRow finds that row again in
 * entries built later. Nothing is kept between calls.
 */
#include "Views/tasks/TasksRules.h"

#include <cwchar>
#include <iterator>

#include "HTML Preview Control/TextToHtml.h"
#include "core/DateTime.h"
#include "pim/ListEntry.h"
#include "pim/TaskGrouping.h"
#include "pim/TaskItem.h"

namespace {

// The grouping mode of each grouping command, in menu order.
constexpr int kGroupingOfCommand[] = {kGroupByCategory,    kGroupByStatus,    kGroupByImportance,
                                      kGroupByDueDate,     kGroupByStartDate, kGroupByCompletion,
                                      kGroupBySensitivity, kGroupBySubject,   kGroupNone};

// Link detection runs on the loader's thread: a failure costs the task its
// link icon, never the list.
int LinksOf(const wchar_t* text)
{
    if (!text || !text[0])
        return 0;
    try {
        return DetectLinks(text);
    } catch (...) {
        return 0;
    }
}

} // namespace

int GroupingForCommand(UINT id)
{
    // Keeps the index inside the table, which needs one mode for every id from kTasksCmdGroupFirst
    // to kTasksCmdGroupLast.
    if (id < kTasksCmdGroupFirst || id > kTasksCmdGroupLast)
        return 0;
    return kGroupingOfCommand[id - kTasksCmdGroupFirst];
}

UINT CommandForGrouping(int mode)
{
    for (UINT i = 0; i < std::size(kGroupingOfCommand); ++i)
        if (kGroupingOfCommand[i] == mode)
            return kTasksCmdGroupFirst + i;
    return 0;
}

int MenuDaysAhead(int days)
{
    // The bounds themselves pass unchanged; -1 and kTasksMaxMenuDays + 1 both become 0, which
    // stands for all tasks.
    return days < 0 || days > kTasksMaxMenuDays ? 0 : days;
}

void FormatTasksTitle(int days, const wchar_t* name, const wchar_t* oneDay, const wchar_t* daysWord,
                      wchar_t* out, int size)
{
    if (!out || size <= 0)
        return;
    auto size_t_size = static_cast<size_t>(size);
    if (!name)
        name = L"";
    // With the name "Tasks", 0 days gives "Tasks", 1 gives "Tasks (Today)" and 7 gives "Tasks (7
    // days)", given those words. A missing word leaves its place empty.
    if (days <= 0)
        swprintf(out, size_t_size, L"%ls", name);
    else if (days == 1)
        swprintf(out, size_t_size, L"%ls (%ls)", name, oneDay ? oneDay : L"");
    else
        swprintf(out, size_t_size, L"%ls (%d %ls)", name, days, daysWord ? daysWord : L"");
}

int TaskCategoryFilterMode(bool hiddenByTimeWindows, bool noCategories, bool ownNames)
{
    // The order of the tests is the precedence: hidden categories beat the no-categories switch,
    // which beats the view's own names. If none applies, 0 is returned.
    if (hiddenByTimeWindows)
        return 4;
    if (noCategories)
        return 1;
    return ownNames ? 2 : 0;
}

int NextTaskImportance(int importance)
{
    switch (importance) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 0;
    // An importance outside 0 to 2 is treated like 0, so the next step brings it back into the
    // cycle.
    default:
        return 1;
    }
}

int BuildTaskEntries(EntryList* entries, const TaskGrouping& grouping, bool links)
{
    if (!entries)
        return 0;
    entries->Clear();
    for (TaskGroup* group = grouping.First(); group; group = group->next) {
        // An empty group gets no header, and a collapsed one gets only its header. An expanded
        // group of 3 tasks and a collapsed one of 2 give 1 + 3 + 1 = 5 rows.
        if (group->GetCount() <= 0)
            continue;
        entries->AppendHeader(kHeaderTaskGroup, group, kNoDate);
        if (!group->IsExpanded())
            continue;
        for (ListEntry* e = group->Entries().Head(); e; e = e->next) {
            auto* task = static_cast<TaskItem*>(e->item);
            if (!task)
                continue;
            ListEntry* entry = entries->AppendItem(kEntryTask, task, e->day);
            if (entry && links)
                entry->linkFlags = LinksOf(task->GetSubject());
        }
    }
    return entries->Count();
}

TaskRowKey TaskRowKeyOf(const ListEntry* entry)
{
    TaskRowKey key;
    // No entry, or one without an item, gives the empty key, whose kind of 0 tells SelectKeptRow
    // to leave the selection alone.
    if (!entry || !entry->item)
        return key;
    key.kind = entry->kind;
    if (entry->kind == kEntryHeader) {
        const auto* group = static_cast<const TaskGroup*>(entry->item);
        key.groupBit = group->GetBit();
        wcsncpy(key.groupName, group->GetName(), std::size(key.groupName) - 1);
    } else if (entry->kind == kEntryTask) {
        key.oid = static_cast<const TaskItem*>(entry->item)->GetOid();
        key.day = entry->day;
    }
    return key;
}

// The index counts headers and tasks alike, as the list's rows do. If the same task and day stand
// in two groups, the first row is returned. Groups must agree in both bit and name.
int FindTaskRow(const EntryList& entries, const TaskRowKey& key)
{
    int index = 0;
    for (const ListEntry* e = entries.Head(); e; e = e->next, ++index) {
        if (e->kind != key.kind || !e->item)
            continue;
        if (key.kind == kEntryTask && static_cast<const TaskItem*>(e->item)->GetOid() == key.oid &&
            e->day == key.day)
            return index;
        if (key.kind == kEntryHeader) {
            const auto* group = static_cast<const TaskGroup*>(e->item);
            if (group->GetBit() == key.groupBit && wcscmp(group->GetName(), key.groupName) == 0)
                return index;
        }
    }
    return -1;
}
