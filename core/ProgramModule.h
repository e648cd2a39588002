#pragma once

#include <windows.h>

#include "core/LanguageModule.h"

// The executable's module: the handle start-up stored, or the process's own
// before then.
inline HINSTANCE ProgramModule()
{
    HMODULE module = GetExeModuleHandle();
    return module ? module : GetModuleHandleW(nullptr);
}
