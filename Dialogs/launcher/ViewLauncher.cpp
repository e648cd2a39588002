/*
 * Shows the enabled views and some extra entries as a modal icon grid and acts on the one picked.
 * ShowViewLauncher runs the dialog; OnInitDialog gathers the views, fills the entry table and
 * creates the grid, and OnCommand records the choice and closes. Programs are started and offers
 * made only after the dialog has ended. The grid works on pointers into the entry table, and the
 * entries point to names in the view list, so neither may be reallocated while the grid is in use.
 */
#include <devicecompat.h>

#include "Dialogs/launcher/ViewLauncher.h"

#include "controls/SelectorMessages.h"
#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/CDeviceInfo.h"
#include "core/CImageCache.h"
#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "core/ScreenScaling.h"
#include "integration/CVersionInfo.h"
#include "integration/CompanionApps.h"
#include "integration/UpdateChecker.h"
#include "integration/WebAccess.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Dialogs/DialogIds.h"

namespace {

// Room reserved beyond the views. At most three extra entries are added, so filling the table
// never reallocates it.
constexpr int kExtraEntries = 4;
constexpr WPARAM kScreenReset = 0x3002;
constexpr int kLauncherPictureSlot = 0;

constexpr UINT kKeeperIcon = 295;
constexpr UINT kNotesIcon = 296;
constexpr UINT kUpdateIcon = 288;

constexpr wchar_t kPromotionText[] =
    L"Keep Your Information to Yourself.\n\nSecurely organize your passwords, bank account "
    L"details, personal, business information and so much more.\n\nWould you like to try Safrel "
    L"Pro?";
constexpr wchar_t kPromotionCaption[] = L"Try Safrel Pro!";
constexpr wchar_t kPromotionPage[] = L"/safrel/";

// The entry appears when the program is installed or while its link option is on. Declining the
// offer switches that option off, which hides the entry unless the program is present.
bool ShowsPasswordKeeper()
{
    return FindPasswordKeeper() || GetOptions()->App.SafrelLink.GetValue();
}

// An available update is not shown when the check interval is zero.
bool ShowsUpdate()
{
    AppOptions& app = GetOptions()->App;
    return app.UpdatesCheckInterval.GetValue() != 0 && app.UpdatesAvailable.GetValue();
}

void OfferPasswordKeeper(HWND parent)
{
    if (AppMessageBox(parent, kPromotionText, kPromotionCaption, MB_YESNO | MB_ICONQUESTION) ==
        IDYES) {
        wchar_t url[1024];
        FormatUpdateServerUrl(kPromotionPage, url, ARRAYSIZE(url));
        OpenUrlInBrowser(url);
    } else {
        GetOptions()->App.SafrelLink.SetValue(0);
    }
}

void CheckAndOfferUpdate(HWND parent)
{
    CVersionInfo info;
    if (CheckForUpdates(parent, &info, false))
        OfferUpdate(parent, info.selected);
}

} // namespace

// Picks icon size from the dpi, then goes one step smaller when more than six entries, and so a
// third row, meet a short screen. Seven entries at 96 dpi get 32 pixel icons at height 240 but 22
// at height 200; at 128 dpi, height 240 already reduces 44 to 32.
LauncherLayout ChooseLauncherLayout(int enabledViews, bool passwordKeeper, bool notesApp,
                                    bool update, int dpiY, int screenHeight, bool landscape)
{
    LauncherLayout layout{};
    layout.iconSize = dpiY >= 192 ? 64 : dpiY >= 128 ? 44 : 32;
    layout.count = enabledViews + (passwordKeeper ? 1 : 0) + (notesApp ? 1 : 0) + (update ? 1 : 0);
    if (layout.count > 6 && (screenHeight < 240 || (screenHeight == 240 && layout.iconSize != 32)))
        layout.iconSize = layout.iconSize == 44 ? 32 : layout.iconSize == 32 ? 22 : 44;
    layout.columns = layout.count >= 10 && landscape ? 4 : 3;
    return layout;
}

// OnDestroy normally has freed the tables by now; a second call finds them empty and does nothing.
ViewLauncher::~ViewLauncher()
{
    FreeTables();
}

// The picture is taken from the cache before the dialog runs and given back once it has closed,
// because the grid uses it in between.
int ViewLauncher::ShowViewLauncher(HWND parent, ViewAccess* views)
{
    ViewLauncher dialog;
    dialog.m_views = views;
    CImageCache* images = GetImageCache();
    if (images)
        dialog.m_picture = images->GetImage(kLauncherPictureSlot, nullptr, nullptr, nullptr);
    INT_PTR result =
        dialog.DoModal(parent, ProgramModule(), kDialogTemplatePlain, nullptr, FALSE, 0);
    if (images)
        images->FreeImage(kLauncherPictureSlot);
    if (result == 0)
        return 0;
    // The choice is a plain member, so it can still be read after the window is gone.
    switch (dialog.m_chosen) {
    case kLauncherNotesApp:
        LaunchNotesApp();
        return 0;
    case kLauncherPasswordKeeper:
        // The entry can be shown without the program being installed, so this decides between
        // starting it and making the offer.
        if (FindPasswordKeeper()) {
            LaunchPasswordKeeper();
            return 0;
        }
        OfferPasswordKeeper(parent);
        return kLauncherPasswordKeeper;
    case kLauncherUpdate:
        CheckAndOfferUpdate(parent);
        return kLauncherUpdate;
    default:
        return dialog.m_chosen;
    }
}

// The first call passes true to reserve the table; later calls pass false to refill it in place.
// The capacity test refuses a refill that would have to grow the table and move it under the grid.
bool ViewLauncher::BuildLauncherEntries(bool allocate)
{
    if (allocate) {
        m_entries.clear();
        m_entries.reserve(m_entryCount + kExtraEntries);
    }
    if (m_entries.capacity() < static_cast<size_t>(m_entryCount + kExtraEntries))
        return false;
    bool keeper = ShowsPasswordKeeper();
    bool notes = IsNotesAppInstalled();
    bool update = ShowsUpdate();
    LauncherLayout layout =
        ChooseLauncherLayout(m_entryCount, keeper, notes, update, ScreenDpiY(),
                             GetSystemMetrics(SM_CYSCREEN), IsLandscapeScreen());
    // A rebuild (after a rotation) fills the same table, so that the grid's
    // pointer to it stays good.
    m_entries.clear();
    // Only icons loaded by LoadEntryIcon are destroyed; those from GetViewIcon are left alone.
    for (HICON icon : m_ownIcons)
        DestroyIcon(icon);
    m_ownIcons.clear();
    for (const ViewRow& row : m_viewList)
        m_entries.push_back(
            {row.viewId, row.name.c_str(), m_views->GetViewIcon(row.viewId, layout.iconSize)});
    if (keeper)
        m_entries.push_back(
            {kLauncherPasswordKeeper, L"Safrel Pro", LoadEntryIcon(kKeeperIcon, layout.iconSize)});
    if (notes)
        m_entries.push_back(
            {kLauncherNotesApp, L"Jotrel", LoadEntryIcon(kNotesIcon, layout.iconSize)});
    if (update)
        m_entries.push_back(
            {kLauncherUpdate, L"Tarvel Update", LoadEntryIcon(kUpdateIcon, layout.iconSize)});
    SIZE size = {};
    // Passing m_chosen keeps the current view, or the selection made before a rotation, selected.
    // The size that comes back is used to create the grid and place the dialog.
    m_grid.Setup(m_hwnd, static_cast<int>(m_entries.size()), m_entries.data(), m_chosen,
                 layout.iconSize, layout.columns, &size, m_picture);
    m_gridWidth = size.cx;
    m_gridHeight = size.cy;
    return true;
}

// Icons loaded without LR_SHARED must be destroyed by the caller, so each is recorded in
// m_ownIcons. When loading fails the entry is still added, with a null icon.
HICON ViewLauncher::LoadEntryIcon(UINT id, int size)
{
    HICON icon = static_cast<HICON>(
        LoadImageW(ProgramModule(), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
    if (icon)
        m_ownIcons.push_back(icon);
    return icon;
}

BOOL ViewLauncher::OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD)
{
    CBaseDialog::OnInitDialog(dialog, focus, lParam, SHIDIF_SIPDOWN);
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_STRING, kCmdDialogOk, GetResString(IDS_OK));
    CreateMenuBar(dialog, nullptr, reinterpret_cast<UINT_PTR>(bar), FALSE, SHCMBF_HMENU);

    if (m_views) {
        m_chosen = m_views->GetCurrentViewId();
        m_viewList = m_views->ListViews(false);
    }
    m_entryCount = static_cast<int>(m_viewList.size());
    // With no views, or no view access at all, the dialog closes at once with 0, the same result
    // as cancelling.
    if (m_entryCount == 0 || !BuildLauncherEntries(true)) {
        EndDialog(0);
        return TRUE;
    }
    // The entries are built before this call because the grid's width and height come from them.
    m_grid.Create(WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP, 0, 0, 0, m_gridWidth, m_gridHeight,
                  dialog, IDC_LIST, ProgramModule());
    Place(dialog);
    // Asks for the Back key to be reported to the dialog, where OnHotKey handles it.
    OverrideSoftKeys(VK_ESCAPE, 0, 0, 0, 0, SHMBOF_NODEFAULT | SHMBOF_NOTIFY,
                     SHMBOF_NODEFAULT | SHMBOF_NOTIFY);
    return TRUE;
}

// Centres the dialog on the parent's client area, or on the screen without a parent. A client
// width of 240 and a grid width of 180 give a left edge of 30.
void ViewLauncher::Place(HWND dialog)
{
    HWND parent = GetParent(dialog);
    RECT client = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (parent)
        GetClientRect(parent, &client);
    POINT at = {(client.left + client.right) / 2 - m_gridWidth / 2,
                (client.top + client.bottom) / 2 - m_gridHeight / 2};
    // The dialog is a pop-up: its place is in screen coordinates.
    if (parent)
        ClientToScreen(parent, &at);
    SetWindowPos(dialog, nullptr, at.x, at.y, m_gridWidth, m_gridHeight,
                 SWP_NOZORDER | SWP_SHOWWINDOW);
}

// Stretches the grid over the whole client area. A size message can arrive before the grid exists,
// and is then ignored.
void ViewLauncher::OnSize(HWND dialog, UINT, int, int)
{
    HWND grid = GetDlgItem(dialog, IDC_LIST);
    if (!grid)
        return;
    RECT client;
    GetClientRect(dialog, &client);
    MoveWindow(grid, 0, 0, client.right, client.bottom, TRUE);
    SetFocus(grid);
}

// The key press is ignored and the release closes the dialog with 0, which counts as nothing
// chosen.
void ViewLauncher::OnHotKey(HWND, int, UINT modifiers, UINT key)
{
    if ((modifiers & MOD_KEYUP) && key == VK_ESCAPE)
        EndDialog(0);
}

// OK, the menu bar command and a confirmed grid entry all end here. The selection is read before
// the dialog ends, while the grid still exists.
void ViewLauncher::OnCommand(HWND, UINT id, HWND, UINT code)
{
    if (id == IDOK || id == kCmdDialogOk || (id == IDC_LIST && code == SELECTION_CONFIRMED)) {
        m_chosen = m_grid.GetSelectedValue();
        EndDialog(1);
    }
}

// On a screen reset the selection is saved first, since the rebuild hands it back to the grid. The
// dialog is hidden while it moves, and Place shows it again at the new position.
void ViewLauncher::OnSettingChange(HWND dialog, WPARAM wParam, LPARAM)
{
    if (wParam != kScreenReset)
        return;
    m_chosen = m_grid.GetSelectedValue();
    BuildLauncherEntries(false);
    ShowWindow(dialog, SW_HIDE);
    Place(dialog);
}

void ViewLauncher::OnDestroy(HWND)
{
    FreeTables();
}

BOOL ViewLauncher::OnPaint()
{
    return TRUE;
}

// Focus given to the dialog itself is passed to the grid, so that keys reach the entries.
LRESULT ViewLauncher::OnMessage(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_SETFOCUS) {
        if (HWND grid = GetDlgItem(dialog, IDC_LIST))
            SetFocus(grid);
    }
    return 0;
}

// Can be called repeatedly, since the icon list is emptied after its handles are destroyed. Once
// the capacity is given up, BuildLauncherEntries(false) returns false.
void ViewLauncher::FreeTables()
{
    m_entries.clear();
    m_viewList.clear();
    m_entries.shrink_to_fit();
    for (HICON icon : m_ownIcons)
        DestroyIcon(icon);
    m_ownIcons.clear();
}
