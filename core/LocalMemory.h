#pragma once

#include <windows.h>

#include "core/UniqueHandle.h"

struct LocalFreeCall {
    void operator()(HLOCAL block) const { LocalFree(block); }
};

// A block from the local heap (LocalAlloc), freed with its holder. The
// platform's calls that hand out such blocks take it through Out().
class LocalMemory : public UniqueHandle<HLOCAL, LocalFreeCall> {
public:
    using UniqueHandle::UniqueHandle;
    LocalMemory() = default;
    LocalMemory(UINT flags, SIZE_T bytes) : UniqueHandle(LocalAlloc(flags, bytes)) {}

    template <class T> T* As() const { return static_cast<T*>(Get()); }
};
