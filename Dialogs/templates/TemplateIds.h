#pragma once

// Command, control and string ids of one family of dialogs, included by
// its code and by its string table alike, so that each number is written
// once: the templates, their editors, the template chooser and the quick texts.

// Commands
#define IDM_TEMPLATE_MOVE_UP         13100
#define IDM_TEMPLATE_MOVE_DOWN       13101
#define IDM_TEMPLATE_NEW_TASK        18000
#define IDM_TEMPLATE_NEW_APPOINTMENT 18001
#define IDM_TEMPLATE_DELETE          18002

// Controls
#define IDC_TEMPLATE_LIST 2001

// Strings
#define IDS_TEMPLATE_NEW                               418
#define IDS_TEMPLATE_CHOOSE                            443
#define IDS_TEMPLATE_CLEAR_ALL                         477
#define IDS_TEMPLATE_ADD_SUBJECT                       669
#define IDS_TEMPLATE_ADD_LOCATION                      670
#define IDS_TEMPLATE_SUBJECT                           711
#define IDS_TEMPLATE_ONE_DAY                           741
#define IDS_TEMPLATE_APPOINTMENT_TEMPLATE_EDITOR_TITLE 24000
#define IDS_TEMPLATE_TASK_TEMPLATE_EDITOR_TITLE        24001
#define IDS_TEMPLATE_CHOOSER_TITLE_MANAGE              24002
#define IDS_TEMPLATE_CHOOSER_TITLE_CHOOSE              24003
