/*
 * Carries out the item verbs during start-up, with no main window as owner. RunStartupVerb returns
 * false for other verbs, so that the start goes on, and true when the verb has been dealt with,
 * even if the item was unknown. In between it looks up the item's kind, calls
 * PrepareWithoutWindow, and passes the item to an editor, the details dialog or the contact's own
 * edit form.
 */
#include <devicecompat.h>

#include "Dialogs/editors/AppointmentEditor.h"
#include "Dialogs/previews/ItemDetailsDialog.h"
#include "Dialogs/editors/TaskEditor.h"
#include "app/CApplication.h"
#include "app/StartUp.h"
#include "core/DateTime.h"
#include "pim/PimCom.h"

#include <cwchar>
#include <iterator>

// The verbs "open", "edit" and "new" act on one item and end the process; they
// run even while another instance of the program is running.

void CApplication::PrepareWithoutWindow()
{
    m_itemVerbOnly = true;
    SetupFoldersAndSettings();
    m_pim.Logon(nullptr, false, nullptr, 0, nullptr);
    InitHeaderBar();
}

void CApplication::EditContact(CEOID oid)
{
    PimConnection connection = PimConnection::ConstructAndLogon(nullptr);
    ComPtr<IItem> item;
    if (FAILED(connection.GetItemFromOidEx(oid, 0, item.Out())) || !item)
        return;
    // Saved only after an edit that reports success; a failed one leaves the stored contact as it
    // was.
    if (SUCCEEDED(item->Edit(nullptr)))
        item->Save();
}

void CApplication::NewContact()
{
    PimConnection connection = PimConnection::ConstructAndLogon(nullptr);
    ComPtr<IContact> contact(connection.CreateContact());
    // Edit and Save are called through IItem, so the new contact is asked for that interface
    // first; without it nothing is shown or stored.
    ComPtr<IItem> item = contact.As<IItem>(IID_IItem);
    if (item && SUCCEEDED(item->Edit(nullptr)))
        item->Save();
}

// A mistyped or stale oid would otherwise end the process without a word.
void CApplication::ReportUnknownItem(CEOID oid) const
{
    constexpr UINT kIdsProductName = 391;
    constexpr UINT kIdsNoSuchItem = 18005;
    wchar_t text[256];
    _snwprintf(
        text, std::size(text) - 1,
        LoadResString(kIdsNoSuchItem, L"No item with the id %lu (0x%08lX) is on this device."),
        static_cast<unsigned long>(oid), static_cast<unsigned long>(oid));
    // _snwprintf writes no terminator when the text fills the count it was given, so the last
    // element, kept out of that count, is set here.
    text[std::size(text) - 1] = L'\0';
    MessageBoxW(nullptr, text, LoadResString(kIdsProductName, L"Tarvel"),
                MB_OK | MB_ICONEXCLAMATION);
}

bool CApplication::RunStartupVerb()
{
    int verb = m_commandLine.GetVerb();
    if (verb != kVerbOpen && verb != kVerbEdit && verb != kVerbNew)
        return false;

    if (verb == kVerbNew) {
        const int kind = m_commandLine.GetItemKind();
        // "new" without a kind creates nothing but still counts as handled, which keeps the full
        // start from following.
        if (kind == kNewNone)
            return true;
        SYSTEMTIME now;
        GetLocalTime(&now);
        double start = 0, end = 0;
        NewItemTimes(m_commandLine.GetDate(), now, &start, &end);
        PrepareWithoutWindow();
        if (kind == kNewAppointment) {
            AppointmentEditor editor;
            editor.NewItem(nullptr, nullptr, start, end, nullptr, 0);
        } else if (kind == kNewTask) {
            TaskEditor editor;
            editor.NewItem(nullptr, nullptr, start, end, nullptr);
        } else if (kind == kNewContact) {
            NewContact();
        }
        return true;
    }

    CEOID oid = m_commandLine.GetItemId();
    int kind = 0;
    {
        // The probe lives in its own block, so its connection is gone before PrepareWithoutWindow
        // logs on with m_pim. An unknown item is thus reported without the settings having been
        // set up.
        PimConnection probe = PimConnection::ConstructAndLogon(nullptr);
        kind = probe.GetItemType(oid);
    }
    if (kind < olAppointmentItem || kind > olTaskItem) {
        ReportUnknownItem(oid);
        return true;
    }
    PrepareWithoutWindow();
    double date = m_commandLine.GetDate();
    if (date == 0)
        date = DateToday(0);
    if (verb == kVerbOpen) {
        ItemDetailsDialog::Show(nullptr, oid, kind, date, 1, kNoDate);
    } else if (kind == olAppointmentItem) {
        AppointmentEditor editor;
        editor.EditItem(nullptr, oid, date, false);
    } else if (kind == olTaskItem) {
        TaskEditor editor;
        editor.EditItem(nullptr, oid, date, false);
    } else {
        // The range check above leaves only the contact kind for this branch.
        EditContact(oid);
    }
    return true;
}
