#pragma once

#include <DeviceGuard.h>

#include <utility>

// No exception may cross into the system: a window or dialog procedure, a
// subclass procedure or a thread entry that lets one out ends the program.
// Each such boundary runs its work through GuardedCall, which logs what was
// stopped and answers as the system would have without the work; the
// guards are the device's, with the program's log.

// Writes the catch-block entry for the exception being handled, naming the
// boundary that stopped it. Never throws.
void LogStoppedException(const wchar_t* where) noexcept;

// The result of body(); when it throws, the exception is logged under where and
// fallback() answers instead.
template <class Body, class Fallback>
auto GuardedCall(const wchar_t* where, Body&& body, Fallback&& fallback) -> decltype(body())
{
    return GuardedBy<LogStoppedException>(where, std::forward<Body>(body),
                                          std::forward<Fallback>(fallback));
}

// The boundaries, each given where it is installed and the name it logs:
// GuardedWindowProc<NumPadProc, L"NumPadProc">. A window procedure's failures
// get the default procedure's answer, a dialog procedure's leave the message
// to the dialog manager, a subclass procedure's get the control's own answer,
// and a thread entry's end the thread with exit code 0.
template <WNDPROC Proc, BoundaryName Name>
inline constexpr WNDPROC GuardedWindowProc = GuardedWindowProcBy<LogStoppedException, Proc, Name>;
template <DLGPROC Proc, BoundaryName Name>
inline constexpr DLGPROC GuardedDialogProc = GuardedDialogProcBy<LogStoppedException, Proc, Name>;
template <SUBCLASSPROC Proc, BoundaryName Name>
inline constexpr SUBCLASSPROC GuardedSubclassProc =
    GuardedSubclassProcBy<LogStoppedException, Proc, Name>;
template <LPTHREAD_START_ROUTINE Entry, BoundaryName Name>
inline constexpr LPTHREAD_START_ROUTINE GuardedThreadEntry =
    GuardedThreadEntryBy<LogStoppedException, Entry, Name>;
