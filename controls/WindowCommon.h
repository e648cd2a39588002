#pragma once

#include <windows.h>
#include <aygshell.h>

// What the window and dialog base classes both do with their soft-key bar
// and the control-colour messages.

// Makes the bar held in *bar the one the record describes, in place where
// the shell can, else by destroying it and creating another held there.
// Returns the bar, null when none was created.
HWND ReplaceMenuBar(HWND* bar, SHMENUBARINFO* info);

// The same for a bar of the parent built from a menu resource (or, with
// SHCMBF_HMENU, a menu handle). On a touch screen the input panel's button
// is hidden unless keepSipButton asks for it; a null resource module is the
// program's.
HWND ReplaceMenuBar(HWND* bar, HWND parent, HINSTANCE resources, UINT_PTR menu, BOOL keepSipButton,
                    DWORD flags);

// The kind of a control-colour message, 0 (WM_CTLCOLORMSGBOX) to 6
// (WM_CTLCOLORSTATIC); -1 for any other message.
inline int CtlColorKind(UINT message)
{
    if (message < WM_CTLCOLORMSGBOX || message > WM_CTLCOLORSTATIC)
        return -1;
    return static_cast<int>(message - WM_CTLCOLORMSGBOX);
}
