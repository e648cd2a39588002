#pragma once

// String ids of the Contacts view, included by its code and by its string
// table alike, so that each number is written once.

// Strings
#define IDS_CONTACTS_NEW_CONTACT     482
#define IDS_CONTACTS_COPY_CONTACT    484
#define IDS_CONTACTS_ALL_CONTACTS    487
#define IDS_CONTACTS_DELETE_CONTACT  492
#define IDS_CONTACTS_NOTE            751
#define IDS_CONTACTS_NEW_APPOINTMENT 1003
#define IDS_CONTACTS_NEW_TASK        1004
#define IDS_CONTACTS_NEW_MEETING     1005
#define IDS_CONTACTS_TITLE_SEARCHING 1331
#define IDS_CONTACTS_BEAM_CONTACT    4708
#define IDS_CONTACTS_NO_MATCH        10206
#define IDS_CONTACTS_POSTAL_CODE     14021
#define IDS_CONTACTS_CITY            14022
#define IDS_CONTACTS_STATE           14023
#define IDS_CONTACTS_DEPARTMENT      14024
#define IDS_CONTACTS_COMPANY         14025
#define IDS_CONTACTS_JOB_TITLE       14026
#define IDS_CONTACTS_CALL_LOG        19306
