#pragma once

#include <windows.h>

// The command ids of the views' soft keys and menus, and the string ids of
// their texts. The global command handler serves the first ones for every view.
enum ViewCommand : UINT {
    kViewCmdExit = 10000,
    kViewCmdOptions = 10003,
    kViewCmdNextView = 11001,
    kViewCmdToday = 11006,
    kViewCmdGoToDate = 11007,
    kViewCmdViewList = 11100,
    // The right soft key of a view until it is pressed: the view then builds
    // its full menu and opens it.
    kViewCmdMenu = 14048,
};

enum ViewString : UINT {
    kViewStrOptions = 429,
    kViewStrMenu = 462,
    kViewStrExit = 479,
    kViewStrFilterMenu = 485,
    kViewStrFilterMenuActive = 538,
    kViewStrViews = 1500,
};
