#pragma once

#include <windows.h>

// A window told when a range has loaded, with the message it asked for.
struct LoadTarget {
    HWND window;
    UINT message;
};

constexpr int kRequestTargets = 4;

struct RangeRequest {
    int id;
    int state; // 0 free, 1 pending, 2 running, 3 done
    int priority;
    int firstDay;
    int lastDay;
    // Every requester of the range: one that asks for a range already queued
    // or loading joins it, and is told with the others when it ends.
    LoadTarget targets[kRequestTargets];
    int targetCount;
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

    int Add(int firstDay, int lastDay, int priority, LoadTarget target = {});
    bool TakeNext(RangeRequest* out);
    // Sets the request's state; its requesters stay as they are, since
    // others may have joined since the caller took its copy.
    bool Update(const RangeRequest& request);
    // Sets the final state and hands out the requesters, at once, so that no
    // requester can join a request that has already told its own.
    bool Finish(int id, int state, RangeRequest* out);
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
