#pragma once

#include <windows.h>

// The view identifiers used throughout the program: command line, options,
// shortcut files and the view manager. Ids without a view object are accepted
// wherever ids are parsed; switching to them finds no view.
enum ViewId : int {
    kViewNone = 0,
    kViewAgenda = 1,
    kViewToday = 2,
    kViewWeek = 3,
    kViewHourWeek = 4,
    kViewHourDay = 5,
    kViewMonth = 6,
    kViewYear = 7,
    kViewTasks = 8,
    kViewContacts = 9,
    kViewNotes = 10,
    kViewSearch = 11,
    kViewCalendar = 12,  // stands for the start-up view
};

// The id of a view key, compared ignoring case; 0 for null or an unknown key.
int ViewIdFromKey(const wchar_t* key);
// The key of an id; "" for an unknown id.
const wchar_t* ViewKeyFromId(int id);
// The language module's name or title of the view; "<>" for an id that is no view.
const wchar_t* ViewNameFromId(int id);
const wchar_t* ViewTitleFromId(int id);
