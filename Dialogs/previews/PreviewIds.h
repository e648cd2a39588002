#pragma once

// Command, control and string ids of one family of dialogs, included by
// its code and by its string table alike, so that each number is written
// once: the item details, contact note and call log dialogs.

// Commands
#define IDM_PREVIEW_CLOSE            11005
#define IDM_PREVIEW_MAKE_TASK        11300
#define IDM_PREVIEW_MAKE_APPOINTMENT 11301
#define IDM_PREVIEW_COMPLETE_TASK    11302
#define IDM_PREVIEW_EXPORT           12120
#define IDM_PREVIEW_BEAM             14060

// Strings
#define IDS_PREVIEW_TOMORROW         404
#define IDS_PREVIEW_TODAY            405
#define IDS_PREVIEW_YESTERDAY        406
#define IDS_PREVIEW_START            518
#define IDS_PREVIEW_DUE              522
#define IDS_PREVIEW_COMPLETED        526
#define IDS_PREVIEW_BEAM_APPOINTMENT 4700
#define IDS_PREVIEW_BEAM_TASK        4701
#define IDS_PREVIEW_MAKE_TASK        4702
#define IDS_PREVIEW_MAKE_APPOINTMENT 4703
#define IDS_PREVIEW_ITEM_CREATED     4706
#define IDS_PREVIEW_COMPLETE_TASK    4707
#define IDS_PREVIEW_UNTIL            4710
#define IDS_PREVIEW_ALL_DAY          10020
#define IDS_PREVIEW_NOT_CONNECTED    19300
#define IDS_PREVIEW_MISSED           19301
#define IDS_PREVIEW_INCOMING_TOTAL   19303
#define IDS_PREVIEW_OUTGOING_TOTAL   19304
#define IDS_PREVIEW_EXPORT           19305
#define IDS_PREVIEW_CALL_LOG_TITLE   19307
#define IDS_PREVIEW_INCOMING         19308
#define IDS_PREVIEW_OUTGOING         19309
#define IDS_PREVIEW_MAIL_SUBJECT     19310
#define IDS_PREVIEW_COLUMN_TYPE      19311
#define IDS_PREVIEW_COLUMN_NUMBER    19312
#define IDS_PREVIEW_COLUMN_DURATION  19313
#define IDS_PREVIEW_EXPORTED_BY      19314
