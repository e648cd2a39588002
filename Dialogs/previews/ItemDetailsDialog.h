#pragma once

#include <windows.h>

#include <pimstore.h>

#include "controls/CBaseDialog.h"
#include "core/DateTime.h"
#include "Dialogs/DialogIds.h"
#include "Dialogs/previews/PreviewIds.h"

class HtmlItemPreview;

// One appointment or task shown read-only as a page, with the commands that
// act on it: edit, delete, beam, complete a task, and make a task of an
// appointment or an appointment of a task. A contact goes to the device's
// own contact form instead.
class ItemDetailsDialog : public CBaseDialog {
public:
    static constexpr int kKindAppointment = 1;
    static constexpr int kKindContact = 2;
    static constexpr int kKindTask = 3;

    static constexpr UINT kCmdEdit = IDM_EDIT;
    static constexpr UINT kCmdCompleteTask = IDM_PREVIEW_COMPLETE_TASK;
    static constexpr UINT kCmdDelete = IDM_REMOVE;
    static constexpr UINT kCmdBeam = IDM_PREVIEW_BEAM;
    static constexpr UINT kCmdMakeAppointment = IDM_PREVIEW_MAKE_APPOINTMENT;
    static constexpr UINT kCmdMakeTask = IDM_PREVIEW_MAKE_TASK;
    static constexpr UINT kCmdClose = IDM_PREVIEW_CLOSE;

    ItemDetailsDialog() = default;

    // Shows the item tapped on `date`; a recurring appointment opens at
    // `occurrenceDate` unless that is the no-date value. A task completed
    // from the menu is shown again. True when the dialog was closed normally.
    static bool Show(HWND parent, CEOID oid, int kind, double date, int editFlag,
                     double occurrenceDate);

    BOOL OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags) override;
    void Layout(HWND dialog, RECT& free) override;
    void OnSetFocus(HWND losing) override;
    void OnCommand(HWND dialog, UINT id, HWND control, UINT code) override;
    LRESULT OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;

    HWND GetControl() const { return m_control; }

    // The soft-key menu: the right key opens the item's commands; completing
    // is offered for a task that is still open.
    static HMENU BuildMenu(int kind, bool taskOpen);

private:
    static void ShowContact(CEOID oid, bool edit);
    bool IsTaskOpenInStore() const;
    double OpenDate() const;
    void ShowTaskPage();
    void ShowAppointmentPage();
    void MakeCounterpart();
    // Runs the item's editor; its result.
    INT_PTR EditItem();

    double m_date = 0;
    CEOID m_oid = 0;
    int m_editFlag = 0;
    int m_kind = 0;
    double m_occurrenceDate = kNoDate;
    HWND m_control = nullptr;
    HtmlItemPreview* m_appointmentPreview = nullptr;
    HtmlItemPreview* m_taskPreview = nullptr;
};
