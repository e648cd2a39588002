#pragma once

// String ids that several families of views share, and the view base's own,
// included by their code and by the views' string tables alike, so that each
// number is written once. Texts that a dialog family names already keep
// that name (Dialogs/DialogIds.h and the families' id headers).

// Strings
#define IDS_VIEW_DELETE_TASK           491
#define IDS_VIEW_DAYS                  507
#define IDS_VIEW_TODAY                 1700
#define IDS_VIEW_GO_TO_DATE            1701
#define IDS_VIEW_NEW_APPOINTMENT_SHORT 2408
#define IDS_VIEW_NEW_TASK_SHORT        2409
#define IDS_VIEW_DAYS_AHEAD            3735
#define IDS_VIEW_SHOW_TASKS            4302
#define IDS_VIEW_EMPTY_LIST            10205
#define IDS_VIEW_COMPLETE              12002
#define IDS_VIEW_EDIT_COPY             12100
#define IDS_VIEW_CLEAR_SEARCH          14503
