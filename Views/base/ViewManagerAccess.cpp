#include "Views/base/ViewManagerAccess.h"

#include "Views/base/CViewBase.h"
#include "Views/base/CViewManager.h"
#include "Views/bars/TimeStatusBar.h"
#include "Views/base/ViewIds.h"
#include "core/LocalMemory.h"
#include "core/RefString.h"

std::vector<ViewRow> ViewManagerAccess::ListViews(bool includeDisabled)
{
    std::vector<ViewRow> rows;
    ViewListEntry* list = nullptr;
    const int listed = m_manager ? m_manager->GetViewList(nullptr, &list, includeDisabled) : 0;
    LocalMemory held(list);
    if (listed == 0 || !list)
        return rows;
    for (int i = 0; i < CViewManager::kMaxViews; ++i) {
        const ViewListEntry& entry = list[i];
        if (entry.viewId == 0 || (!entry.enabled && !includeDisabled))
            continue;
        rows.push_back({entry.viewId, entry.enabled != 0,
                        *entry.name ? entry.name : ViewNameFromId(entry.viewId), entry.title});
    }
    return rows;
}

int ViewManagerAccess::GetCurrentViewId()
{
    return m_manager ? m_manager->GetCurrentViewId() : 0;
}

HICON ViewManagerAccess::GetViewIcon(int viewId, int size)
{
    CViewBase* view = m_manager ? m_manager->FindView(viewId) : nullptr;
    return view ? view->GetIcon(size) : nullptr;
}

void ViewManagerAccess::ShowViewOptions(int viewId, HWND owner)
{
    if (CViewBase* view = m_manager ? m_manager->FindView(viewId) : nullptr)
        view->ShowOptions(owner);
}

void ViewManagerAccess::ApplyViewOrder(RefString& text)
{
    if (!m_manager)
        return;
    if (text.IsEmpty()) {
        // Every view switched off: the first one stays on, and the option
        // records the order the views really have, so that the next start
        // agrees with it.
        m_manager->SetViewOrder(m_manager->GetCurrentViewId(), nullptr, 0);
        m_manager->FormatViewOrder(text, false);
    } else {
        m_manager->ApplyViewOrderText(m_manager->GetCurrentViewId(), text);
    }
}

void ViewManagerAccess::PaintTimeStatusPreview(HDC dc, const RECT& rect)
{
    // Built from the options at every paint, so the preview shows what is
    // set now.
    TimeStatusStyle style;
    LoadTimeStatusStyle(&style);
    TimeStatusBar bar;
    bar.SetStyle(style);
    PaintTimeStatusBar(&bar, dc, rect, nullptr);
}
