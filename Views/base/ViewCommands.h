#pragma once

#include <windows.h>

#include "core/AppCommandIds.h"

// The command ids of the views' soft keys and menus, and the string ids of
// their texts. The global command handler serves the first ones for every
// view, so they take its numbers.
enum ViewCommand : UINT {
    kViewCmdExit = kCmdExitMenu,
    kViewCmdOptions = kCmdOptions,
    kViewCmdNextView = kCmdNextView,
    kViewCmdToday = kCmdToday,
    kViewCmdGoToDate = kCmdGoToDate,
    kViewCmdViewList = kCmdViewList,
    kViewCmdNewTask = kCmdNewTask,
    kViewCmdNewAppointment = kCmdNewAppointment,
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

// Item commands.
constexpr UINT kViewCmdDeleteItem = 14010;
constexpr UINT kViewCmdEditCopy = 14015;
constexpr UINT kViewCmdItemCategories = 14016;
constexpr UINT kViewCmdCompleteTask = 14040;
constexpr UINT kViewCmdHighImportance = 14041;
constexpr UINT kViewCmdNormalImportance = 14042;
constexpr UINT kViewCmdLowImportance = 14043;
constexpr UINT kViewCmdEditTaskCopy = 14044;
constexpr UINT kViewCmdNoItemPlaceholder = 14047;
constexpr UINT kViewCmdBeamItem = 14060;
constexpr UINT kViewCmdTaskFromAppointment = 11300;
constexpr UINT kViewCmdAppointmentFromTask = 11301;

// Filter commands of the view sub-menu.
constexpr UINT kViewCmdShowAllCategories = 14024;
constexpr UINT kViewCmdChooseCategories = 14025;
constexpr UINT kViewCmdNoCategories = 14026;
constexpr UINT kViewCmdShowTasks = 14027;
constexpr UINT kViewCmdTimeWindows = 14028;

// The quick filter commands: item i names category i of the collected list.
constexpr UINT kQuickFilterFirstId = 11200;
constexpr int kMaxQuickFilters = 10;

// Where each kind's add-in commands start.
constexpr UINT kAddInAppointmentBase = 20000;
constexpr UINT kAddInTaskBase = 25000;
constexpr UINT kAddInContactBase = 30000;
