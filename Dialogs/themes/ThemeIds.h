#pragma once

// Command, control and string ids of one family of dialogs, included by
// its code and by its string table alike, so that each number is written
// once: the theme actions (applying a theme, the backup theme), which the
// option base and the option pages both use.

// Strings
#define IDS_THEME_APPLY_QUESTION   22007
#define IDS_THEME_BACKUP_NOTICE    22008
#define IDS_THEME_APPLIED          22009
#define IDS_THEME_RESTORE_QUESTION 22010
