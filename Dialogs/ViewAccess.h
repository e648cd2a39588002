#pragma once

#include <windows.h>

#include <string>
#include <vector>

class RefString;

// A view as the option pages and the launcher list it.
struct ViewRow {
    int viewId = 0;
    bool enabled = false;
    std::wstring name;
    std::wstring title;
};

// What the dialogs ask of the views, which sit above them: the views layer
// implements it over a view manager, and the application registers its own
// at start-up for the option pages (the launcher is handed one).
class ViewAccess {
public:
    virtual ~ViewAccess() = default;

    // The registered views in the user's order; the switched-off ones too
    // when asked.
    virtual std::vector<ViewRow> ListViews(bool includeDisabled) = 0;
    virtual int GetCurrentViewId() = 0;
    // The view's icon at the size, owned by the view; null when it has none.
    virtual HICON GetViewIcon(int viewId, int size) = 0;
    virtual void ShowViewOptions(int viewId, HWND owner) = 0;
    // Hands the order text to the views; with every view switched off (an
    // empty text) the current view stays on. The text becomes the order the
    // views then have, as the option keeps it.
    virtual void ApplyViewOrder(RefString& text) = 0;
    // The time status bar drawn from the options, as the Calendar page
    // previews it.
    virtual void PaintTimeStatusPreview(HDC dc, const RECT& rect) = 0;
};

// The views of the option pages; null until the application (or a test)
// sets them, and the pages then show no view.
void SetViewAccess(ViewAccess* access);
ViewAccess* GetViewAccess();
