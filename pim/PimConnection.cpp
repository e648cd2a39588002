/*
 * Connects the program to the Pocket Outlook object model and hands out its folders, items and
 * caches. Logon creates the application object, optionally makes a hidden window for item
 * messages, and records why it failed if it did. Folders and caches are then fetched on first use
 * and kept until Logoff, which silences notifications, drops folders and caches, and lets go of
 * the application object last. Item helpers log on by themselves when needed, while the Create
 * calls and cache getters answer null without a logon. The window procedure passes item messages
 * to the connection recorded in g_notify.
 */
#include "pim/PimConnection.h"

#include <devicecompat.h>

#include "core/CommaList.h"
#include "core/CriticalSectionLock.h"
#include "core/GuardedCall.h"
#include "core/LocalMemory.h"
#include "pim/AppointmentCache.h"
#include "pim/PimCom.h"
#include "pim/PimItemCache.h"
#include "core/DateTime.h"

#include <cstdio>
#include <cwchar>
#include <new>
#include <string>

namespace {

const wchar_t kWindowClass[] = L"omn.tvl";

// The one hidden notification window of the process and the connection it
// delivers to. Written only under the owning connection's logon lock.
struct NotificationWindowRecord {
    HINSTANCE instance = nullptr;
    bool classRegistered = false;
    HWND window = nullptr;
    // Set while the window handles WM_CREATE and cleared at WM_DESTROY, so it is non-null just
    // while a window exists to deliver for it.
    PimConnection* receiver = nullptr;
};
NotificationWindowRecord g_notify;

// Shared by all connections of the process. While a factory is null, the matching cache getter
// returns null, and a later call tries again.
PimConnection::CacheFactory g_taskFactory = nullptr;
PimConnection::CacheFactory g_contactFactory = nullptr;

} // namespace

// All three locks must exist before any other method runs, since Logon and Logoff enter
// m_logonLock at once.
PimConnection::PimConnection()
{
    InitializeCriticalSection(&m_holdLock);
    InitializeCriticalSection(&m_queueLock);
    InitializeCriticalSection(&m_logonLock);
}

// Delegating first makes the locks ready for Logon. A failed logon is not reported here; the
// caller asks IsLoggedOn or GetLogonError.
PimConnection::PimConnection(HWND owner) : PimConnection()
{
    Logon(owner, false, nullptr, 0, nullptr);
}

// Logoff still enters m_logonLock, so the locks are deleted after it.
PimConnection::~PimConnection()
{
    Logoff();
    DeleteCriticalSection(&m_logonLock);
    DeleteCriticalSection(&m_queueLock);
    DeleteCriticalSection(&m_holdLock);
}

void PimConnection::SetCacheFactories(CacheFactory taskCache, CacheFactory contactCache)
{
    g_taskFactory = taskCache;
    g_contactFactory = contactCache;
}

// Runs under the logon lock, with each break leading to the single return. On failure the
// application pointer and any window made here are gone again, so the call can be repeated.
bool PimConnection::Logon(HWND window, bool withNotificationWindow, HINSTANCE instance,
                          int childId, const wchar_t* titlePrefix)
{
    CriticalSectionLock lock(&m_logonLock);
    bool result = false;
    do {
        // An existing logon is kept as it is and the arguments are ignored: asking again with a
        // notification window does not add one.
        if (m_loggedOn) {
            result = true;
            break;
        }
        // Stands for the early exits below, which have no store code to report; the store's own
        // answer replaces it further down.
        m_logonError = E_FAIL;
        // The process has one notification window, so a second connection asking for one is
        // refused before anything is created.
        if (withNotificationWindow && g_notify.window)
            break;
        // S_FALSE, for a thread that has already initialized COM this way, passes. A thread
        // already in a single-threaded apartment gets a failure code and no logon.
        if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)))
            break;
        if (FAILED(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IPOutlookApp2, reinterpret_cast<void**>(m_app.Out()))) ||
            !m_app) {
            m_app.Reset();
            break;
        }
        // The caller's window serves the logon unless a notification window is created; failing to
        // create one does not stop the logon.
        HWND logonWindow = window;
        if (withNotificationWindow && instance) {
            SYSTEMTIME now;
            GetLocalTime(&now);
            wchar_t stamp[64];
            swprintf(stamp, 64, L"%d.%02d.%02d %02d:%02d:%02d", now.wYear, now.wDay, now.wMonth,
                     now.wHour, now.wMinute, now.wSecond);
            wchar_t title[64];
            if (titlePrefix)
                swprintf(title, 64, L"%ls%ls", titlePrefix, stamp);
            else
                wcscpy(title, stamp);
            if (CreateNotificationWindow(window, instance, childId, title)) {
                m_ownsWindow = true;
                logonWindow = m_notifyWindow;
            }
        }
        const HRESULT logon = m_app->Logon(logonWindow);
        if (SUCCEEDED(logon)) {
            m_logonError = S_OK;
            m_loggedOn = true;
            // SetFolderNotifications refuses to work while this is null, so it needs one
            // successful logon first.
            m_owner = this;
            GetLocalTime(&m_logonTime);
            result = true;
            break;
        }
        m_logonError = logon;
        m_app.Reset();
        // Does nothing when this connection made no window, so another connection's window
        // survives a failed logon here.
        DestroyNotificationWindow();
    } while (false);
    return result;
}

// Registers the class if the record says it is not registered, then creates the window. Passing
// this as the creation parameter is how the window procedure learns its receiver, which happens
// inside CreateWindowExW, before the handle is stored.
bool PimConnection::CreateNotificationWindow(HWND parent, HINSTANCE instance, int childId,
                                             const wchar_t* title)
{
    if (!g_notify.classRegistered) {
        WNDCLASSW wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc =
            GuardedWindowProc<NotificationWndProc, L"PimConnection::NotificationWndProc">;
        wc.cbWndExtra = 20;
        wc.hInstance = instance;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = kWindowClass;
        // A class that already exists is as good as a new one; any other error gives up before a
        // window is tried.
        if (RegisterClassW(&wc))
            g_notify.classRegistered = true;
        else if (GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return false;
        g_notify.instance = instance;
    }
    // One pixel in size at -2,-2 and without WS_VISIBLE, the child lies wholly outside its
    // parent's client area and serves just to receive messages.
    HWND hwnd = CreateWindowExW(0, kWindowClass, title, WS_CHILD, -2, -2, 1, 1, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(childId)), instance,
                                this);
    g_notify.window = hwnd;
    m_notifyWindow = hwnd;
    return hwnd != nullptr;
}

// Acts only for the connection that holds the window. Clearing the record lets a later Logon
// register the class and create a window again.
void PimConnection::DestroyNotificationWindow()
{
    if (!m_notifyWindow)
        return;
    // Windows destroys child windows together with their parent, so the handle may already be dead
    // when logoff comes.
    if (IsWindow(m_notifyWindow))
        DestroyWindow(m_notifyWindow);
    UnregisterClassW(kWindowClass, g_notify.instance);
    g_notify.window = nullptr;
    g_notify.classRegistered = false;
    m_notifyWindow = nullptr;
    m_ownsWindow = false;
}

void PimConnection::DestroyCaches()
{
    delete m_taskCache;
    m_taskCache = nullptr;
    delete m_contactCache;
    m_contactCache = nullptr;
    delete m_appointmentCache;
    m_appointmentCache = nullptr;
}

// May be called without a logon, as the destructor does; the steps then find nothing to release.
void PimConnection::Logoff()
{
    CriticalSectionLock lock(&m_logonLock);
    // Only the connection with the notification window turns the folder masks off. A short-lived
    // connection leaves them alone, so its end does not silence the long-lived one.
    if (m_notifyWindow) {
        DisableAllNotifications();
        DestroyNotificationWindow();
    }
    // Cleared before the caches go, so that the cache getters cannot build a new one during the
    // teardown.
    m_loggedOn = false;
    if (m_app) {
        // Folders and caches go while the application object is still logged on, because they were
        // obtained through it.
        for (ComPtr<IFolder>* f :
             {&m_tasksFolder, &m_calendarFolder, &m_contactsFolder, &m_infraredFolder})
            f->Reset();
        DestroyCaches();
        m_app->Logoff();
    }
    m_app.Reset();
    m_logonTime = SYSTEMTIME{};
}

// A logon made here has no window and receives no notifications. With false it merely reports
// whether the application object is there.
bool PimConnection::EnsureLoggedOn(bool logOnIfNeeded)
{
    if (!m_loggedOn && logOnIfNeeded)
        Logon(nullptr, false, nullptr, 0, nullptr);
    return m_app.Get() != nullptr;
}

// Built on first request and owned by the connection: callers must not delete it, and the pointer
// dies at Logoff. A null result is not remembered.
PimItemCache* PimConnection::GetTaskCache()
{
    if (!m_taskCache && m_loggedOn && g_taskFactory)
        m_taskCache = g_taskFactory(this);
    return m_taskCache;
}

PimItemCache* PimConnection::GetContactCache()
{
    if (!m_contactCache && m_loggedOn && g_contactFactory)
        m_contactCache = g_contactFactory(this);
    return m_contactCache;
}

AppointmentCache* PimConnection::GetAppointmentCache()
{
    if (!m_appointmentCache && m_loggedOn) {
        // When memory runs out the getter returns null instead of throwing, and the next call
        // tries again.
        m_appointmentCache = new (std::nothrow) AppointmentCache();
        if (m_appointmentCache)
            m_appointmentCache->SetConnection(this);
    }
    return m_appointmentCache;
}

AppointmentItem* PimConnection::FindCachedAppointment(CEOID oid, double date, bool secondMatch)
{
    AppointmentCache* cache = GetAppointmentCache();
    return cache ? cache->FindOccurrence(oid, date, secondMatch) : nullptr;
}

// Returns a borrowed pointer that the slot keeps alive until Logoff, so callers must not release
// it. A failed fetch leaves the slot empty and the next call asks the store again.
IFolder* PimConnection::FolderSlot(int folder, ComPtr<IFolder>& slot)
{
    if (slot)
        return slot.Get();
    if (!EnsureLoggedOn())
        return nullptr;
    if (FAILED(m_app->GetDefaultFolder(folder, slot.Out())))
        slot.Reset();
    return slot.Get();
}

IFolder* PimConnection::GetCalendarFolder()
{
    return FolderSlot(kFolderCalendar, m_calendarFolder);
}
IFolder* PimConnection::GetContactsFolder()
{
    return FolderSlot(kFolderContacts, m_contactsFolder);
}
IFolder* PimConnection::GetTasksFolder()
{
    return FolderSlot(kFolderTasks, m_tasksFolder);
}
IFolder* PimConnection::GetInfraredFolder()
{
    return FolderSlot(kFolderInfrared, m_infraredFolder);
}

// Null means either an unknown folder number or a folder the store did not give.
IFolder* PimConnection::GetFolder(int folder)
{
    switch (folder) {
    case kFolderCalendar:
        return GetCalendarFolder();
    case kFolderContacts:
        return GetContactsFolder();
    case kFolderTasks:
        return GetTasksFolder();
    case kFolderInfrared:
        return GetInfraredFolder();
    default:
        return nullptr;
    }
}

// The caller owns the returned collection and must release it, unlike the folder pointers above. A
// null sortProperty skips the sorting.
IPOutlookItemCollection* PimConnection::GetSortedItems(int folder, const wchar_t* sortProperty,
                                                       bool descending)
{
    IFolder* f = GetFolder(folder);
    if (!f)
        return nullptr;
    IPOutlookItemCollection* items = nullptr;
    if (FAILED(f->get_Items(&items)) || !items)
        return nullptr;
    if (sortProperty) {
        Bstr property(sortProperty);
        items->Sort(property, descending ? VARIANT_TRUE : VARIANT_FALSE);
    }
    return items;
}

// Either output may be null. The count is filled in before the categories are read, so it can be
// valid even when the result is false.
bool PimConnection::GetFolderInfo(int folder, CommaList* categories, int* count)
{
    IFolder* f = GetFolder(folder);
    if (!f)
        return false;
    // The folder's own properties are read through its item interface.
    ComPtr<IItem> item;
    if (FAILED(f->QueryInterface(IID_IItem, reinterpret_cast<void**>(item.Out()))) || !item)
        return false;
    // A collection that cannot be opened or counted gives 0 and does not fail the call.
    if (count) {
        *count = 0;
        ComPtr<IPOutlookItemCollection> items;
        if (SUCCEEDED(f->get_Items(items.Out())) && items) {
            int n = 0;
            if (SUCCEEDED(items->get_Count(&n)))
                *count = n;
        }
    }
    if (!categories)
        return true;
    const CEPROPID tags[2] = {PIMPR_FOLDER_CATEGORIES, PIMPR_FOLDERNOTIFICATIONS};
    ULONG size = 0;
    CEPROPVAL* buffer = nullptr;
    // The first call passes no buffer and expects to be refused; that answer brings the needed
    // size. Any other answer, success included, ends the call.
    if (item->GetProps(tags, 0, 2, &buffer, &size, nullptr) != kInsufficientBuffer)
        return false;
    ULONG allocated = size + 32;
    LocalMemory block(LPTR, allocated);
    buffer = block.As<CEPROPVAL>();
    if (!buffer)
        return false;
    // The size goes in as the capacity and comes back as the amount used, so it is set again to
    // what was really allocated.
    size = allocated;
    bool result = false;
    if (SUCCEEDED(item->GetProps(tags, 0, 2, &buffer, &size, nullptr)) && size) {
        result = true;
        // The values follow the order of the tags, so entry 0 is the category list. A folder
        // without categories still gives true, with nothing parsed.
        if (!(buffer[0].wFlags & CEDB_PROPNOTFOUND) && buffer[0].val.lpwstr &&
            buffer[0].val.lpwstr[0])
            categories->Parse(buffer[0].val.lpwstr);
    }
    return result;
}

// The store hands out a generic object; the wanted interface is taken from it and detached, so the
// caller owns one reference. Null when the creation or the interface query fails.
template <class T> static T* CreateTyped(IPOutlookApp2* app, int type, REFIID iid)
{
    ComPtr<IDispatch> d;
    if (!app || FAILED(app->CreateItem(type, d.Out())) || !d)
        return nullptr;
    return d.As<T>(iid).Detach();
}

// Like its two siblings, this does not log on by itself: without a logon the result is null.
IAppointment* PimConnection::CreateAppointment()
{
    return m_loggedOn ? CreateTyped<IAppointment>(m_app.Get(), olAppointmentItem, IID_IAppointment)
                      : nullptr;
}
IContact* PimConnection::CreateContact()
{
    return m_loggedOn ? CreateTyped<IContact>(m_app.Get(), olContactItem, IID_IContact) : nullptr;
}
ITask* PimConnection::CreateTask()
{
    return m_loggedOn ? CreateTyped<ITask>(m_app.Get(), olTaskItem, IID_ITask) : nullptr;
}

// Without a logon the caller gets the logon's failure code, which is never a success value, so a
// single FAILED test covers both cases.
HRESULT PimConnection::GetItemFromOid(CEOID oid, IDispatch** item)
{
    if (!EnsureLoggedOn())
        return GetLogonError();
    return m_app->GetItemFromOid(oid, item);
}

HRESULT PimConnection::GetItemFromOidEx(CEOID oid, DWORD flags, IItem** item)
{
    if (!EnsureLoggedOn())
        return GetLogonError();
    return m_app->GetItemFromOidEx(oid, flags, item);
}

// Zero stands for an item that could not be opened or typed, which DuplicateItem rejects by its
// range check.
int PimConnection::GetItemType(CEOID oid)
{
    ComPtr<IDispatch> d;
    if (FAILED(GetItemFromOid(oid, d.Out())) || !d)
        return 0;
    auto item = d.As<IItem>(IID_IItem);
    long type = 0;
    if (!item || FAILED(item->get_DefaultItemType(&type)))
        return 0;
    return static_cast<int>(type);
}

bool PimConnection::ItemHasNotes(CEOID oid)
{
    ComPtr<IDispatch> d;
    if (FAILED(GetItemFromOid(oid, d.Out())) || !d)
        return false;
    auto item = d.As<IItem>(IID_IItem);
    return item && HasNotesText(item.Get());
}

// The body is read through the typed interface, so the kind picks which one to ask for. Kinds
// other than appointment and task give E_FAIL.
static HRESULT ReadBody(IDispatch* item, int kind, BSTR* body)
{
    if (kind == olAppointmentItem) {
        ComPtr<IAppointment> a;
        if (SUCCEEDED(item->QueryInterface(IID_IAppointment, reinterpret_cast<void**>(a.Out()))))
            return a->get_Body(body);
    } else if (kind == olTaskItem) {
        ComPtr<ITask> t;
        if (SUCCEEDED(item->QueryInterface(IID_ITask, reinterpret_cast<void**>(t.Out()))))
            return t->get_Body(body);
    }
    return E_FAIL;
}

// Save must follow put_Body, or the new text stays in the open object and does not reach the
// store.
static void WriteBody(IDispatch* item, int kind, BSTR body)
{
    if (kind == olAppointmentItem) {
        ComPtr<IAppointment> a;
        if (SUCCEEDED(item->QueryInterface(IID_IAppointment, reinterpret_cast<void**>(a.Out())))) {
            a->put_Body(body);
            a->Save();
        }
    } else if (kind == olTaskItem) {
        ComPtr<ITask> t;
        if (SUCCEEDED(item->QueryInterface(IID_ITask, reinterpret_cast<void**>(t.Out())))) {
            t->put_Body(body);
            t->Save();
        }
    }
}

// Copies the item, saves the copy, then carries the notes over in a second step for appointments
// and tasks. Zero means no copy was made; a failure in the notes step still returns the new id.
CEOID PimConnection::DuplicateItem(CEOID oid)
{
    if (!oid || !EnsureLoggedOn())
        return 0;
    int kind = GetItemType(oid);
    if (kind < 1 || kind > 3)
        return 0;
    ComPtr<IDispatch> source;
    if (FAILED(GetItemFromOid(oid, source.Out())) || !source)
        return 0;
    auto sourceItem = source.As<IItem>(IID_IItem);
    if (!sourceItem)
        return 0;
    CEOID newOid = 0;
    long sourceType = 0;
    {
        // This scope releases the copy before it is opened again by its id below, so two open
        // objects do not hold the same new item.
        ComPtr<IItem> copy;
        if (SUCCEEDED(sourceItem->Copy(copy.Out())) && copy) {
            copy->Save();
            // Asked for after Save, when the copy is a record in the store.
            copy->get_Oid(&newOid);
            sourceItem->get_DefaultItemType(&sourceType);
        }
    }
    if (newOid && (sourceType == olAppointmentItem || sourceType == olTaskItem)) {
        Bstr body;
        if (SUCCEEDED(ReadBody(source.Get(), sourceType, body.Out())) && !body.IsEmpty()) {
            ComPtr<IDispatch> copy;
            if (SUCCEEDED(GetItemFromOid(newOid, copy.Out())) && copy)
                WriteBody(copy.Get(), sourceType, body);
        }
    }
    return newOid;
}

HRESULT PimConnection::BeamItem(CEOID oid)
{
    if (!EnsureLoggedOn())
        return E_FAIL;
    ComPtr<IDispatch> item;
    HRESULT hr = GetItemFromOid(oid, item.Out());
    // A success code without an object is turned into E_FAIL, so the caller never takes it for a
    // sent item.
    if (FAILED(hr) || !item)
        return FAILED(hr) ? hr : E_FAIL;
    int kind = GetItemType(oid);
    IFolder* infrared = GetInfraredFolder();
    // Only S_OK counts as added; other success codes stop the beaming too.
    if (infrared && infrared->AddItemToInfraredFolder(kind, item.Get()) == S_OK)
        return infrared->SendToInfrared();
    return E_FAIL;
}

// Takes the application pointer and not a connection, so logoff can use it without setting off a
// new logon. A mask of 0 turns the folder's messages off.
HRESULT SetFolderNotificationMask(IPOutlookApp2* app, int folder, DWORD mask)
{
    if (!app)
        return E_FAIL;
    ComPtr<IFolder> f;
    HRESULT hr = app->GetDefaultFolder(folder, f.Out());
    if (FAILED(hr) || !f)
        return FAILED(hr) ? hr : E_FAIL;
    ComPtr<IItem> item;
    hr = f->QueryInterface(IID_IItem, reinterpret_cast<void**>(item.Out()));
    if (FAILED(hr) || !item)
        return FAILED(hr) ? hr : E_FAIL;
    CEPROPVAL value{};
    value.propid = PIMPR_FOLDERNOTIFICATIONS;
    value.val.ulVal = mask;
    return item->SetProps(0, 1, &value);
}

bool HasNotesText(IItem* item)
{
    if (!item)
        return false;
    const CEPROPID tag = PIMPR_BODY_TEXT;
    ULONG size = 0;
    CEPROPVAL* buffer = nullptr;
    // Only the size is asked for, so the text is never copied. With a 16-byte record the limit is
    // 26: four characters and the null make 16 + 10 = 26, which is not enough, while five make 28.
    HRESULT hr = item->GetProps(&tag, 0, 1, &buffer, &size, nullptr);
    // A property record and a text of at least five characters with its
    // terminator: the record was 16 bytes on the device, hence "26" there.
    return hr == kInsufficientBuffer && size > sizeof(CEPROPVAL) + 10;
}

namespace {

// A restriction's value whole or not at all: a cut one would ask the store
// for other days.
bool CopyWhole(const std::wstring& text, wchar_t* out, int size)
{
    if (!out || size <= 0)
        return false;
    out[0] = 0;
    // Equal length is refused as well, since the null needs a place: "<39448.0" has 8 characters
    // and needs a size of at least 9.
    if (text.size() >= static_cast<size_t>(size))
        return false;
    wmemcpy(out, text.c_str(), text.size() + 1);
    return true;
}

} // namespace

// The cast drops the time of day, so 39448.75 gives "<39448.0". Written as a number, the text does
// not depend on the user's locale.
bool FormatRestrictDay(double date, wchar_t* out, int size)
{
    return CopyWhole(L"<" + std::to_wstring(static_cast<int>(date)) + L".0", out, size);
}

bool FormatRestrictDateText(double date, wchar_t* out, int size)
{
    // Emptied here because the returns below come before CopyWhole gets to do it.
    if (out && size > 0)
        out[0] = 0;
    SYSTEMTIME st{};
    if (!VariantTimeToSystemTime(date, &st))
        return false;
    // With the time cleared, any moment of a day gives the same text: 39448.75, six in the evening
    // of 1 January 2008, is written as midnight of that day.
    st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
    wchar_t day[64] = L"", time[64] = L"";
    if (!GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, day, 64) ||
        !GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &st, nullptr, time, 64))
        return false;
    return CopyWhole(L"\"" + std::wstring(day) + L" " + time + L"\"", out, size);
}

// Leaves the calendar form of kNoDate; clearing first keeps old fields from remaining.
void SetNoDate(SYSTEMTIME& time)
{
    time = SYSTEMTIME{};
    VariantTimeToSystemTime(kNoDate, &time);
}

// Both ends are included and only the year is looked at. A cleared SYSTEMTIME, with year 0, fails.
bool IsYearInRange(const SYSTEMTIME& time)
{
    return time.wYear >= 1900 && time.wYear <= 2999;
}

bool IsItemEntryKind(int kind)
{
    return kind >= 1 && kind <= 3;
}

// The notification window's record is reached by the window procedure.
LRESULT CALLBACK PimConnection::NotificationWndProc(HWND window, UINT message, WPARAM wParam,
                                                    LPARAM lParam)
{
    // The messages handled here still go on to DefWindowProcW. After WM_DESTROY the receiver is
    // null, so a late item message is not delivered to a connection that is logging off.
    if (message == WM_CREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        if (create)
            g_notify.receiver = static_cast<PimConnection*>(create->lpCreateParams);
    } else if (message == WM_DESTROY) {
        g_notify.receiver = nullptr;
    } else if (IsPimItemMessage(message) && g_notify.receiver) {
        g_notify.receiver->OnItemNotification(message, static_cast<CEOID>(wParam),
                                              static_cast<int>(lParam));
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
