/*
 * Reports an unhandled exception on stderr and ends the process with the exception's code.
 * ReportCrashesAndEnd installs the process-wide filter; when it is called, the filter prints the
 * code and thread, then walks the stack from the saved registers, one printed line a frame.
 */
#include "tests/support/CrashReport.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace tarvel::test {
namespace {

// Bounds the walk, so a damaged stack cannot keep it going forever.
constexpr int kMostFrames = 32;

// One frame as its module and the offset into it: `addr2line -e <module>`
// reads the offset added to the module's image base (0x140000000 for ours).
void PrintFrame(const char* label, DWORD64 address)
{
    HMODULE module = nullptr;
    wchar_t path[MAX_PATH] = L"?";
    // The reference count stays unchanged, so no FreeLibrary is owed. For an address in no module
    // the handle stays null and the whole address is printed, as in "?+0x1234".
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(address), &module))
        GetModuleFileNameW(module, path, MAX_PATH);
    const wchar_t* name = std::wcsrchr(path, L'\\');
    const auto offset =
        static_cast<unsigned long long>(address - reinterpret_cast<DWORD64>(module));
    std::fprintf(stderr, "  %s %ls+0x%llx\n", label, name ? name + 1 : path, offset);
}

// The context is taken by value because each unwinding step overwrites it with the caller's
// registers; the exception's own record stays intact.
void PrintBacktrace(CONTEXT context)
{
#if defined(__x86_64__) || defined(_M_X64)
    for (int frame = 0; frame < kMostFrames && context.Rip != 0; ++frame) {
        PrintFrame(frame == 0 ? "at" : "from", context.Rip);
        DWORD64 base = 0;
        RUNTIME_FUNCTION* entry = RtlLookupFunctionEntry(context.Rip, &base, nullptr);
        if (entry == nullptr) {
            // A leaf function: its return address is on top of the stack.
            context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
            context.Rsp += sizeof(DWORD64);
            continue;
        }
        void* handlerData = nullptr;
        DWORD64 establisher = 0;
        RtlVirtualUnwind(UNW_FLAG_NHANDLER, base, context.Rip, entry, &context, &handlerData,
                         &establisher, nullptr);
    }
#else
    (void)context;
#endif
}

LONG WINAPI ReportAndEnd(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD& record = *info->ExceptionRecord;
    std::fprintf(stderr, "Unhandled exception 0x%08lx on thread %lu; the test program ends.\n",
                 record.ExceptionCode, GetCurrentThreadId());
    PrintBacktrace(*info->ContextRecord);
    // TerminateProcess runs no C runtime cleanup, so output still buffered would be lost.
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), record.ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

void ReportCrashesAndEnd()
{
    SetUnhandledExceptionFilter(ReportAndEnd);
}

} // namespace tarvel::test
