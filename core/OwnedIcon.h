#pragma once

#include <windows.h>

#include "core/UniqueHandle.h"

struct DestroyIconCall {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};

// An icon loaded or made for one owner, destroyed with its holder. Shared
// icons (LR_SHARED, the system's) are never held by one.
using OwnedIcon = UniqueHandle<HICON, DestroyIconCall>;
