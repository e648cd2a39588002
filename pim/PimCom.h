#pragma once

#include <windows.h>
#include <oleauto.h>

#include "core/Bstr.h"

// Owners of the object model's COM pointers and texts: every interface the
// data layer takes from the store is released by exactly one of these.
template <class T> class ComPtr {
public:
    ComPtr() = default;
    explicit ComPtr(T* p) : m_p(p) {}
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_p = other.m_p;
            other.m_p = nullptr;
        }
        return *this;
    }

    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    T** Out()
    {
        Reset();
        return &m_p;
    }
    void Reset(T* p = nullptr)
    {
        if (m_p)
            m_p->Release();
        m_p = p;
    }
    T* Detach()
    {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }

    // Another interface of the same object; empty when it has none.
    template <class U> ComPtr<U> As(REFIID iid) const
    {
        U* out = nullptr;
        if (m_p)
            m_p->QueryInterface(iid, reinterpret_cast<void**>(&out));
        return ComPtr<U>(out);
    }

private:
    T* m_p = nullptr;
};
