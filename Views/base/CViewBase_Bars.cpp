#include "Views/base/CViewBase.h"

#include <aygshellext.h>

#include <cwchar>

#include "Views/base/CViewManager.h"
#include "Views/base/ViewCommands.h"
#include "core/BaseServices.h"
#include "core/CDeviceInfo.h"
#include "core/LanguageModule.h"
#include "pim/CategoryTable.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

int ChooseFilterIcon(int force, bool ownFilter, bool hiddenByTimeWindows)
{
    if (force == 1 || ownFilter)
        return CImageCache::kIconFilter;
    return hiddenByTimeWindows ? CImageCache::kIconClock : 0;
}

HWND CViewBase::GetMainWindow() const
{
    HWND window = m_manager ? m_manager->GetMainWindow() : nullptr;
    return window ? window : GetMainWindowHandle();
}

bool CViewBase::IsNavBarEnabled() const
{
    const CDeviceInfo* device = GetDeviceInfo();
    return device && device->IsPocketPC() && GetOptions()->App.PPCNavBar.GetValue();
}

bool CViewBase::HasNavBar() const
{
    return IsNavBarEnabled() && m_navBar.GetHwnd();
}

bool CViewBase::UpdateNavBar(int weekdayMode)
{
    bool changed = false;
    if (IsNavBarEnabled()) {
        if (!m_navBar.GetHwnd() && m_hwnd)
            changed = m_navBar.Create(m_hwnd, WS_CHILD | WS_VISIBLE, CNavBar::kControlId, m_module,
                                      0, weekdayMode != 0, 0.0) != nullptr;
        m_navBar.FitWidth();
    } else if (m_navBar.GetHwnd()) {
        m_navBar.Destroy();
        changed = true;
    }
    return changed;
}

namespace {

// Setting a caption redraws it at once, even to the same text; the Contacts
// view sets its title on every typed key.
void SetCaptionIfChanged(HWND window, const wchar_t* text)
{
    wchar_t current[128];
    const int length = GetWindowTextW(window, current, 128);
    if (length < 127 && std::wcscmp(current, text) == 0)
        return;
    SetWindowTextW(window, text);
}

} // namespace

void CViewBase::SetTitleText(const wchar_t* text)
{
    HWND main = GetMainWindow();
    if (HasNavBar()) {
        m_navBar.SetTitle(text);
        if (main)
            SetCaptionIfChanged(main, GetProductName());
    } else if (main) {
        SetCaptionIfChanged(main, text ? text : L"");
    }
}

bool CViewBase::GetHiddenCategories(CommaList* list)
{
    const CategoryTable* categories = GetPimCategories();
    if (!m_timeWindowFilter || !list || !categories)
        return false;
    list->Clear();
    return categories->GetHiddenByTimeWindow(list) > 0;
}

bool CViewBase::ApplyTimeWindowFilter(bool apply)
{
    CommaList512 hidden;
    const CategoryTable* categories = GetPimCategories();
    if (categories && categories->GetHiddenByTimeWindow(&hidden) > 0) {
        m_timeWindowFilter = 1;
        // While time windows hide categories, the view's own filter is off.
        SetCategoryFilter(nullptr, 0);
    } else {
        m_timeWindowFilter = 0;
    }
    if (apply)
        ApplyFilter();
    return true;
}

bool CViewBase::IsFilterActive(int force)
{
    CommaList512 hidden;
    return force == 1 || m_categoryFilter.GetCount() > 0 || GetHiddenCategories(&hidden);
}

void CViewBase::UpdateFilterIndicator(int force)
{
    CommaList512 hidden;
    int icon =
        ChooseFilterIcon(force, m_categoryFilter.GetCount() > 0, GetHiddenCategories(&hidden));
    if (icon && !m_filterIndicator.GetHwnd() && m_hwnd)
        m_filterIndicator.Create(m_hwnd, CFilterStatWnd::kControlId, m_module);
    HWND indicator = m_filterIndicator.GetHwnd();
    if (!indicator)
        return;
    if (icon)
        m_filterIndicator.SetIconNumber(icon);
    m_filterIndicator.Place();
    InvalidateRect(indicator, nullptr, TRUE);
    ShowWindow(indicator, icon ? SW_SHOWNA : SW_HIDE);
}

// The view shown takes over the bar of the view it replaces, which is hidden
// after it: the bar then changes its keys rather than a new one being made.
// The view left lets go of a bar that serves another window.
namespace {

HWND BarOfTheViewLeft(const CViewManager* manager, const CViewBase* shown)
{
    if (!manager || manager->GetCurrentView() != shown)
        return nullptr;
    const CViewBase* left = manager->GetViewLeft();
    if (!left || left == shown || !left->GetMenuBar() ||
        GetSoftKeyBarParent(left->GetMenuBar()) != left->GetHwnd())
        return nullptr;
    return left->GetMenuBar();
}

} // namespace

void CViewBase::CreateMenuBarFromRecord(bool keepSipButton)
{
    if (!m_menuBar)
        m_menuBar = BarOfTheViewLeft(m_manager, this);
    if (m_menuBarRecord.bar &&
        !CreateMenuBar(nullptr, reinterpret_cast<UINT_PTR>(m_menuBarRecord.bar),
                       keepSipButton ? TRUE : FALSE, SHCMBF_HMENU))
        DestroyMenu(m_menuBarRecord.bar);
    // The bar owns its menus from here on (or they are gone).
    m_menuBarRecord = MenuBarRecord{};
    // The Back key comes to the view, which walks the history.
    OverrideSoftKeys(VK_ESCAPE, 0, 0, 0, 0, SHMBOF_NODEFAULT | SHMBOF_NOTIFY,
                     SHMBOF_NODEFAULT | SHMBOF_NOTIFY);
}

void CViewBase::ListMenuBarBody(bool force)
{
    if (!m_menuBarStale && !force)
        return;
    if (m_manager && m_manager->BuildMenuBar(&m_menuBarRecord, false, false, true)) {
        AppendMenuW(m_menuBarRecord.bar, MF_STRING, kViewCmdMenu, GetResString(kViewStrMenu));
        CreateMenuBarFromRecord();
    }
    m_menuBarStale = 0;
}

void CViewBase::OpenRightSoftKeyMenu()
{
    HWND bar = GetMenuBar();
    if (!bar)
        return;
    SendMessageW(bar, WM_HOTKEY, VK_F2, MAKELPARAM(0, VK_F2));
    SendMessageW(bar, WM_HOTKEY, VK_F2, MAKELPARAM(MOD_KEYUP, VK_F2));
}

void CViewBase::OpenStandardMenu()
{
    // The short bar comes back at the next key or tap.
    m_menuBarStale = 1;
    if (m_manager && m_manager->BuildMenuBar(&m_menuBarRecord, IsFilterActive(0), true, false)) {
        // The separator divides the view's own items from the options; with
        // none above it, it goes.
        RemoveMenu(m_menuBarRecord.rightPopup, 0, MF_BYPOSITION);
        CreateMenuBarFromRecord();
    }
    OpenRightSoftKeyMenu();
}

void CViewBase::PrepareActivation(bool withNavBar)
{
    if (withNavBar)
        UpdateNavBar(0);
    ApplyTimeWindowFilter(false);
    UpdateFilterIndicator(0);
    UpdateMenuBar(true);
    UpdateTitle();
    WakeLoader();
}

void CViewBase::FitChildrenBody()
{
    m_navBar.FitWidth();
    m_filterIndicator.Place();
}
