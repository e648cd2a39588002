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
// The least of the values: on a busy machine, the run that waited least.
double Fastest(const std::vector<double>& values);

// The process's committed private memory, by walking the address space:
// Wine leaves the process counters at zero.
SIZE_T PrivateBytes();
// The same of another process, opened with query rights.
SIZE_T PrivateBytesOf(HANDLE process);

// One figure: what was timed, its value and unit, and the aim with "ok" or
// "MISSED" when there is one.
void Row(const char* what, double value, const char* unit, const char* aim = "", bool met = true);

// Runs the command line to its end with its standard output in output;
// false when it cannot be started. exitCode receives its exit code.
bool RunForOutput(const std::wstring& command, std::string& output, DWORD& exitCode);

// The folder of the running benchmark, where the build put every program.
std::wstring ExeFolder();

// Removes the folder and everything in it.
void RemoveTree(const std::wstring& path);

// The folder of "--device <folder>", or null.
const wchar_t* DeviceArgument(int argc, wchar_t** argv);

// The size of the device's store file in bytes; -1 when there is none.
double StoreFileBytes(const std::wstring& device);

// Dispatches the thread's messages until the window gets the message (true)
// or a minute has passed (false): a cache's loader answers by posting.
bool WaitForMessage(HWND window, UINT message);

// A device made by the device tool in a temporary folder of its own, with
// the items of the given sizes ("appointments=N,series=N,…"; empty for the
// tool's large device, "none" for a device with no items), removed with the
// object.
class GeneratedDevice {
public:
    GeneratedDevice() = default;
    ~GeneratedDevice();
    GeneratedDevice(const GeneratedDevice&) = delete;
    GeneratedDevice& operator=(const GeneratedDevice&) = delete;

    // False with a message on stderr when the tool fails.
    bool Generate(const std::wstring& name, const std::wstring& sizes);
    const std::wstring& Folder() const { return m_folder; }

private:
    std::wstring m_folder;
};

// Runs the benchmark on the device folder of "--device <folder>", or on a
// large device generated for the run (and removed after it). Returns the
// benchmark's result, 2 when no device could be made.
int RunOnDevice(int argc, wchar_t** argv, const char* programName,
                int (*benchmark)(const std::wstring& device));

// A device of a run and the column it heads.
struct ScaledDevice {
    std::string column;
    std::wstring folder;
};
// Runs the benchmark once on the device folder of "--device <folder>", or
// on three devices generated for the run at a quarter, once and four times
// the device tool's large device (removed after it). Returns the
// benchmark's result, 2 when no device could be made.
int RunOnScaledDevices(int argc, wchar_t** argv, const char* programName,
                       int (*benchmark)(const std::vector<ScaledDevice>& devices));

} // namespace bench
