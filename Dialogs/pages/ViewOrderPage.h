#pragma once

#include <windows.h>

#include "Dialogs/optbase/OptionPage.h"
#include "core/RefString.h"
#include "settings/ToggleSetting.h"
#include "Dialogs/pages/PageIds.h"
#include "Dialogs/templates/TemplateIds.h"

// Commands of the view order page's menu.
enum ViewOrderCommand : UINT {
    kCmdMoveViewUp = IDM_TEMPLATE_MOVE_UP,
    kCmdMoveViewDown = IDM_TEMPLATE_MOVE_DOWN,
    kCmdMoveViewToEnd = IDM_PAGE_MOVE_VIEW_TO_END,
    kCmdMoveViewToTop = IDM_PAGE_MOVE_VIEW_TO_TOP,
};

// The view order as the option App.ViewOrder keeps it: the ids of the
// switched-on views in the given order, each followed by a comma unless it
// stands on the last row.
void BuildViewOrderText(const int* ids, const bool* on, int count, RefString& text);

// One switch per view, in the order in which the views are stepped through
// and listed. Closing the page with OK or Cancel hands the order to the view
// manager and the options; only the Back key leaves everything as it was.
class ViewOrderPage : public OptionPage {
public:
    ~ViewOrderPage() override;

    INT_PTR Show(HWND owner) override;

    void OnCommand(HWND dialog, UINT id, HWND control, UINT code) override;
    void OnInitMenuPopup(HWND dialog, HMENU menu, UINT index, BOOL systemMenu) override;
    int AddRows(HWND dialog, WPARAM wParam, LPARAM lParam) override;

private:
    void ApplyOrder();
    void FreeSwitches();

    ToggleSetting* m_switches = nullptr;
    int m_switchCount = 0;
};
