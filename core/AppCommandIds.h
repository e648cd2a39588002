#pragma once

#include <windows.h>

// The commands that mean the same in every view. Each view passes every
// WM_COMMAND here first and handles only what comes back unhandled.
enum AppCommandId : UINT {
    kCmdExit = 1,
    kCmdExitMenu = 10000,
    kCmdAbout = 10001,
    kCmdOptions = 10003,
    kCmdNextView = 11001,
    kCmdToday = 11006,
    kCmdGoToDate = 11007,
    kCmdViewList = 11100,
    kCmdNewTask = 14001,
    kCmdNewAppointment = 14002,
    kCmdFirstAddIn = 20000, // calendar 20000, tasks 25000, contacts 30000
    kCmdLastAddIn = 34999,
};
