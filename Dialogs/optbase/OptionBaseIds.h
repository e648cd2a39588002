#pragma once

// Command, control and string ids of one family of dialogs, included by
// its code and by its string table alike, so that each number is written
// once: the option base: the settings list, the option pages' frame, the value,
// colour, palette, letter index and text dialogs.

// Commands
#define IDM_OPT_ALL_OPTIONS         9600
#define IDM_OPT_RESET_ROW           12000
#define IDM_OPT_RESET_ALL           12001
#define IDM_OPT_INSERT_DATE_TIME    12110
#define IDM_OPT_EDIT_CUT            13000
#define IDM_OPT_EDIT_COPY           13001
#define IDM_OPT_EDIT_PASTE          13002
#define IDM_OPT_EDIT_CLEAR          13003
#define IDM_OPT_EDIT_CUT_SELECTION  13004
#define IDM_OPT_EDIT_CLEAR_ALL      13005
#define IDM_OPT_PALETTE_ABOUT       15100
#define IDM_OPT_PALETTE_BUILT_IN    15101
#define IDM_OPT_PALETTE_FIRST_THEME 15102
#define IDM_OPT_PALETTE_LAST_THEME  15149

// Controls
#define IDC_OPT_PALETTE_BUTTON 1000
#define IDC_OPT_PALETTE_GRID   1001

// Strings
#define IDS_OPT_PASTE                421
#define IDS_OPT_CUT                  422
#define IDS_OPT_COLOR_SETTINGS_TITLE 467
#define IDS_OPT_CLEAR_ALL_CONTEXT    478
#define IDS_OPT_ALL_OPTIONS          1810
#define IDS_OPT_INSERT_CONTACT_MENU  11002
