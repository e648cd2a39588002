#pragma once

#include <windows.h>

#include <vector>

class PimItem;
class AppointmentItem;
class TaskItem;

// The small status icons of an item (reminder, recurrence, meeting, note,
// conflict, sensitivity, priority, completion, one link icon) followed by
// its category icons. Each icon is shown when its Icon.* option is on or the
// call is forced. The icons belong to the program's caches. Each collector
// returns the number of icons stored; the out size is the size the cache
// reported for the first of them.

// Link flags of an item's text.
constexpr int kItemLinkWeb = 1;
constexpr int kItemLinkEmail = 2;
constexpr int kItemLinkPhone = 4;

// The icon of a sensitivity (1 personal, 2 private, 3 confidential) and the
// one link icon of the link flags (phone before e-mail before web); -1 for
// none.
int SensitivityIcon(int sensitivity);
int LinkIcon(int linkFlags);
// Looks the candidate icon indexes up in the image cache, skipping those it
// lacks, then adds up to categoryMaximum (at most 12) category icons, never
// more than maximum in all; the number stored.
int StoreIcons(const std::vector<int>& candidates, const PimItem* item, int iconSize, HICON* icons,
               int maximum, int categoryMaximum, int* sizeOut);
int CollectCategoryIcons(const PimItem* item, int iconSize, HICON* icons, int maximum,
                         int* sizeOut);
// A reference date of 949998.0 means now. Past (no reminder and no conflict
// icon): not forced and ending by the midnight that begins the reference day.
int CollectAppointmentIcons(const AppointmentItem* appointment, int iconSize, HICON* icons,
                            int maximum, int categoryMaximum, int* sizeOut, double referenceDate,
                            bool force, int linkFlags, bool plain);
int CollectTaskIcons(const TaskItem* task, int iconSize, HICON* icons, int maximum,
                     int categoryMaximum, int* sizeOut, bool force, bool priorityPlaceholder,
                     bool stateIcons, int linkFlags, bool plain);
