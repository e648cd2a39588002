/*
 * Sends two private messages that make a window procedure throw, and checks that the guard around
 * it answers 0 and reports one line for each. The lines reach g_reported through a sink that is
 * set for the test and put back at its end.
 */
#include "platform/devicefiles/DeviceGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr UINT kThrowStandard = WM_APP + 1;
constexpr UINT kThrowOther = WM_APP + 2;

// The sink is a plain function without a context argument, so the lines gather at namespace scope.
std::vector<std::wstring> g_reported;

void Collect(const wchar_t* line)
{
    g_reported.push_back(line);
}

LRESULT CALLBACK ThrowingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kThrowStandard)
        throw std::runtime_error("no menu");
    // An int has no what() text, so the report for it reads "exception thrown".
    if (message == kThrowOther)
        throw 7;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(DeviceGuard, AThrowingWindowProcedureIsStoppedAndReported)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // The last template argument is the name that follows the tab in the reported lines.
    wc.lpfnWndProc = GuardedWindowProcBy<ReportDeviceFault, ThrowingProc, L"TestBar">;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"Tarvel.DeviceGuardTest";
    ASSERT_NE(0, RegisterClassExW(&wc));
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"bar", 0, 0, 0, 10, 10, HWND_MESSAGE,
                                  nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, window);
    const DeviceFaultSink before = SetDeviceFaultSink(Collect);

    EXPECT_EQ(0, SendMessageW(window, kThrowStandard, 0, 0)) << "the default procedure's answer";
    EXPECT_EQ(0, SendMessageW(window, kThrowOther, 0, 0));
    const std::vector<std::wstring> expected{L"Tarvel device: no menu\tTestBar",
                                             L"Tarvel device: exception thrown\tTestBar"};
    EXPECT_EQ(expected, g_reported);
    // The window goes on answering.
    SetWindowTextW(window, L"still here");
    wchar_t text[32] = L"";
    GetWindowTextW(window, text, 32);
    EXPECT_STREQ(L"still here", text);

    SetDeviceFaultSink(before);
    DestroyWindow(window);
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
}

} // namespace
