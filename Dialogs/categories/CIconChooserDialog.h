#pragma once

#include <windows.h>
#include <commctrl.h>

#include "Dialogs/categories/CIcoFolderList.h"
#include "controls/CBaseDialog.h"
#include "core/RefString.h"
#include "Dialogs/DialogIds.h"
#include "Dialogs/categories/CategoryIds.h"

// Picks an icon file (".ico") for a category from a grid of cells, several
// per row, showing one icon set at a time: the "Icons" folder itself (the
// default set, listed under the product's name) or one of its sub-folders.
// The set in use is remembered in App.IconSet. A tap on a cell, or
// activating it with the keys, chooses the icon and closes the dialog.
class CIconChooserDialog : public CBaseDialog {
public:
    static constexpr int kListId = IDC_LIST;
    static constexpr UINT kMsgLoadIconSet = 2024;
    static constexpr UINT kCmdSetsHeading = IDM_CAT_SETS_HEADING;
    static constexpr UINT kCmdDefaultSet = IDM_CAT_DEFAULT_SET;
    static constexpr UINT kCmdAbout = IDM_CAT_ABOUT;
    // The sets' commands end below the about command.
    static constexpr int kMaxIconSets = static_cast<int>(kCmdAbout - kCmdDefaultSet - 1);

    // 1 with the chosen file's full path in *path, 0 when cancelled (the
    // path is then left as it was).
    static int Show(HWND parent, const wchar_t* title, RefString* path);

    CIconChooserDialog() = default;

    BOOL OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags) override;
    void Layout(HWND dialog, RECT& free) override;
    LRESULT OnNotify(HWND dialog, NMHDR* header, HWND sender, UINT_PTR senderId,
                     UINT code) override;
    void OnHotKey(HWND dialog, int id, UINT modifiers, UINT key) override;
    void OnCommand(HWND dialog, UINT id, HWND control, UINT code) override;
    void OnDestroy(HWND dialog) override;
    void OnInitMenuPopup(HWND dialog, HMENU menu, UINT index, BOOL systemMenu) override;
    LRESULT OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;

    // The grid as built last: for the tests and the drawing.
    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    int GetSelectedIndex() const { return m_selectedIndex; }
    const CFolderFileList& GetIconFiles() const { return m_files; }
    HWND GetListWindow() const { return m_list; }

private:
    static LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR self);
    // Set -1: the remembered set; 0: the default; n: the n-th sub-folder.
    void LoadIconSet(int set);
    void BuildColumns();
    void BuildRows();
    void Select(int column, int row);
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw);
    void DrawCell(HDC dc, int row, int column, RECT cell);
    void OnTap();
    void OnActivate(NMITEMACTIVATE* activate);
    bool HitCell(POINT clientPoint, int* row, int* column) const;

    RefString m_title;
    CIcoFolderList m_files;
    CIconSetList m_sets;
    HWND m_list = nullptr;
    int m_columnWidth = 0;
    int m_cellSize = 0;
    int m_columns = 0;
    int m_rows = 0;
    UINT m_lastSetCommand = 0;
    int m_selectedColumn = 0;
    int m_selectedRow = 0;
    int m_selectedIndex = 0;
    int m_lastScreenWidth = 0;
    int m_iconSize = 16;
    HIMAGELIST m_images = nullptr;
};
