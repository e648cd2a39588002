/*
 * Takes in item-change messages, brings the caches up to date and queues each change for a target
 * window. A change passes the ignore counter, then the cache of its folder, then the category
 * learner for new items, and is queued before the window is woken by a posted message. The window
 * reads the queue by index and empties it itself. Holding stops the wake-ups but not the queueing.
 * The queue and the hold flag each have their own lock.
 */
#include "pim/PimConnection.h"

#include "core/CommaList.h"
#include "core/CriticalSectionLock.h"
#include "pim/AppointmentCache.h"
#include "pim/PimCom.h"
#include "pim/PimItemCache.h"

#include <cwchar>

namespace {

// Shared by all connections of the process; while it is null, categories of new items are not
// handed on.
PimConnection::CategoryLearner g_learner = nullptr;

} // namespace

// Tests two ranges, so it relies on the local codes, and likewise the remote ones, lying together
// from created to changed.
bool IsPimItemMessage(UINT message)
{
    return (message >= PIM_ITEM_CREATED_LOCAL && message <= PIM_ITEM_CHANGED_LOCAL) ||
           (message >= PIM_ITEM_CREATED_REMOTE && message <= PIM_ITEM_CHANGED_REMOTE);
}

bool IsPimCreateMessage(UINT message)
{
    return message == PIM_ITEM_CREATED_LOCAL || message == PIM_ITEM_CREATED_REMOTE;
}

bool IsPimDeleteMessage(UINT message)
{
    return message == PIM_ITEM_DELETED_LOCAL || message == PIM_ITEM_DELETED_REMOTE;
}

bool IsPimChangeMessage(UINT message)
{
    return message == PIM_ITEM_CHANGED_LOCAL || message == PIM_ITEM_CHANGED_REMOTE;
}

void PimConnection::SetCategoryLearner(CategoryLearner learner)
{
    g_learner = learner;
}

// Until both a window and a message are set, changes are still queued but nobody is woken. A null
// category table turns the learning off.
void PimConnection::SetNotificationTarget(HWND window, UINT message, CategoryTable* categories)
{
    m_targetWindow = window;
    m_targetMessage = message;
    m_categories = categories;
}

// Fails before the first successful logon, when m_owner is still null, and for folders other than
// the three. The mask is remembered only once the store has accepted it.
bool PimConnection::SetFolderNotifications(int folder, DWORD mask)
{
    if (!m_owner || !m_owner->EnsureLoggedOn())
        return false;
    DWORD* slot = folder == kFolderCalendar   ? &m_owner->m_calendarMask
                  : folder == kFolderContacts ? &m_owner->m_contactsMask
                  : folder == kFolderTasks    ? &m_owner->m_tasksMask
                                              : nullptr;
    if (!slot || FAILED(SetFolderNotificationMask(m_owner->m_app.Get(), folder, mask)))
        return false;
    *slot = mask;
    return true;
}

bool PimConnection::SetAllFolderNotifications(DWORD mask)
{
    // The results are collected first so that one failing folder does not keep the others from
    // being set.
    bool calendar = SetFolderNotifications(kFolderCalendar, mask);
    bool contacts = SetFolderNotifications(kFolderContacts, mask);
    bool tasks = SetFolderNotifications(kFolderTasks, mask);
    return calendar && contacts && tasks;
}

void PimConnection::DisableAllNotifications()
{
    // Called under the logon lock of logoff: the masks go straight to the
    // store without another logon.
    for (int folder : {kFolderCalendar, kFolderContacts, kFolderTasks}) {
        // A folder the store refuses keeps its remembered mask.
        if (SUCCEEDED(SetFolderNotificationMask(m_app.Get(), folder, 0))) {
            if (folder == kFolderCalendar)
                m_calendarMask = 0;
            else if (folder == kFolderContacts)
                m_contactsMask = 0;
            else
                m_tasksMask = 0;
        }
    }
}

DWORD PimConnection::GetFolderMask(int folder) const
{
    return folder == kFolderCalendar   ? m_calendarMask
           : folder == kFolderContacts ? m_contactsMask
           : folder == kFolderTasks    ? m_tasksMask
                                       : 0;
}

// Counts, so two calls drop the next two notifications. A dropped one reaches neither the caches
// nor the queue.
void PimConnection::IgnoreNextNotification()
{
    ++m_ignoreCount;
}

// Stops at zero, because the notification may already have arrived and used up the count.
void PimConnection::CancelIgnoreNotification()
{
    if (m_ignoreCount > 0)
        --m_ignoreCount;
}

void PimConnection::HoldNotifications()
{
    CriticalSectionLock lock(&m_holdLock);
    m_hold = TRUE;
}

// One message covers everything queued during the hold. The hold lock is given up before the queue
// lock is taken, so the two are not nested.
void PimConnection::ReleaseNotifications()
{
    {
        CriticalSectionLock lock(&m_holdLock);
        m_hold = FALSE;
    }
    if (GetNotificationQueueSize() > 0 && m_targetWindow && m_targetMessage)
        PostMessageW(m_targetWindow, m_targetMessage, 0, 0);
}

bool PimConnection::QueueNotification(UINT message, CEOID oid, int folder)
{
    if (!IsPimItemMessage(message))
        return false;
    CriticalSectionLock lock(&m_queueLock);
    m_queue.push_back(PimNotification{message, oid, folder});
    return true;
}

int PimConnection::GetNotificationQueueSize()
{
    CriticalSectionLock lock(&m_queueLock);
    return static_cast<int>(m_queue.size());
}

// Folder 0 counts the records of all folders.
int PimConnection::CountQueuedNotifications(int folder)
{
    CriticalSectionLock lock(&m_queueLock);
    int n = 0;
    for (const PimNotification& record : m_queue)
        if (folder == 0 || record.folder == folder)
            ++n;
    return n;
}

// Index 0 is the oldest. The record is copied out under the lock and stays in the queue until
// ClearNotificationQueue.
bool PimConnection::GetQueuedNotification(int index, PimNotification* out)
{
    CriticalSectionLock lock(&m_queueLock);
    bool ok = index >= 0 && index < static_cast<int>(m_queue.size()) && out;
    if (ok)
        *out = m_queue[index];
    return ok;
}

void PimConnection::ClearNotificationQueue()
{
    CriticalSectionLock lock(&m_queueLock);
    m_queue.clear();
}

// Only fetches the item's category text; OnItemNotification does the handing on. The buffer is
// emptied first, so each early return leaves an empty text.
void PimConnection::LearnCategories(CEOID oid, int folder, wchar_t* buffer, int size)
{
    buffer[0] = 0;
    PimConnection* owner = m_owner ? m_owner : this;
    ComPtr<IDispatch> item;
    if (FAILED(owner->GetItemFromOid(oid, item.Out())) || !item)
        return;
    Bstr text;
    HRESULT hr = E_FAIL;
    if (folder == kFolderCalendar) {
        if (auto a = item.As<IAppointment>(IID_IAppointment))
            hr = a->get_Categories(text.Out());
    } else if (folder == kFolderContacts) {
        if (auto c = item.As<IContact>(IID_IContact))
            hr = c->get_Categories(text.Out());
    } else if (auto t = item.As<ITask>(IID_ITask)) {
        // Any folder but calendar and contacts is read as a task; the caller lets only the three
        // known folders through.
        hr = t->get_Categories(text.Out());
    }
    // A longer list is cut to fit: of 1024 places, 1023 hold text and one the null.
    if (SUCCEEDED(hr))
        wcsncpy_s(buffer, size, text.Text(), _TRUNCATE);
}

void PimConnection::PostWakeUp()
{
    if (!m_targetWindow || !m_targetMessage)
        return;
    // The flag is copied so that the message is posted outside the lock.
    BOOL held = FALSE;
    {
        CriticalSectionLock lock(&m_holdLock);
        held = m_hold;
    }
    if (!held)
        PostMessageW(m_targetWindow, m_targetMessage, 0, 0);
}

// True also for an ignored change; false when the message is not an item message and so was not
// queued.
bool PimConnection::OnItemNotification(UINT message, CEOID oid, int folder)
{
    if (m_ignoreCount >= 1) {
        --m_ignoreCount;
        return true;
    }
    const bool knownFolder =
        folder == kFolderCalendar || folder == kFolderContacts || folder == kFolderTasks;
    wchar_t categories[1024] = L"";
    if (m_categories && IsPimCreateMessage(message) && knownFolder)
        LearnCategories(oid, folder, categories, 1024);

    PimConnection* owner = m_owner ? m_owner : this;
    // Done before the wake-up, so the target window finds the caches already told of the change.
    // Asking for a cache builds it if there is none yet.
    if (folder == kFolderCalendar) {
        if (AppointmentCache* cache = owner->GetAppointmentCache())
            OnAppointmentNotification(cache, oid, message);
    } else if (folder == kFolderContacts) {
        if (PimItemCache* cache = owner->GetContactCache())
            cache->OnItemNotification(oid, message);
    } else if (folder == kFolderTasks) {
        if (PimItemCache* cache = owner->GetTaskCache())
            cache->OnItemNotification(oid, message);
    }

    if (m_categories && categories[0] && g_learner) {
        CommaList6 names;
        names.Parse(categories);
        for (int i = 0; i < names.GetCount(); ++i)
            g_learner(m_categories, names.GetItem(i));
    }
    // Queued first, so that the woken window finds the record.
    if (!QueueNotification(message, oid, folder))
        return false;
    PostWakeUp();
    return true;
}
