#pragma once

#include <windows.h>

#include <pimstore.h>

class PimConnection;

// What the item menus and item dialogs do to an item they know by oid. Each
// command opens its own short-lived connection. Commands that ask the user
// return 0 when done, 1 when the user declined, or the store's failure code.

// The connection whose notification window hears of a recurring task moved
// on to its next occurrence; the application sets it once it has logged on.
void SetItemCommandsAppConnection(PimConnection* connection);

int DeleteItemByOid(CEOID oid, HWND owner, BOOL confirm, double occurrenceDate);
int DeleteAppointmentItem(IAppointment* appointment, HWND owner, BOOL confirm,
                          double occurrenceDate, const wchar_t* recurringQuestion);
int DeleteTaskItem(ITask* task, HWND owner, BOOL confirm, const wchar_t* recurringQuestion);
int DeleteContactItem(IContact* contact, HWND owner, BOOL confirm);

// The result of put_Categories or of the save, or 1 when nothing was tried.
// Null clears them.
HRESULT SetItemCategories(CEOID oid, const wchar_t* categories);
// how: 0 not complete, 1 complete, anything else toggles.
bool SetTaskComplete(CEOID oid, int how);
// 0 low, 1 normal, 2 high.
bool SetTaskImportance(CEOID oid, int importance);
// Beams the item; the store's answer.
HRESULT BeamItemByOid(CEOID oid);

// The box the editors show when the store refuses to save an item.
void ShowPoomError(HRESULT error, HWND owner);
// Its text, at most size - 1 characters.
void FormatPoomError(HRESULT error, wchar_t* out, int size);
