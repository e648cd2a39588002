#pragma once

#include <windows.h>

#include <pimstore.h>

#include "pim/TaskGrouping.h"

class EntryList;
struct ListEntry;

// What the Tasks view decides without a window: its title, the command ids of
// its grouping and days menus, the key actions, the category filter mode of
// the task query and the list entries built from the groups.

// The grouping modes behind commands 13000 to 13008, in menu order.
constexpr UINT kTasksCmdGroupFirst = 13000;
constexpr UINT kTasksCmdGroupLast = 13008;
constexpr UINT kTasksCmdReverseGroups = 13009;
constexpr UINT kTasksCmdShowCompleted = 14029;
constexpr UINT kTasksCmdShowUndated = 14030;
// Days ahead: 17000 + n for n days, 0 for all tasks.
constexpr UINT kTasksCmdDaysFirst = 17000;
constexpr UINT kTasksCmdDaysLast = 17090;
// The days the days pop-up offers; the menu shows at most the last of them.
inline constexpr int kTasksDaysChoices[] = {0, 1, 2, 3, 5, 7, 14, 30, 90};
constexpr int kTasksMaxMenuDays = 90;

// The grouping mode of a grouping command; 0 for another command.
int GroupingForCommand(UINT id);
// The command that checks the mode; 0 for a mode the menu does not offer.
UINT CommandForGrouping(int mode);

// The days ahead as the days pop-up shows them: a value above the menu's
// largest is all tasks.
int MenuDaysAhead(int days);

// The view's title for Tasks.NDays: the name alone for 0, "name (tomorrow)"
// for 1 and "name (n days)" above.
void FormatTasksTitle(int days, const wchar_t* name, const wchar_t* oneDay, const wchar_t* daysWord,
                      wchar_t* out, int size);

// The filter mode of the task query: 4 when time windows hide categories,
// 1 for only tasks without categories, 2 for the view's own names, else 0.
int TaskCategoryFilterMode(bool hiddenByTimeWindows, bool noCategories, bool ownNames);

// Actions of Tasks.LeftKey and Tasks.RightKey.
enum TaskKeyAction : int {
    kTaskActionNone = 0,
    kTaskActionComplete = 1,
    kTaskActionImportance = 2,
    kTaskActionPageUp = 3,
    kTaskActionPageDown = 4,
};

// The importance after one step: normal, high, low, normal again (0 low,
// 1 normal, 2 high); an unknown value steps to normal.
int NextTaskImportance(int importance);

// Empties the list, then for each group that holds tasks its header entry and,
// when it is expanded, an entry per task; with links, each task entry's link
// flags from its subject. The number of entries.
int BuildTaskEntries(EntryList* entries, const TaskGrouping& grouping, bool links);

// A row of the Tasks view by what it shows rather than where: a task by its
// oid and day, a group header by its group's bit and name, which survive the
// groups being made anew.
struct TaskRowKey {
    int kind = 0;
    CEOID oid = 0;
    double day = 0.0;
    DWORD groupBit = 0;
    wchar_t groupName[TaskGroup::kTextSize] = {};
};

TaskRowKey TaskRowKeyOf(const ListEntry* entry);
// The index of the row the key names; -1 when no row shows it.
int FindTaskRow(const EntryList& entries, const TaskRowKey& key);
