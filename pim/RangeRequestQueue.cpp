#include "pim/RangeRequestQueue.h"

RangeRequestQueue::RangeRequestQueue()
{
    InitializeCriticalSection(&m_lock);
}

RangeRequestQueue::~RangeRequestQueue()
{
    DeleteCriticalSection(&m_lock);
}

int RangeRequestQueue::Add(int firstDay, int lastDay, int priority)
{
    EnterCriticalSection(&m_lock);
    int slot = -1;
    for (int i = 0; i < kRequestSlots; ++i) {
        if (m_slots[i].firstDay == firstDay && m_slots[i].lastDay == lastDay) {
            if (m_slots[i].state == kRequestPending || m_slots[i].state == kRequestRunning) {
                int id = m_slots[i].id;
                LeaveCriticalSection(&m_lock);
                return id;
            }
            slot = i;
            break;
        }
    }
    if (slot < 0)
        slot = NextSlot();
    RangeRequest& r = m_slots[slot];
    r.id = m_nextId++;
    r.state = kRequestPending;
    r.priority = priority;
    r.firstDay = firstDay;
    r.lastDay = lastDay;
    int id = r.id;
    LeaveCriticalSection(&m_lock);
    return id;
}

bool RangeRequestQueue::TakeNext(RangeRequest* out)
{
    EnterCriticalSection(&m_lock);
    int chosen = -1;
    for (int priority = 0; priority <= 2 && chosen < 0; ++priority)
        for (int i = 0; i < kRequestSlots && chosen < 0; ++i)
            if (m_slots[i].state == kRequestPending && m_slots[i].priority == priority)
                chosen = i;
    for (int i = 0; i < kRequestSlots && chosen < 0; ++i)
        if (m_slots[i].state == kRequestPending)
            chosen = i;
    if (chosen >= 0)
        *out = m_slots[chosen];
    LeaveCriticalSection(&m_lock);
    return chosen >= 0;
}

bool RangeRequestQueue::Update(const RangeRequest& request)
{
    EnterCriticalSection(&m_lock);
    bool found = false;
    for (RangeRequest& slot : m_slots) {
        if (slot.id == request.id) {
            slot = request;
            found = true;
            break;
        }
    }
    LeaveCriticalSection(&m_lock);
    return found;
}

int RangeRequestQueue::CancelOutside(int firstDay, int lastDay)
{
    EnterCriticalSection(&m_lock);
    int dropped = 0;
    for (RangeRequest& slot : m_slots) {
        if (slot.state == kRequestPending && (slot.firstDay > lastDay || slot.lastDay < firstDay)) {
            slot = RangeRequest{};
            ++dropped;
        }
    }
    LeaveCriticalSection(&m_lock);
    return dropped;
}

int RangeRequestQueue::NextSlot()
{
    EnterCriticalSection(&m_lock);
    int slot = m_nextSlot;
    m_nextSlot = (m_nextSlot + 1) % kRequestSlots;
    m_slots[slot] = RangeRequest{};
    LeaveCriticalSection(&m_lock);
    return slot;
}

void RangeRequestQueue::ClearSlot(int slot)
{
    if (slot < 0 || slot >= kRequestSlots)
        return;
    EnterCriticalSection(&m_lock);
    m_slots[slot] = RangeRequest{};
    LeaveCriticalSection(&m_lock);
}

RangeRequest RangeRequestQueue::GetSlot(int slot)
{
    EnterCriticalSection(&m_lock);
    RangeRequest r = slot >= 0 && slot < kRequestSlots ? m_slots[slot] : RangeRequest{};
    LeaveCriticalSection(&m_lock);
    return r;
}
