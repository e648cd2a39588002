#pragma once

#include <windows.h>

#include <pimstore.h>

#include <deque>

#include "pim/PimCom.h"

class AppointmentCache;
class CategoryTable;
class CommaList;
class DayItems;
struct DayQuery;
class PimItemCache;

// Folder numbers of the store's default folders.
constexpr int kFolderCalendar = olFolderCalendar;
constexpr int kFolderContacts = olFolderContacts;
constexpr int kFolderTasks = olFolderTasks;
constexpr int kFolderInfrared = olFolderInfrared;

// The store's "buffer too small" answer to a size query.
constexpr HRESULT kInsufficientBuffer = HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);

// One queued item change.
struct PimNotification {
    UINT message;
    CEOID oid;
    int folder;
};

bool IsPimItemMessage(UINT message);
bool IsPimCreateMessage(UINT message);
bool IsPimDeleteMessage(UINT message);
bool IsPimChangeMessage(UINT message);

// The program's logged-on connection to the store's object model. The
// application holds one for its whole life (with the hidden window that
// receives the item messages); everything else that opens or saves an item
// makes a short-lived one on its stack.
class PimConnection {
public:
    // The contact and task caches are made by the code that knows them; the
    // connection only owns them.
    using CacheFactory = PimItemCache* (*)(PimConnection* owner);
    // Hands one category name of a new item to the category table.
    using CategoryLearner = void (*)(CategoryTable* table, const wchar_t* name);

    PimConnection();
    ~PimConnection();
    PimConnection(const PimConnection&) = delete;
    PimConnection& operator=(const PimConnection&) = delete;

    // A connection logged on with the owner window and no notification window.
    static PimConnection ConstructAndLogon(HWND owner) { return PimConnection(owner); }

    bool Logon(HWND window, bool withNotificationWindow, HINSTANCE instance, int childId,
               const wchar_t* titlePrefix);
    void Logoff();
    bool EnsureLoggedOn(bool logOnIfNeeded = true);
    bool IsLoggedOn() const { return m_loggedOn; }
    // Why the store could not be reached: the last failed logon's code (a
    // damaged store's, say), or E_FAIL when no reason is known.
    HRESULT GetLogonError() const { return FAILED(m_logonError) ? m_logonError : E_FAIL; }
    IPOutlookApp2* GetApplication() const { return m_app.Get(); }
    HWND GetNotificationWindow() const { return m_notifyWindow; }
    const SYSTEMTIME& GetLogonTime() const { return m_logonTime; }

    static void SetCacheFactories(CacheFactory taskCache, CacheFactory contactCache);
    static void SetCategoryLearner(CategoryLearner learner);
    PimItemCache* GetTaskCache();
    PimItemCache* GetContactCache();
    AppointmentCache* GetAppointmentCache();
    class AppointmentItem* FindCachedAppointment(CEOID oid, double date, bool secondMatch);

    IFolder* GetCalendarFolder();
    IFolder* GetContactsFolder();
    IFolder* GetTasksFolder();
    IFolder* GetInfraredFolder();
    IFolder* GetFolder(int folder);
    IPOutlookItemCollection* GetSortedItems(int folder, const wchar_t* sortProperty,
                                            bool descending);
    bool GetFolderInfo(int folder, CommaList* categories, int* count);

    IAppointment* CreateAppointment();
    IContact* CreateContact();
    ITask* CreateTask();
    HRESULT GetItemFromOid(CEOID oid, IDispatch** item);
    HRESULT GetItemFromOidEx(CEOID oid, DWORD flags, IItem** item);
    int GetItemType(CEOID oid);
    bool ItemHasNotes(CEOID oid);
    // The day's appointments, tasks and contact events as the query asks.
    int QueryDay(int day, DayItems* items, const DayQuery* query);
    CEOID DuplicateItem(CEOID oid);
    HRESULT BeamItem(CEOID oid);

    // Item-change notifications.
    void SetNotificationTarget(HWND window, UINT message, CategoryTable* categories);
    bool SetFolderNotifications(int folder, DWORD mask);
    bool SetAllFolderNotifications(DWORD mask);
    void DisableAllNotifications();
    void IgnoreNextNotification();
    // Takes back an IgnoreNextNotification whose save did not happen, so
    // that the next change of another item is not dropped.
    void CancelIgnoreNotification();
    int GetIgnoreCount() const { return m_ignoreCount; }
    void HoldNotifications();
    void ReleaseNotifications();
    bool QueueNotification(UINT message, CEOID oid, int folder);
    int GetNotificationQueueSize();
    int CountQueuedNotifications(int folder);
    bool GetQueuedNotification(int index, PimNotification* out);
    void ClearNotificationQueue();
    bool OnItemNotification(UINT message, CEOID oid, int folder);
    static LRESULT CALLBACK NotificationWndProc(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam);
    DWORD GetFolderMask(int folder) const;

private:
    explicit PimConnection(HWND owner);
    IFolder* FolderSlot(int folder, ComPtr<IFolder>& slot);
    bool CreateNotificationWindow(HWND parent, HINSTANCE instance, int childId,
                                  const wchar_t* title);
    void DestroyNotificationWindow();
    void DestroyCaches();
    void LearnCategories(CEOID oid, int folder, wchar_t* buffer, int size);
    void PostWakeUp();

    PimConnection* m_owner = nullptr;
    BOOL m_hold = FALSE;
    CRITICAL_SECTION m_holdLock;
    std::deque<PimNotification> m_queue;
    CRITICAL_SECTION m_queueLock;
    int m_ignoreCount = 0;
    DWORD m_contactsMask = 0, m_calendarMask = 0, m_tasksMask = 0;
    HWND m_targetWindow = nullptr;
    UINT m_targetMessage = 0;
    CategoryTable* m_categories = nullptr;
    PimItemCache* m_taskCache = nullptr;
    PimItemCache* m_contactCache = nullptr;
    AppointmentCache* m_appointmentCache = nullptr;
    HWND m_notifyWindow = nullptr;
    bool m_ownsWindow = false;
    SYSTEMTIME m_logonTime{};
    ComPtr<IPOutlookApp2> m_app;
    ComPtr<IFolder> m_calendarFolder;
    ComPtr<IFolder> m_contactsFolder;
    ComPtr<IFolder> m_tasksFolder;
    ComPtr<IFolder> m_infraredFolder;
    bool m_loggedOn = false;
    HRESULT m_logonError = S_OK;
    CRITICAL_SECTION m_logonLock;
};

// Small object-model helpers shared by the data layer.
HRESULT SetFolderNotificationMask(IPOutlookApp2* app, int folder, DWORD mask);
bool HasNotesText(IItem* item);
// "<39448.0": the whole day number of the date. False, with an empty text,
// when the text does not fit.
bool FormatRestrictDay(double date, wchar_t* out, int size = 32);
// A quoted short date and midnight time in the user's locale. False, with an
// empty text, when the date has no such form (past the year 9999) or the
// text does not fit.
bool FormatRestrictDateText(double date, wchar_t* out, int size);
void SetNoDate(SYSTEMTIME& time);
bool IsYearInRange(const SYSTEMTIME& time);
bool IsItemEntryKind(int kind);
