#pragma once

#include <windows.h>

#include <pimstore.h>

class AppointmentItem;
class PimConnection;

struct DayRange {
    int firstDay;
    int lastDay;
};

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
constexpr int kRingSize = 32;
constexpr int kRequestSlots = 8;

// The appointments (one entry per occurrence) of the day ranges loaded so
// far, with the ring of those ranges.
class LoadedAppointments {
public:
    LoadedAppointments();
    ~LoadedAppointments();
    LoadedAppointments(const LoadedAppointments&) = delete;
    LoadedAppointments& operator=(const LoadedAppointments&) = delete;

    bool IsDateLoaded(double date) const;
    bool IsRangeLoaded(double first, double last, bool* any);
    bool IsAnyDayLoaded(double first, double last) const;
    bool TrimRange(double first, double last, double* outFirst, double* outLast);
    void AddRange(double first, double last);
    int GetSpan(int* firstDay, int* lastDay) const;
    bool GetWindow(double* first, double* last) const;
    void SetWindow(double first, double last);
    AppointmentItem* FindByOid(CEOID oid);
    // A live entry of the series with exactly this start (the same occurrence).
    AppointmentItem* FindOccurrenceByStart(CEOID oid, double start);
    void Append(AppointmentItem* item);
    // Adds one occurrence of a series unless a live entry with its oid and
    // start is there already; with replace, that entry is marked deleted and
    // the new one kept. Find and add happen under one lock, because the loader
    // thread and the notifications on the UI thread add occurrences at once.
    bool AppendOccurrence(AppointmentItem* item, bool replace);
    int MarkDeleted(CEOID oid);
    bool LoadFromPoom(IAppointment* appointment, const CEPROPID* tags, int count,
                      bool alwaysNew);
    void Clear();

    AppointmentItem* GetHead() const { return m_head; }
    int Count() const;
    int CountLive() const;
    int GetRingIndex() const { return m_ringIndex; }
    DayRange GetRingEntry(int index) const { return m_ring[index]; }

private:
    AppointmentItem* m_head = nullptr;
    AppointmentItem* m_tail = nullptr;
    mutable CRITICAL_SECTION m_lock;
    DayRange m_ring[kRingSize] = {};
    int m_ringIndex = 0;
    double m_windowFirst = 0;
    double m_windowLast = 0;
};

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

// The appointments of the day ranges asked for, filled by the loader thread.
class AppointmentCache {
public:
    AppointmentCache();
    ~AppointmentCache();
    AppointmentCache(const AppointmentCache&) = delete;
    AppointmentCache& operator=(const AppointmentCache&) = delete;

    void SetLoadFlags(DWORD flags);
    DWORD GetLoadFlags() const { return m_loadFlags; }
    IPOutlookItemCollection* GetCalendarItems();
    void SetWindow(double first, double last) { m_store.SetWindow(first, last); }
    LoadedAppointments* GetLoadedAppointments() { return &m_store; }
    RangeRequestQueue* GetRequestQueue() { return &m_queue; }
    AppointmentItem* FindOccurrence(CEOID oid, double date, bool secondMatch);
    void SetConnection(PimConnection* connection) { m_connection = connection; }
    PimConnection* GetConnection() const { return m_connection; }

    // Shared with the loader.
    const CEPROPID* PropTags(int* count, bool rebuild);
    volatile LONG continueFlag = 0;
    HWND targetWindow = nullptr;
    UINT targetMessage = 0;

private:
    DWORD m_loadFlags = 1;
    int m_rebuildTags = 1;
    PimConnection* m_connection = nullptr;
    CEPROPID* m_tags = nullptr;
    int m_tagCount = 0;
    CRITICAL_SECTION m_tagLock;
    LoadedAppointments m_store;
    IPOutlookItemCollection* m_calendar = nullptr;
    RangeRequestQueue m_queue;
};

const CEPROPID* GetAppointmentPropTags(AppointmentCache* cache, int* count, bool rebuild);
int RequestAppointmentRange(AppointmentCache* cache, double first, double last, HWND window,
                            UINT message, int priority);
void OnAppointmentNotification(AppointmentCache* cache, CEOID oid, UINT message);
void StartAppointmentLoader(AppointmentCache* cache);
// Ends the loader thread serving the cache and waits for it.
void StopAppointmentLoader(AppointmentCache* cache);
DWORD WINAPI AppointmentLoaderThread(void* parameter);
// The OEM text the loader reads to choose the restriction's date form; the
// device's own by default.
void SetLoaderOemText(const wchar_t* text);
