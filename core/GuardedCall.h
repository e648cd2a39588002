#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <source_location>
#include <utility>

// No exception may cross into the system: a window or dialog procedure, a
// subclass procedure or a thread entry that lets one out ends the program.
// Each such boundary runs its work through GuardedCall, which logs what was
// stopped and answers as the system would have without the work.

// Writes the catch-block entry for the exception being handled as every catch
// of the program writes it, "%s\tFile:%s Line %d": the exception's own text
// ("Exception thrown." when it has none), the boundary that stopped it and the
// line of the guarded call. Never throws.
void LogStoppedException(const wchar_t* where, int line) noexcept;

// The result of body(); when it throws, the exception is logged under where and
// the caller's line, and fallback() answers instead.
template <class Body, class Fallback>
auto GuardedCall(const wchar_t* where, Body&& body, Fallback&& fallback,
                 std::source_location site = std::source_location::current()) -> decltype(body())
{
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        LogStoppedException(where, static_cast<int>(site.line()));
        return std::forward<Fallback>(fallback)();
    }
}

// The name a boundary logs, given where it is installed:
// GuardedWindowProc<NumPadProc, L"NumPadProc">. The procedures below log the
// line of their own guarded call: the name tells them apart.
template <std::size_t N> struct GuardName {
    constexpr GuardName(const wchar_t (&name)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = name[i];
    }
    wchar_t text[N] = {};
};

// A window procedure whose failures get the default procedure's answer.
template <WNDPROC Proc, GuardName Name>
LRESULT CALLBACK GuardedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedCall(
        Name.text, [&] { return Proc(window, message, wParam, lParam); },
        [&] { return DefWindowProcW(window, message, wParam, lParam); });
}

// A dialog procedure whose failures leave the message to the dialog manager.
template <DLGPROC Proc, GuardName Name>
INT_PTR CALLBACK GuardedDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedCall(
        Name.text, [&] { return Proc(dialog, message, wParam, lParam); },
        [] { return static_cast<INT_PTR>(FALSE); });
}

// A subclass procedure (SetWindowSubclass) whose failures get the control's
// own answer.
template <SUBCLASSPROC Proc, GuardName Name>
LRESULT CALLBACK GuardedSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR data)
{
    return GuardedCall(
        Name.text, [&] { return Proc(window, message, wParam, lParam, id, data); },
        [&] { return DefSubclassProc(window, message, wParam, lParam); });
}

// A thread entry that ends with exit code 0 when its work fails.
template <LPTHREAD_START_ROUTINE Entry, GuardName Name>
DWORD WINAPI GuardedThreadEntry(void* parameter)
{
    return GuardedCall(
        Name.text, [&] { return Entry(parameter); }, [] { return static_cast<DWORD>(0); });
}
