#pragma once

#include "Dialogs/ViewAccess.h"

class CViewManager;

// The dialogs' view of a view manager: its list of views, their icons and
// option pages, and the view order the option pages set.
class ViewManagerAccess : public ViewAccess {
public:
    explicit ViewManagerAccess(CViewManager* manager) : m_manager(manager) {}

    std::vector<ViewRow> ListViews(bool includeDisabled) override;
    int GetCurrentViewId() override;
    HICON GetViewIcon(int viewId, int size) override;
    void ShowViewOptions(int viewId, HWND owner) override;
    void ApplyViewOrder(RefString& text) override;
    void PaintTimeStatusPreview(HDC dc, const RECT& rect) override;

private:
    CViewManager* m_manager;
};
