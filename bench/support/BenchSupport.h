#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

// What every benchmark program needs around its timings: a clock, the
// large generated device to run on, and one way of printing a figure next
// to its aim.
namespace bench {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start);
double Median(std::vector<double> values);

// The process's committed private memory, by walking the address space:
// Wine leaves the process counters at zero.
SIZE_T PrivateBytes();

// One figure: what was timed, its value and unit, and the aim with "ok" or
// "MISSED" when there is one.
void Row(const char* what, double value, const char* unit, const char* aim = "", bool met = true);

// The folder of the running benchmark, where the build put every program.
std::wstring ExeFolder();

// The size of the device's store file in bytes; -1 when there is none.
double StoreFileBytes(const std::wstring& device);

// Dispatches the thread's messages until the window gets the message (true)
// or a minute has passed (false): a cache's loader answers by posting.
bool WaitForMessage(HWND window, UINT message);

// Runs the benchmark on the device folder of "--device <folder>", or on a
// large device generated for the run (and removed after it). Returns the
// benchmark's result, 2 when no device could be made.
int RunOnDevice(int argc, wchar_t** argv, const char* programName,
                int (*benchmark)(const std::wstring& device));

} // namespace bench
