#pragma once

// String ids of the Month view, included by its code and by its string
// table alike, so that each number is written once.

// Strings
#define IDS_MONTH_DISPLAY_MENU 13007
#define IDS_MONTH_PREVIEW      13011
#define IDS_MONTH_HINT         19200
