#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <utility>

// No exception may leave for the system: a window, dialog or subclass
// procedure or a thread entry that lets one out ends the program it runs in.
// Each such boundary runs its work through a guard, which reports what was
// stopped and answers as the system would have without the work. The device
// reports to its own output; the program above it brings its log.

// Reports the exception being handled, naming the boundary that stopped it.
// Never throws.
using FaultReport = void (*)(const wchar_t* where) noexcept;

// The result of body(); when it throws, the failure is reported under where
// and fallback() answers instead.
template <FaultReport Report, class Body, class Fallback>
auto GuardedBy(const wchar_t* where, Body&& body, Fallback&& fallback) -> decltype(body())
{
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        Report(where);
        return std::forward<Fallback>(fallback)();
    }
}

// The name a boundary reports, given where it is installed:
// GuardedWindowProcBy<ReportDeviceFault, BarProc, L"SoftKeyBar">.
template <std::size_t N> struct BoundaryName {
    constexpr BoundaryName(const wchar_t (&name)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = name[i];
    }
    wchar_t text[N] = {};
};

// A window procedure whose failures get the default procedure's answer.
template <FaultReport Report, WNDPROC Proc, BoundaryName Name>
LRESULT CALLBACK GuardedWindowProcBy(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedBy<Report>(
        Name.text, [&] { return Proc(window, message, wParam, lParam); },
        [&] { return DefWindowProcW(window, message, wParam, lParam); });
}

// A dialog procedure whose failures leave the message to the dialog manager.
template <FaultReport Report, DLGPROC Proc, BoundaryName Name>
INT_PTR CALLBACK GuardedDialogProcBy(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedBy<Report>(
        Name.text, [&] { return Proc(dialog, message, wParam, lParam); },
        [] { return static_cast<INT_PTR>(FALSE); });
}

// A subclass procedure (SetWindowSubclass) whose failures get the window's
// own answer.
template <FaultReport Report, SUBCLASSPROC Proc, BoundaryName Name>
LRESULT CALLBACK GuardedSubclassProcBy(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR data)
{
    return GuardedBy<Report>(
        Name.text, [&] { return Proc(window, message, wParam, lParam, id, data); },
        [&] { return DefSubclassProc(window, message, wParam, lParam); });
}

// A thread entry that ends with exit code 0 when its work fails.
template <FaultReport Report, LPTHREAD_START_ROUTINE Entry, BoundaryName Name>
DWORD WINAPI GuardedThreadEntryBy(void* parameter)
{
    return GuardedBy<Report>(
        Name.text, [&] { return Entry(parameter); }, [] { return static_cast<DWORD>(0); });
}

// --- The device's own boundaries ------------------------------------------------

// The device's boundaries report with ReportDeviceFault: one line, "Tarvel
// device: <what>\t<where>", on the debugger's output and stderr unless a sink
// is set.
using DeviceFaultSink = void (*)(const wchar_t* line);
// Sets the sink (null: the default report); returns the one set before.
DeviceFaultSink SetDeviceFaultSink(DeviceFaultSink sink);
void ReportDeviceFault(const wchar_t* where) noexcept;

// Writes what the exception being handled says of itself into `text` (a
// standard exception's text, else `otherwise`). Never throws.
void DescribeCurrentException(wchar_t* text, int size, const wchar_t* otherwise) noexcept;
