#pragma once

// Command, control and string ids of one family of dialogs, included by
// its code and by its string table alike, so that each number is written
// once: the About dialog and its mails.

// Commands
#define IDM_ABOUT_WEB_PAGE        10005
#define IDM_ABOUT_DIAGNOSTIC_MAIL 10007
#define IDM_ABOUT_PREPARED_MAIL   10008
#define IDM_ABOUT_CHECK_UPDATES   10009
#define IDM_ABOUT_CANCEL_DOWNLOAD 10010

// Strings
#define IDS_ABOUT_LANGUAGE_MODULE      390
#define IDS_ABOUT_ABOUT_TITLE          432
#define IDS_ABOUT_CONTACTS_COUNT       16000
#define IDS_ABOUT_CALENDAR_COUNT       16001
#define IDS_ABOUT_TASKS_COUNT          16002
#define IDS_ABOUT_STORE_HEADING        16003
#define IDS_ABOUT_PROGRAM_VERSION      16004
#define IDS_ABOUT_USER_COMMENTS        16005
#define IDS_ABOUT_USER_COMMENTS_HINT   16006
#define IDS_ABOUT_DEVICE_HEADING       16500
#define IDS_ABOUT_FOLDER_HEADING       16501
#define IDS_ABOUT_REPORT_SUBJECT       16502
#define IDS_ABOUT_PROBLEM_HEADING      16503
#define IDS_ABOUT_FREE_SPACE           17000
#define IDS_ABOUT_TOTAL_SPACE          17002
#define IDS_ABOUT_STORAGE_CARD         17003
#define IDS_ABOUT_MEMORY_HEADING       17004
#define IDS_ABOUT_OBJECT_STORE_HEADING 17005
#define IDS_ABOUT_WEB_PAGE             17502
#define IDS_ABOUT_DIAGNOSTIC_MAIL      17503
#define IDS_ABOUT_PREPARED_MAIL        17504
#define IDS_ABOUT_CHECK_UPDATES        17505
#define IDS_ABOUT_STATUS_IDLE          17506
#define IDS_ABOUT_CANCEL_DOWNLOAD      19014
#define IDS_ABOUT_PREPARED_SUBJECT     28500
#define IDS_ABOUT_PREPARED_BODY1       28501
#define IDS_ABOUT_PREPARED_BODY2       28502
#define IDS_ABOUT_LANGUAGE_LINE        29003
