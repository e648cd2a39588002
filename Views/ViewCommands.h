#pragma once

#include <windows.h>

// The command ids of the views' menus, soft keys and context menus. The
// global commands (today, go to date, new items, options) are the
// application's own.

// Item commands.
constexpr UINT kCmdDeleteItem = 14010;
constexpr UINT kCmdEditCopy = 14015;
constexpr UINT kCmdItemCategories = 14016;
constexpr UINT kCmdCompleteTask = 14040;
constexpr UINT kCmdHighImportance = 14041;
constexpr UINT kCmdNormalImportance = 14042;
constexpr UINT kCmdLowImportance = 14043;
constexpr UINT kCmdEditTaskCopy = 14044;
constexpr UINT kCmdNoItemPlaceholder = 14047;
constexpr UINT kCmdBeamItem = 14060;
constexpr UINT kCmdTaskFromAppointment = 11300;
constexpr UINT kCmdAppointmentFromTask = 11301;

// Filter commands of the view sub-menu.
constexpr UINT kCmdShowAllCategories = 14024;
constexpr UINT kCmdChooseCategories = 14025;
constexpr UINT kCmdNoCategories = 14026;
constexpr UINT kCmdShowTasks = 14027;
constexpr UINT kCmdTimeWindows = 14028;

// The quick filter commands: item i names category i of the collected list.
constexpr UINT kQuickFilterFirstId = 11200;
constexpr int kMaxQuickFilters = 10;

// Where each kind's add-in commands start.
constexpr UINT kAddInAppointmentBase = 20000;
constexpr UINT kAddInTaskBase = 25000;
constexpr UINT kAddInContactBase = 30000;
