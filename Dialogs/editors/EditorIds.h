#pragma once

// Command, control and string ids of one family of dialogs, included by
// its code and by its string table alike, so that each number is written
// once: the appointment and task editors and the recurrence dialog.

// Strings
#define IDS_EDITOR_APPOINTMENT_EDITOR_NEW_TITLE  480
#define IDS_EDITOR_TASK_EDITOR_NEW_TITLE         481
#define IDS_EDITOR_DAY                           506
#define IDS_EDITOR_COLUMN_DATE                   517
#define IDS_EDITOR_RECURRENCE                    2401
#define IDS_EDITOR_REMINDER                      2402
#define IDS_EDITOR_SHOW_TIME_AS                  2404
#define IDS_EDITOR_ATTENDEES                     2406
#define IDS_EDITOR_TASK_EDITOR_EDIT_TITLE        2410
#define IDS_EDITOR_APPOINTMENT_EDITOR_EDIT_TITLE 2411
#define IDS_EDITOR_NO_RECURRENCE                 6000
#define IDS_EDITOR_EVERY                         6001
#define IDS_EDITOR_MONTHLY_ON_DAY                6002
#define IDS_EDITOR_YEARLY_ON                     6003
#define IDS_EDITOR_EVERY_N_MONTHS                6004
#define IDS_EDITOR_CUSTOM                        6005
#define IDS_EDITOR_EVERY_N_WEEKS                 10021
#define IDS_EDITOR_FIRST_WEEKDAY                 10022
