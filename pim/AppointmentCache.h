#pragma once

#include <windows.h>

#include <pimstore.h>

#include "pim/LoadedAppointments.h"
#include "pim/PimCom.h"
#include "pim/RangeRequestQueue.h"

class AppointmentItem;
class PimConnection;

// The properties one load reads: the fixed ones, then those the load flags
// ask for. A copy, so that a rebuild on another thread never changes the list
// a reader holds.
struct AppointmentPropTags {
    static constexpr int kMaxTags = 13;
    CEPROPID tags[kMaxTags] = {};
    int count = 0;
};

// The fields the program's connection loads for its views: subject,
// location, categories, meeting status and sensitivity, beside the times
// and flags every load reads.
constexpr DWORD kProgramAppointmentLoadFlags = 0xD3;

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
    AppointmentPropTags PropTags(bool rebuild);
    volatile LONG continueFlag = 0;

private:
    DWORD m_loadFlags = 1;
    int m_rebuildTags = 1;
    PimConnection* m_connection = nullptr;
    AppointmentPropTags m_tags;
    CRITICAL_SECTION m_tagLock;
    LoadedAppointments m_store;
    ComPtr<IPOutlookItemCollection> m_calendar;
    RangeRequestQueue m_queue;
};

AppointmentPropTags GetAppointmentPropTags(AppointmentCache* cache, bool rebuild);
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
