#pragma once

// The command, control and string ids that dialogs of several families
// share: texts of the lower layers' string tables (OK, Cancel, Menu, ...)
// and of the dialogs' own shared table, commands of more than one dialog,
// and the list every list dialog has. Every family may include it.

// Commands
#define IDM_VALUE_NONE 11008
#define IDM_EDIT       11009
#define IDM_CLEAR_ICON 12101
#define IDM_SET_COLOR  12102
#define IDM_ADD        12200
#define IDM_REMOVE     14010

// Controls
#define IDC_LIST 2000

// Strings
#define IDS_OK         407
#define IDS_CANCEL     409
#define IDS_DELETE     419
#define IDS_COPY       420
#define IDS_MENU       462
#define IDS_NONE       723
#define IDS_CATEGORIES 724
#define IDS_NO_SUBJECT 2300

// Strings of the dialogs' shared table (lang/strings/dialogs.rc)
#define IDS_EDIT          423
#define IDS_MOVE_UP       650
#define IDS_MOVE_DOWN     651
#define IDS_NOTES         2405
#define IDS_LOCATION      2407
#define IDS_ENTER_TEXT    7000
#define IDS_NO_CATEGORIES 7002
