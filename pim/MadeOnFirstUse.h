#pragma once

#include <memory>

// A part that few items have, kept out of line and made on its first
// change; until then it reads as an empty one.
template <typename T>
class MadeOnFirstUse {
public:
    T& Edit()
    {
        if (!m_value)
            m_value = std::make_unique<T>();
        return *m_value;
    }
    const T& Get() const
    {
        static const T none;
        return m_value ? *m_value : none;
    }
    T* IfMade() { return m_value.get(); }

private:
    std::unique_ptr<T> m_value;
};
