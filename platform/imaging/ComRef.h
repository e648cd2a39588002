/*
 * Holds a COM interface pointer and calls Release on it when the holder is reset, refilled or
 * destroyed. It never calls AddRef, so a pointer stored through Put must bring its own reference.
 */
#pragma once

#include <unknwn.h>

// Owns one reference to a COM object.
template <typename T> class ComRef {
public:
    ComRef() = default;
    ~ComRef() { Reset(); }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ComRef(ComRef&& other) noexcept : m_ptr(other.m_ptr) { other.m_ptr = nullptr; }
    ComRef& operator=(ComRef&& other) noexcept
    {
        // Without this test, a self-move would release the object and lose it.
        if (this != &other) {
            Reset();
            m_ptr = other.m_ptr;
            other.m_ptr = nullptr;
        }
        return *this;
    }

    T* Get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    // For out parameters: releases what is held and hands out the slot.
    T** Put()
    {
        Reset();
        return &m_ptr;
    }
    // The caller takes over the reference and must release it.
    T* Detach()
    {
        T* ptr = m_ptr;
        m_ptr = nullptr;
        return ptr;
    }
    void Reset()
    {
        if (m_ptr) {
            m_ptr->Release();
            m_ptr = nullptr;
        }
    }

private:
    T* m_ptr = nullptr;
};
