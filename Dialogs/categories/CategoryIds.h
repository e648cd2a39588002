#pragma once

// Command, control and string ids of one family of dialogs, included by
// its code and by its string table alike, so that each number is written
// once: the categories, attendees, icon chooser and category time window dialogs.

// Commands
#define IDM_CAT_SET_ICON     12100
#define IDM_CAT_CLEAR_COLOR  12103
#define IDM_CAT_NEW          12105
#define IDM_CAT_DELETE       12106
#define IDM_CAT_SETS_HEADING 15000
#define IDM_CAT_DEFAULT_SET  15001
#define IDM_CAT_ABOUT        15050

// Strings
#define IDS_CAT_YES                        400
#define IDS_CAT_NO                         401
#define IDS_CAT_SET_ICON                   818
#define IDS_CAT_CLEAR_ICON                 819
#define IDS_CAT_SET_COLOR                  820
#define IDS_CAT_CLEAR_COLOR                821
#define IDS_CAT_ADD                        822
#define IDS_CAT_SETS                       855
#define IDS_CAT_ABOUT_TEXT                 857
#define IDS_CAT_ABOUT                      860
#define IDS_CAT_IN_USE                     4000
#define IDS_CAT_NEW                        4001
#define IDS_CAT_DELETE                     4002
#define IDS_CAT_CATEGORY_TIME_WINDOW_TITLE 4303
#define IDS_CAT_WEEKDAY                    4305
#define IDS_CAT_WEEKEND                    4306
#define IDS_CAT_BEGIN                      4307
#define IDS_CAT_END                        4308
#define IDS_CAT_ATTENDEES_TITLE            10101
#define IDS_CAT_REMOVE                     10102
#define IDS_CAT_HELP                       17600
#define IDS_CAT_HELP_ROW                   17604
