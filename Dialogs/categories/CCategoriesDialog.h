#pragma once

#include <windows.h>

#include "Dialogs/categories/CCategoryList.h"
#include "controls/CBaseDialog.h"
#include "Dialogs/DialogIds.h"

class CategoryTable;
class CommaList;

// The device's categories: new categories, deleting those that no item
// uses, an icon and a colour for each category and for the two special
// entries, and each category's time windows. Every change takes effect at
// once in the category table (and, for new and deleted categories, in the
// store's category database); OK and Cancel only decide whether the checked
// names go back to the caller.
class CCategoriesDialog : public CBaseDialog {
public:
    enum Mode {
        kEdit = 0,        // the options dialog: every entry, no check boxes
        kChooseItem = 1,  // an item's categories, with check boxes
        kChooseFilter = 2 // a view's filter, with check boxes
    };
    static constexpr int kListId = IDC_LIST;

    // Mode 1 callers pass the item's categories, mode 2 callers the view's
    // filter and a name for the title; OK in those modes replaces the list's
    // contents by the checked names. 1 for OK (and the Back key, which
    // leaves the list as it was), 0 for Cancel, for a mode other than 0 to
    // 2 and without a table.
    static int Show(HWND parent, int mode, CategoryTable* table, CommaList* checked,
                    const wchar_t* itemName);

    CCategoriesDialog() = default;

    BOOL OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags) override;
    void Layout(HWND dialog, RECT& free) override;
    LRESULT OnNotify(HWND dialog, NMHDR* header, HWND sender, UINT_PTR senderId,
                     UINT code) override;
    void OnCommand(HWND dialog, UINT id, HWND control, UINT code) override;
    void OnInitMenuPopup(HWND dialog, HMENU menu, UINT index, BOOL systemMenu) override;
    LRESULT OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;

    CCategoryList& GetList() { return m_list; }

private:
    void ShowRowMenu(int row);
    bool IsSpecialEntry(int entryIndex) const;
    void NewCategory();
    void DeleteCategory(int entryIndex, const wchar_t* name);

    CCategoryList m_list;
    CategoryTable* m_table = nullptr;
    CommaList* m_checked = nullptr;
    int m_mode = kEdit;
};
