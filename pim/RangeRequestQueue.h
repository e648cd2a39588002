#pragma once

#include <windows.h>

struct RangeRequest {
    int id;
    int state; // 0 free, 1 pending, 2 running, 3 done
    int priority;
    int firstDay;
    int lastDay;
};

constexpr int kRequestFree = 0;
constexpr int kRequestPending = 1;
constexpr int kRequestRunning = 2;
constexpr int kRequestDone = 3;
constexpr int kRequestSlots = 8;

// The day ranges asked of the appointment loader, in a fixed ring of slots.
class RangeRequestQueue {
public:
    RangeRequestQueue();
    ~RangeRequestQueue();
    RangeRequestQueue(const RangeRequestQueue&) = delete;
    RangeRequestQueue& operator=(const RangeRequestQueue&) = delete;

    int Add(int firstDay, int lastDay, int priority);
    bool TakeNext(RangeRequest* out);
    bool Update(const RangeRequest& request);
    int CancelOutside(int firstDay, int lastDay);
    int NextSlot();
    void ClearSlot(int slot);
    RangeRequest GetSlot(int slot);

private:
    CRITICAL_SECTION m_lock;
    int m_nextSlot = 0;
    int m_nextId = 1;
    RangeRequest m_slots[kRequestSlots] = {};
};
