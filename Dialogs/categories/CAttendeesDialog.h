#pragma once

#include <windows.h>

#include "Dialogs/optbase/CTwoLineList.h"
#include "controls/CBaseDialog.h"
#include "Dialogs/DialogIds.h"

class AttendeeList;

// The attendees of an appointment, one per row with name and address:
// added through the device's contact chooser and removed from the menu.
// Confirmed changes go into the attendee list's edited copy, which the data
// layer writes back when the appointment is saved; nothing reaches the list
// before OK.
class CAttendeesDialog : public CBaseDialog {
public:
    static constexpr int kListId = IDC_LIST;
    static constexpr UINT kCmdAdd = IDM_ADD;
    static constexpr UINT kCmdRemove = IDM_REMOVE;

    // 1 when OK was chosen after at least one add or remove (and for the
    // Back key, which writes nothing back); 0 for Cancel, for OK without
    // changes and without a list.
    static int Show(HWND parent, AttendeeList* attendees);

    CAttendeesDialog() = default;

    BOOL OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags) override;
    void Layout(HWND dialog, RECT& free) override;
    LRESULT OnNotify(HWND dialog, NMHDR* header, HWND sender, UINT_PTR senderId,
                     UINT code) override;
    void OnCommand(HWND dialog, UINT id, HWND control, UINT code) override;

private:
    void AddFromContacts();
    void WriteBack();

    AttendeeList* m_attendees = nullptr;
    CTwoLineList m_list;
    int m_changed = 0;
};
