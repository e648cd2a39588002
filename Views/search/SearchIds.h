#pragma once

// String ids of the Search view, included by its code and by its string
// table alike, so that each number is written once. Its kinds menu takes the
// item counts' names of the About dialog (Dialogs/about/AboutIds.h).

// Strings
#define IDS_SEARCH_ALL_KINDS     14111
#define IDS_SEARCH_CONTAINS      14500
#define IDS_SEARCH_BEGINS_WITH   14501
#define IDS_SEARCH_MATCH         14502
#define IDS_SEARCH_START         14504
#define IDS_SEARCH_FUTURE_ONLY   14505
#define IDS_SEARCH_NOT_SEARCHED  21000
#define IDS_SEARCH_NOTHING_FOUND 21002
