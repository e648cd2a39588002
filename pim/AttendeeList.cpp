/*
 * Copies a meeting's recipients from the appointment into one array, lets an editor build a
 * second, and writes back just the difference. The order is SetAppointment, Load, BeginEdit,
 * AddEditedEntry for each attendee, then WriteBack. The appointment pointer is borrowed and
 * survives Clear, so its owner must keep it alive.
 */
#include "pim/AttendeeList.h"

#include "pim/PimCom.h"

#include <new>
#include <cwchar>

void AttendeeList::Clear()
{
    delete[] m_loaded;
    delete[] m_edited;
    m_loaded = m_edited = nullptr;
    m_changed = 0;
    m_loadedCount = m_editedCount = m_editedCapacity = 0;
}

bool AttendeeList::Load()
{
    delete[] m_loaded;
    m_loaded = nullptr;
    m_loadedCount = 0;
    if (!m_appointment)
        return false;
    ComPtr<IRecipients> recipients;
    if (FAILED(m_appointment->get_Recipients(recipients.Out())) || !recipients)
        return false;
    int count = 0;
    if (FAILED(recipients->get_Count(&count)) || count <= 0)
        return false;
    m_loaded = new (std::nothrow) AttendeeEntry[count]();
    if (!m_loaded)
        return false;
    // Recipients count from 1 and the array from 0. A recipient that is skipped still keeps its
    // slot, because WriteBack turns slot i back into recipient i + 1.
    for (int i = 1; i <= count; ++i) {
        ComPtr<IRecipient> recipient;
        if (FAILED(recipients->Item(i, recipient.Out())) || !recipient)
            continue;
        Bstr address, name;
        if (SUCCEEDED(recipient->get_Address(address.Out())))
            wcsncpy_s(m_loaded[i - 1].address, 1024, address.Text(), _TRUNCATE);
        if (SUCCEEDED(recipient->get_Name(name.Out())))
            wcsncpy_s(m_loaded[i - 1].name, 1024, name.Text(), _TRUNCATE);
    }
    m_loadedCount = count;
    return true;
}

bool AttendeeList::WriteBack()
{
    if (!m_changed || !m_appointment)
        return false;
    ComPtr<IRecipients> recipients;
    if (FAILED(m_appointment->get_Recipients(recipients.Out())) || !recipients)
        return false;
    bool anything = false;
    auto inSet = [](const AttendeeEntry* set, int count, const wchar_t* address) {
        for (int i = 0; i < count; ++i)
            if (_wcsicmp(set[i].address, address) == 0)
                return true;
        return false;
    };
    // Runs from the end because a removal moves later recipients down. With A, B, C loaded and
    // only B edited, it removes 3 and then 1, and both positions are still right.
    for (int i = m_loadedCount - 1; i >= 0; --i) {
        if (!inSet(m_edited, m_editedCount, m_loaded[i].address) &&
            SUCCEEDED(recipients->Remove(i + 1)))
            anything = true;
    }
    for (int i = 0; i < m_editedCount; ++i) {
        // Only the address decides, ignoring case: an attendee whose name alone was edited is
        // neither removed nor added.
        if (inSet(m_loaded, m_loadedCount, m_edited[i].address))
            continue;
        ComPtr<IRecipient> added;
        Bstr name(m_edited[i].name);
        if (SUCCEEDED(recipients->Add(name, added.Out())) && added) {
            Bstr address(m_edited[i].address);
            added->put_Address(address);
            anything = true;
        }
    }
    return anything;
}

const AttendeeEntry* AttendeeList::GetEntry(int index) const
{
    if (!m_loaded || index < 0 || index >= m_loadedCount)
        return nullptr;
    return &m_loaded[index];
}

void AttendeeList::BeginEdit(int count)
{
    m_changed = 1;
    delete[] m_edited;
    m_edited = nullptr;
    m_editedCount = 0;
    m_editedCapacity = 0;
    if (count > 0) {
        m_edited = new (std::nothrow) AttendeeEntry[count]();
        if (m_edited)
            m_editedCapacity = count;
    }
}

void AttendeeList::AddEditedEntry(const AttendeeEntry* entry)
{
    // Entries beyond the count given to BeginEdit are dropped. Before BeginEdit the capacity is 0,
    // so nothing is stored.
    if (!entry || m_editedCount >= m_editedCapacity)
        return;
    AttendeeEntry& e = m_edited[m_editedCount++];
    wcsncpy_s(e.name, 1024, entry->name, _TRUNCATE);
    wcsncpy_s(e.address, 1024, entry->address, _TRUNCATE);
}

const AttendeeEntry* AttendeeList::GetEntries(int* count) const
{
    if (m_editedCount > 0) {
        if (count)
            *count = m_editedCount;
        return m_edited;
    }
    // An edit that ended with no attendees reports 0 even when three were loaded. The pointer
    // still leads to the loaded array then, so callers must go by the count.
    if (count)
        *count = m_changed ? 0 : m_loadedCount;
    return m_loaded;
}
