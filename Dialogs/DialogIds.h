#pragma once

// The command, control and string ids that dialogs of several families
// share: texts of the lower layers' string tables (OK, Cancel, Menu, ...),
// commands of more than one dialog, and the list every list dialog has.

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
