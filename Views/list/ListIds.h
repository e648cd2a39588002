#pragma once

// String ids of the item lists, their row painters, item menus and filter
// menu, included by their code and by their string tables alike, so that
// each number is written once.

// Strings
#define IDS_LIST_HIGH                  473
#define IDS_LIST_NORMAL                474
#define IDS_LIST_LOW                   475
#define IDS_LIST_DELETE_APPOINTMENT    490
#define IDS_LIST_IMPORTANCE            712
#define IDS_LIST_CATEGORIES            808
#define IDS_LIST_TIME_WINDOWS          1050
#define IDS_LIST_NO_CATEGORIES         1402
#define IDS_LIST_ALL_DAY               2403
#define IDS_LIST_OPEN_END              2412
#define IDS_LIST_ALL_CATEGORIES        4300
#define IDS_LIST_CHOOSE_CATEGORIES     4301
#define IDS_LIST_ITEM_MENU_NONE        4320
#define IDS_LIST_ITEM_MENU_APPOINTMENT 4321
#define IDS_LIST_ITEM_MENU_TASK        4322
#define IDS_LIST_ITEM_MENU_CONTACT     4323
#define IDS_LIST_BIRTHDAY              4600
#define IDS_LIST_ANNIVERSARY           4601
