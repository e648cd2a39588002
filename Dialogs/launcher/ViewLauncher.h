#pragma once

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "controls/CBaseDialog.h"
#include "controls/IconGrid.h"

#include "Dialogs/ViewAccess.h"

// The entry values beyond the view ids.
enum LauncherEntryValue : int {
    kLauncherPasswordKeeper = 40,
    kLauncherNotesApp = 50,
    kLauncherUpdate = 60,
};

// How the launcher lays out its entries: the views' count and the extra
// entries decide the number of cells, the screen the icon size and columns.
struct LauncherLayout {
    int count;
    int iconSize;
    int columns;
};
LauncherLayout ChooseLauncherLayout(int enabledViews, bool passwordKeeper, bool notesApp,
                                    bool update, int dpiY, int screenHeight, bool landscape);

// The icon grid of the enabled views, the companion programs and the update,
// shown when the user asks for the list of views.
class ViewLauncher : public CBaseDialog {
public:
    ViewLauncher() = default;
    ~ViewLauncher() override;

    // Runs the launcher and acts on the choice: a view id to switch to, 40
    // after the password keeper's promotion, 60 after the update check; 0
    // when nothing was chosen or a companion program was started.
    static int ShowViewLauncher(HWND parent, ViewAccess* views);

    // Fills the entry table and sets up the grid; false when there is no
    // table to fill.
    bool BuildLauncherEntries(bool allocate);
    const IconGridItem* GetEntries() const { return m_entries.data(); }
    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    IconGrid& GetGrid() { return m_grid; }

protected:
    BOOL OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags) override;
    void OnSize(HWND dialog, UINT type, int width, int height) override;
    void OnHotKey(HWND dialog, int id, UINT modifiers, UINT key) override;
    void OnCommand(HWND dialog, UINT id, HWND control, UINT code) override;
    void OnSettingChange(HWND dialog, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy(HWND dialog) override;
    BOOL OnPaint() override;
    LRESULT OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Place(HWND dialog);
    void FreeTables();
    HICON LoadEntryIcon(UINT id, int size);

    IconGrid m_grid;
    ViewAccess* m_views = nullptr;
    std::vector<ViewRow> m_viewList;
    std::vector<IconGridItem> m_entries;
    std::vector<HICON> m_ownIcons; // the companion and update icons
    int m_chosen = 0;
    int m_gridWidth = 0;
    int m_gridHeight = 0;
    HIMAGELIST m_picture = nullptr;
    int m_entryCount = 0;
};
