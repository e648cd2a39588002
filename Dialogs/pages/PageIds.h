#pragma once

// Command, control and string ids of one family of dialogs, included by
// its code and by its string table alike, so that each number is written
// once: the option pages and the options menu.

// Commands
#define IDM_PAGE_OPTIONS_ABOUT 9501
#define IDM_PAGE_ABOUT_THEMES 11010
#define IDM_PAGE_MORE_THEMES 11011
#define IDM_PAGE_MOVE_VIEW_TO_END 13102
#define IDM_PAGE_MOVE_VIEW_TO_TOP 13103
#define IDM_PAGE_BACK_UP_LOOK 14011

// Strings
#define IDS_PAGE_TITLE_429 429
#define IDS_PAGE_MOVE_TO_TOP 652
#define IDS_PAGE_MOVE_TO_END 653
#define IDS_PAGE_REMINDERS_658 658
#define IDS_PAGE_LANGUAGE 708
#define IDS_PAGE_SORT_ORDER               730
#define IDS_PAGE_ICONS                    731
#define IDS_PAGE_CATEGORIES 804
#define IDS_PAGE_REMINDERS                912
#define IDS_PAGE_GROUP                    1302
#define IDS_PAGE_AGENDA_OPTIONS_TITLE     1320
#define IDS_PAGE_WEEK_OPTIONS_TITLE       1321
#define IDS_PAGE_MONTH_OPTIONS_TITLE      1322
#define IDS_PAGE_TODAY_OPTIONS_TITLE      1323
#define IDS_PAGE_TASKS_OPTIONS_TITLE      1326
#define IDS_PAGE_CONTACTS_OPTIONS_TITLE   1327
#define IDS_PAGE_SEARCH_OPTIONS_TITLE     1330
#define IDS_PAGE_VIEW_ORDER 1400
#define IDS_PAGE_TITLE 1900
#define IDS_PAGE_COLORS 2004
#define IDS_PAGE_MONTH_OPTIONS_TITLE_DATE 2110
#define IDS_PAGE_DATE_FORMAT              2111
#define IDS_PAGE_TIME_STATUS_BAR          2115
#define IDS_PAGE_TAKES_EFFECT_LATER       2413
#define IDS_PAGE_CALENDAR                 4100
#define IDS_PAGE_DATE                     4205
#define IDS_PAGE_HEADER                   4207
#define IDS_PAGE_PREVIEW                  4210
#define IDS_PAGE_ABOUT 17512
#define IDS_PAGE_THEMES 22000
#define IDS_PAGE_ABOUT_THEMES 22001
#define IDS_PAGE_MORE_THEMES 22002
#define IDS_PAGE_BACK_UP_LOOK 22003
#define IDS_PAGE_DELETE_BACKUP 22004
#define IDS_PAGE_MENU 22005
#define IDS_PAGE_ABOUT_THEMES_TEXT 22006
