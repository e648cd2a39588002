/*
 * Turns the exception being handled into one line of text and hands it to the sink, or to the
 * debugger and stderr when none is set. Reporting must happen inside a catch handler, because the
 * exception is rethrown to learn its type. The sink is one atomic pointer for the whole process,
 * so it can be exchanged while other threads report.
 */
#include "DeviceGuard.h"

#include <atomic>
#include <cstdio>
#include <exception>

namespace {

std::atomic<DeviceFaultSink> g_sink{nullptr};

void ReportLine(const wchar_t* line)
{
    OutputDebugStringW(line);
    OutputDebugStringW(L"\n");
    std::fprintf(stderr, "%ls\n", line);
    std::fflush(stderr);
}

} // namespace

DeviceFaultSink SetDeviceFaultSink(DeviceFaultSink sink)
{
    return g_sink.exchange(sink);
}

void DescribeCurrentException(wchar_t* text, int size, const wchar_t* otherwise) noexcept
{
    // Written first, so that an exception of another type leaves this text standing.
    lstrcpynW(text, otherwise, size);
    try {
        throw;
    } catch (const std::exception& error) {
        if (!MultiByteToWideChar(CP_ACP, 0, error.what(), -1, text, size))
            lstrcpynW(text, otherwise, size);
        text[size - 1] = 0;
    } catch (...) {
    }
}

void ReportDeviceFault(const wchar_t* where) noexcept
{
    wchar_t what[256];
    DescribeCurrentException(what, ARRAYSIZE(what), L"exception thrown");
    wchar_t line[400];
    // _snwprintf writes no terminating null when the text fills the buffer, so the next line sets
    // one.
    _snwprintf(line, ARRAYSIZE(line), L"Tarvel device: %ls\t%ls", what, where ? where : L"");
    line[ARRAYSIZE(line) - 1] = 0;
    const DeviceFaultSink sink = g_sink.load();
    (sink ? sink : ReportLine)(line);
}
