#pragma once

#include <windows.h>

#include <pimstore.h>

#include "Views/base/CViewBase.h"
#include "Views/list/CViewListPart.h"
#include "Views/tasks/TasksRules.h"
#include "pim/ItemPtrArray.h"
#include "pim/ListEntry.h"
#include "pim/TaskGrouping.h"

class CommaList;
struct ListSettings;

// The device's tasks as one list in collapsible groups: filtered by the
// view's options and category filter, sorted by three keys, grouped by
// Tasks.Grouping. Loaded on the loader thread, painted on the painter thread.
class CView_Tasks : public CViewBase {
public:
    CView_Tasks();
    ~CView_Tasks() override;

    // The tasks have no day of their own: today stands for them.
    int FirstDay() override;
    int LastDay() override;
    bool GetSelectedRange(double* first, double* last) override;

    // The list, its entries and the groups; read them under the view lock.
    ItemListCtrl& GetList() { return m_listPart.GetList(); }
    EntryList& GetEntries() { return m_listPart.GetEntries(); }
    TaskGrouping& GetGrouping() { return m_grouping; }
    // What the selection is, copied under the view lock for the UI thread.
    ListSelection GetSelection() { return m_listPart.GetSelection(); }

    // The next load takes the groups' expanded state from the options, as
    // the first load after start does.
    static void SetFirstLoad(bool on);
    bool LoadData() override;
    bool Paint(CMemoryDC& dc) override;
    void OnTasksLoaded() override;
    void OnDataChanged(int folder, int oid, int message) override;

    // Tasks.Categories and Tasks.NoCategories hold the own filter, kept by
    // the list part.
    void GetCategoryFilter(CommaList* list, int* noCategories) override;
    void SetCategoryFilter(CommaList* list, int noCategories) override;
    bool HasFilter() override { return false; }
    void ApplyFilter() override;
    void Reload() override;

    // The title counts the days ahead shown (Tasks.NDays).
    void UpdateTitle() override;
    void OnCurrentDateChanged(double date) override;
    void OnSettingsChanged() override;
    int ShowOptions(HWND parent) override;
    bool Activate(HWND parent) override;
    bool Deactivate() override;
    void UpdateMenuBar(bool force) override;

protected:
    void InitDefaults() override;
    void ClearEntries() override;
    void OnCommand(UINT id, HWND control, UINT code) override;
    void OnInitMenuPopup(HMENU menu, UINT position, BOOL systemMenu) override;
    void OnContextMenu(HWND window, int screenX, int screenY, int clientX, int clientY,
                       BOOL keyboard) override;
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Left and right run the actions the options give them; Enter and "*"
    // open and close groups.
    void OnKeyDown(UINT virtualKey, LPARAM keyData) override;
    void OnKeyUp(UINT virtualKey, LPARAM keyData) override;
    // A tap on a group's header opens or closes it.
    void OnPenDown(UINT keys, int x, int y, int screenX, int screenY) override;
    void OnPenUp(UINT keys, int x, int y, int screenX, int screenY) override;
    void OnSetFocus(HWND losing) override;
    // The list scrolls in the view's own window.
    void OnSize(UINT type, int width, int height) override;
    void LayoutList() override;
    void OnVScroll(HWND bar, UINT code, int position, SCROLLINFO& info) override;

    // The full menu's pop-ups: the days one is checked when it opens.
    void CheckDaysMenu(HMENU menu);

private:
    void FillListSettings(ListSettings* settings);
    // Under the view lock: the entries again from the groups, the selected
    // task or group still selected.
    void RebuildEntries();
    // After a layout: the row the key names is selected again; when it shows
    // no more, the row that took its place.
    void SelectKeptRow(const TaskRowKey& key, int oldIndex);
    void ToggleSelectedGroup();
    void ToggleAllGroups();
    void StepSelectedImportance();
    void RunKeyAction(int action);
    HMENU BuildGroupingMenu();
    HMENU BuildDaysMenu();
    void BuildFullMenu() override;
    bool RunTasksCommand(UINT id);

    ItemPtrArray m_tasks;
    CViewListPart m_listPart;
    TaskGrouping m_grouping;
};
