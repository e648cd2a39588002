#pragma once

// What the emulated device offers its own tools (the device tool and the
// benchmarks) beyond the platform's interfaces. The program never uses it.

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

// Between these, changes of the device folder's store stay in memory and
// are written to "pim.vol" once, at the end (generating large stores).
// Other processes should not write the store meanwhile.
HRESULT WINAPI PimDevBeginBulk();
HRESULT WINAPI PimDevEndBulk();

// The last reason a store could not be opened or written; the number of
// characters copied (without the terminator).
DWORD WINAPI PimDevLastError(LPWSTR buffer, DWORD chars);

#ifdef __cplusplus
}
#endif
