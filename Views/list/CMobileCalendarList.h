#pragma once

#include <windows.h>

#include <pimstore.h>

#include "controls/CBaseWindow.h"
#include "Views/list/ItemListCtrl.h"

class CViewBase;
class ViewLock;
class TaskItem;

// The item list in a window of its own, for the Today and Search views. The
// embedded list does the layout, scrolling, selection and painting; the
// control paints under its owner view's lock, hands keys to the owner and acts
// on taps: an item opens its details, a task's box ticks it off or on, a
// contact opens its card.
class CMobileCalendarList : public CBaseWindow {
public:
    static constexpr UINT kControlId = 1000;

    // How a tapped item's details are shown: ItemDetailsDialog::Show's
    // arguments and result. Tests put a recorder in its place.
    using DetailsOpener = bool (*)(HWND parent, CEOID oid, int kind, double date, int editFlag,
                                   double occurrenceDate);
    // Null puts the details dialog back.
    static void SetDetailsOpener(DetailsOpener opener);

    CMobileCalendarList() = default;
    ~CMobileCalendarList() override;

    // Set once, before Create.
    void SetOwner(CViewBase* owner) { m_owner = owner; }
    CViewBase* GetOwner() const { return m_owner; }
    ItemListCtrl& GetList() { return m_list; }

    // The window "Crv.MobileCalendarList", with a vertical scroll bar unless
    // the list never scrolls; null when it could not be made.
    HWND Create(DWORD style, DWORD exStyle, int x, int y, int width, int height, HWND parent,
                UINT id, LPARAM createValue);

    void OnPaint(CMemoryDC& dc, PAINTSTRUCT& paint) override;
    void OnEraseBkgnd(HDC dc) override;
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT type, int width, int height) override;
    void OnVScroll(HWND bar, UINT code, int position, SCROLLINFO& info) override;
    void OnGetDlgCode(LPARAM lParam, WPARAM wParam) override;
    void OnKeyDown(UINT virtualKey, LPARAM keyData) override;
    void OnKeyUp(UINT virtualKey, LPARAM keyData) override;
    void OnPenDown(UINT keys, int x, int y, int screenX, int screenY) override;
    void OnPenUp(UINT keys, int x, int y, int screenX, int screenY) override;
    void OnSetFocus(HWND losing) override;

private:
    // The entry under the pen at pen-down, by what it shows: the owner's
    // loader may rebuild the entries before the pen comes up.
    struct PressedEntry {
        bool set = false;
        int kind = 0;
        CEOID oid = 0;
        double day = 0;
    };
    // What a tap acts on, read under the lock and used after it.
    struct TapTarget {
        int kind = 0;
        CEOID oid = 0;
        double day = 0;
        int toggledState = -1; // a task's new completion, or -1 when not ticked
    };

    ViewLock* OwnerLock() const;
    bool HasWorkers() const;
    // Lays the list out over the whole control; false when the lock was busy.
    bool TryLayout();
    bool FindTapTarget(int x, int y, TapTarget* target);
    void ActOnTap(const TapTarget& target);

    ItemListCtrl m_list;
    CViewBase* m_owner = nullptr;
    PressedEntry m_pressed;
};

// A task ticked in a list, in memory only: completed now when it was open,
// opened when it was complete. The new state: 1 complete, 0 open.
int ToggleTaskInMemory(TaskItem* task);
// What the owner of a list does with WM_LIST_TASK_TOGGLED (wParam the task's
// oid, lParam the state the list shows): the store gets that state, so that a
// store changed meanwhile still ends as the user saw it.
bool SaveToggledTask(WPARAM oid, LPARAM state);
