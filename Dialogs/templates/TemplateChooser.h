#pragma once

#include <windows.h>
#include <commctrl.h>

#include "controls/CBaseDialog.h"
#include "core/CFolderFileList.h"

// One template of the chooser's list.
struct TemplateEntry {
    wchar_t path[MAX_PATH];
    wchar_t subject[128];
    int kind; // 1 appointment, 3 task, kKindNoTemplate, 0 when the file could not be read
};

// The kind of the first entry of choose mode: start without a template.
constexpr int kKindNoTemplate = 102;

// Keeps the ".ati" and ".tti" files of a folder.
class TemplateFileList : public CFolderFileList {
public:
    bool Filter(const WIN32_FIND_DATAW& entry) override;
};

// A template's file name: more than four characters, ending in ".ati" or
// ".tti" (any case).
bool IsTemplateFileName(const wchar_t* name);

// How many appointment and task templates the Templates folder holds; both 0
// when the folder is unknown. Either pointer may be null.
void CountTemplates(int* appointments, int* tasks);

// The item templates listed by subject. In choose mode the user picks a
// template of one kind for a new item (or none); in manage mode templates are
// created, edited and deleted.
class TemplateChooser : public CBaseDialog {
public:
    enum Mode : int { kModeManage = 0, kModeChoose = 1 };

    // In choose mode kind is 1 (appointment templates) or 3 (task templates).
    // True only in choose mode when a template was chosen: its path is then
    // copied into path, a buffer of MAX_PATH characters.
    static bool Show(HWND parent, int mode, wchar_t* path, int kind);

    TemplateChooser();
    ~TemplateChooser() override;

    BOOL OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags) override;
    void Layout(HWND dialog, RECT& free) override;
    void OnSetFocus(HWND losing) override;
    LRESULT OnNotify(HWND dialog, NMHDR* header, HWND sender, UINT_PTR senderId,
                     UINT code) override;
    void OnCommand(HWND dialog, UINT id, HWND control, UINT code) override;
    void OnDestroy(HWND dialog) override;
    void OnInitMenuPopup(HWND dialog, HMENU menu, UINT index, BOOL systemMenu) override;

    // The entry behind the selected row; null when no row is selected.
    const TemplateEntry* GetSelectedEntry() const;
    int GetEntryCount() const { return m_count; }
    HWND GetListWindow() const { return m_list; }

    // Selects the next row whose subject starts with one of the key's letters
    // (of the phone keypad); false when none does.
    bool TypeAhead(UINT key);

private:
    static LRESULT CALLBACK ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR self);

    void Fill();
    void FreeEntries();
    void SelectRow(int row);
    const TemplateEntry* EntryOfRow(int row) const;
    int SelectedRow() const;
    void UpdateColumnWidth();
    void BuildMenuBar(HWND dialog);
    void CreateImageList();
    void DeleteSelected();
    // Runs the template editor of the command (new appointment or task
    // template, or the selected one) and refills the list when it saved.
    void RunEditor(UINT command);

    TemplateEntry* m_entries = nullptr;
    int m_count = 0;
    HIMAGELIST m_images = nullptr;
    TemplateFileList m_files;
    HWND m_list = nullptr;
    int m_mode = kModeManage;
    int m_kind = 0;
    wchar_t m_chosen[MAX_PATH] = {};
};
