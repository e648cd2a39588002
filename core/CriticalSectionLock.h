#pragma once

#include <windows.h>

// Holds a critical section for one scope. The threads of the views, the
// caches and the log each guard their data with one, and an exception or an
// early return must never leave it entered.
class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CRITICAL_SECTION* section) : m_section(section)
    {
        EnterCriticalSection(m_section);
    }
    ~CriticalSectionLock() { LeaveCriticalSection(m_section); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CRITICAL_SECTION* m_section;
};

// Tries a critical section once, without waiting: a painter skips its frame
// when the loader holds the data, and leaves the section only when it got it.
class TryCriticalSectionLock {
public:
    explicit TryCriticalSectionLock(CRITICAL_SECTION* section)
        : m_section(section), m_owns(TryEnterCriticalSection(section) != FALSE)
    {
    }
    ~TryCriticalSectionLock()
    {
        if (m_owns)
            LeaveCriticalSection(m_section);
    }
    TryCriticalSectionLock(const TryCriticalSectionLock&) = delete;
    TryCriticalSectionLock& operator=(const TryCriticalSectionLock&) = delete;

    bool Owns() const { return m_owns; }

private:
    CRITICAL_SECTION* m_section;
    bool m_owns;
};
