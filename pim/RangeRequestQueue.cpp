/*
 * Holds day-range load requests in eight slots, with one critical section around the slot
 * operations. Add queues a range or joins a request already under way; TakeNext copies out the
 * next pending one, Update records its progress, and Finish stores the end state and returns the
 * requesters to notify. Callers work on copies and refer back by id, since a slot may be reused in
 * the meantime.
 */
#include "pim/RangeRequestQueue.h"

#include "core/CriticalSectionLock.h"

RangeRequestQueue::RangeRequestQueue()
{
    InitializeCriticalSection(&m_lock);
}

RangeRequestQueue::~RangeRequestQueue()
{
    DeleteCriticalSection(&m_lock);
}

namespace {

void JoinTarget(RangeRequest& request, LoadTarget target)
{
    if (!target.window)
        return;
    // The same window and message pair is kept once, so a requester that asks twice is told once.
    for (int i = 0; i < request.targetCount; ++i)
        if (request.targets[i].window == target.window &&
            request.targets[i].message == target.message)
            return;
    // Full: the latest requester takes the last place, as the one most
    // likely still waiting.
    const int at =
        request.targetCount < kRequestTargets ? request.targetCount++ : kRequestTargets - 1;
    request.targets[at] = target;
}

} // namespace

int RangeRequestQueue::Add(int firstDay, int lastDay, int priority, LoadTarget target)
{
    CriticalSectionLock hold(&m_lock);
    int slot = -1;
    for (int i = 0; i < kRequestSlots; ++i) {
        if (m_slots[i].firstDay == firstDay && m_slots[i].lastDay == lastDay) {
            if (m_slots[i].state == kRequestPending || m_slots[i].state == kRequestRunning) {
                JoinTarget(m_slots[i], target);
                return m_slots[i].id;
            }
            // A finished request for the same days is replaced in place, under a new id, so a
            // range does not occupy two slots.
            slot = i;
            break;
        }
    }
    if (slot < 0)
        slot = NextSlot();
    RangeRequest& r = m_slots[slot];
    // Clears the old targets and their count, so that JoinTarget starts from place 0 and earlier
    // requesters are not told again.
    r = RangeRequest{};
    r.id = m_nextId++;
    r.state = kRequestPending;
    r.priority = priority;
    r.firstDay = firstDay;
    r.lastDay = lastDay;
    JoinTarget(r, target);
    return r.id;
}

bool RangeRequestQueue::TakeNext(RangeRequest* out)
{
    // Copies the request without changing its state: the slot stays pending until the caller
    // passes Update a running state.
    CriticalSectionLock hold(&m_lock);
    int chosen = -1;
    // Priority 0 goes first, then 1, then 2; within one priority the lowest slot wins, whatever
    // its age.
    for (int priority = 0; priority <= 2 && chosen < 0; ++priority)
        for (int i = 0; i < kRequestSlots && chosen < 0; ++i)
            if (m_slots[i].state == kRequestPending && m_slots[i].priority == priority)
                chosen = i;
    // Pending requests with a priority outside 0 to 2 come after the others, in slot order.
    for (int i = 0; i < kRequestSlots && chosen < 0; ++i)
        if (m_slots[i].state == kRequestPending)
            chosen = i;
    if (chosen >= 0)
        *out = m_slots[chosen];
    return chosen >= 0;
}

bool RangeRequestQueue::Update(const RangeRequest& request)
{
    CriticalSectionLock hold(&m_lock);
    bool found = false;
    for (RangeRequest& slot : m_slots) {
        if (slot.id == request.id) {
            slot.state = request.state;
            slot.priority = request.priority;
            slot.firstDay = request.firstDay;
            slot.lastDay = request.lastDay;
            found = true;
            break;
        }
    }
    return found;
}

bool RangeRequestQueue::Finish(int id, int state, RangeRequest* out)
{
    CriticalSectionLock hold(&m_lock);
    for (RangeRequest& slot : m_slots) {
        if (slot.id == id) {
            slot.state = state;
            *out = slot;
            return true;
        }
    }
    return false;
}

int RangeRequestQueue::CancelOutside(int firstDay, int lastDay)
{
    CriticalSectionLock hold(&m_lock);
    int dropped = 0;
    for (RangeRequest& slot : m_slots) {
        // Both ends count as inside: for days 10 to 20, a request for 5 to 10 stays and one for 5
        // to 9 is dropped. Running requests are left to end through Finish.
        if (slot.state == kRequestPending && (slot.firstDay > lastDay || slot.lastDay < firstDay)) {
            slot = RangeRequest{};
            ++dropped;
        }
    }
    return dropped;
}

int RangeRequestQueue::NextSlot()
{
    // Add calls this with the lock already held, which works because a thread may enter its own
    // critical section again.
    CriticalSectionLock hold(&m_lock);
    int slot = m_nextSlot;
    // Slot 7 is followed by slot 0.
    m_nextSlot = (m_nextSlot + 1) % kRequestSlots;
    m_slots[slot] = RangeRequest{};
    return slot;
}

void RangeRequestQueue::ClearSlot(int slot)
{
    if (slot < 0 || slot >= kRequestSlots)
        return;
    CriticalSectionLock hold(&m_lock);
    m_slots[slot] = RangeRequest{};
}

RangeRequest RangeRequestQueue::GetSlot(int slot)
{
    CriticalSectionLock hold(&m_lock);
    return slot >= 0 && slot < kRequestSlots ? m_slots[slot] : RangeRequest{};
}
