#pragma once

#include <windows.h>

#include "Views/base/ViewCommands.h"

class CommaList;

// The parts of the views' menus that are the same in every view: the item
// entries of an appointment's, a task's or a contact's context menu, and the
// quick category filter items. The view creates the menu, fills it here,
// shows it and handles the chosen command itself.

// Which folders' categories the quick filter offers.
enum CategoryFilterFolders : int {
    kFilterFolderContacts = 1,
    kFilterFolderTasks = 2,
    kFilterFolderCalendar = 4,
};

// Reads the categories a store folder records; false when it cannot.
using FolderCategoryReader = bool (*)(int folder, CommaList* categories);

// Fills the list with the categories in use in the folders asked for,
// without case duplicates and sorted; the number of names. The two-argument
// form reads the program's connection.
int CollectCategoryFilterNames(int folders, CommaList* list);
int CollectCategoryFilterNames(int folders, CommaList* list, FolderCategoryReader read);

// Replaces the menu's quick filter items by the first names of the list
// (refilled here), at most the maximum and never more than ten; the number
// of items appended.
int AppendCategoryFilterItems(HMENU menu, int folders, CommaList* list, int maximum);

// The item entries of the context menus, then the add-ins' entries for the
// item. Each gives the number of entries appended, a missing menu 0.
// importance: 0 low, 1 normal, 2 high.
int AppendAppointmentMenu(HMENU menu, DWORD oid);
int AppendTaskMenu(HMENU menu, DWORD oid, int importance);
int AppendContactMenu(HMENU menu, DWORD oid);

// The title of the item sub-menu of the list views' full menus for the
// selected entry's kind: the kind itself, so that the item's commands read
// as belonging to it; "Item" when no item is selected.
UINT ItemSubMenuStringId(int entryKind);
