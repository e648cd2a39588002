#pragma once

// One owner for a handle that a call gives back (Free is a function object
// that gives it back): the holders of GDI objects, heap blocks and registry
// keys are this with their own call.
template <class Handle, class Free> class UniqueHandle {
public:
    explicit UniqueHandle(Handle handle = nullptr) : m_handle(handle) {}
    ~UniqueHandle() { Reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    Handle Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }
    // Hands the handle over to the caller, who gives it back from then on.
    Handle Release()
    {
        Handle handle = m_handle;
        m_handle = nullptr;
        return handle;
    }
    void Reset(Handle handle = nullptr)
    {
        if (m_handle && m_handle != handle)
            Free()(m_handle);
        m_handle = handle;
    }
    // Gives back the handle held and the address a call fills in.
    Handle* Out()
    {
        Reset();
        return &m_handle;
    }

private:
    Handle m_handle;
};
