#pragma once

// String ids of the Tasks view, included by its code and by its string
// table alike, so that each number is written once.

// Strings
#define IDS_TASKS_GROUP_BY       715
#define IDS_TASKS_REVERSE_ORDER  729
#define IDS_TASKS_ALL_TASKS      740
#define IDS_TASKS_SHOW_UNDATED   3723
#define IDS_TASKS_ALL_CATEGORIES 7513
#define IDS_TASKS_SHOW_COMPLETED 12600
