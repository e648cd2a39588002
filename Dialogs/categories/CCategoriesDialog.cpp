/*
 * Lists the categories of a table, either to edit them or to tick some of them. Icons, colours,
 * time windows, new categories and deletions go into the table at once, so Cancel does not take
 * them back; only the ticks wait for OK. A tap on part of a row becomes the same command as the
 * matching menu entry, and OnCommand carries it out on the selected row. A row number is a place
 * in the list, while an entry index belongs to the table, and GetRowEntry leads from one to the
 * other.
 */
#include "Dialogs/categories/CCategoriesDialog.h"

#include <devicecompat.h>

#include "Dialogs/categories/CIconChooserDialog.h"
#include "Dialogs/optbase/CPaletteDialog.h"
#include "Dialogs/optbase/TextEditorDialog.h"
#include "Dialogs/categories/CategoryTimeWindowDialog.h"
#include "Dialogs/optbase/OwnerDrawnList.h"
#include "core/AppServices.h"
#include "core/CommaList.h"
#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "core/RefString.h"
#include "core/ScreenScaling.h"
#include "pim/CategoryTable.h"
#include "Dialogs/DialogIds.h"
#include "Dialogs/categories/CategoryIds.h"

namespace {

constexpr int kHeaderIcon = 278;
constexpr int kIconQuerySize = 16;

constexpr UINT kCmdCategorySettings = 12104;

constexpr UINT kStringCategorySettings = 1050;
// Indexed by the mode, so the order must follow that of the modes.
constexpr UINT kTitles[] = {804, 4003, 485};

void AppendString(HMENU menu, UINT id, UINT textId)
{
    AppendMenuW(menu, MF_STRING, id, GetResString(textId));
}

} // namespace

// The checked names are read when the list is filled and rewritten on OK, but only outside edit
// mode. The mode's range is tested first because it picks the title, to which an item name is
// added in brackets.
int CCategoriesDialog::Show(HWND parent, int mode, CategoryTable* table, CommaList* checked,
                            const wchar_t* itemName)
{
    if (!table || mode < kEdit || mode > kChooseFilter)
        return 0;
    RefString title(GetResString(kTitles[mode]));
    if (itemName) {
        title.Append(L" (");
        title.Append(itemName);
        title.Append(L")");
    }
    CCategoriesDialog dialog;
    dialog.m_table = table;
    dialog.m_checked = checked;
    dialog.m_mode = mode;
    const INT_PTR result = dialog.DoModal(parent, ProgramModule(), kDialogTemplateCaptioned,
                                          title.c_str(), TRUE, kHeaderIcon);
    return result == 1 ? 1 : 0;
}

BOOL CCategoriesDialog::OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags)
{
    CBaseDialog::OnInitDialog(dialog, focus, lParam, initFlags);

    HMENU bar = CreateMenu();
    HMENU popup = CreatePopupMenu();
    AppendString(bar, kCmdDialogOk, IDS_OK);
    // Choosing a filter cannot add or delete categories; its menu has a Cancel entry instead.
    if (m_mode != kChooseFilter) {
        AppendString(popup, IDM_CAT_NEW, IDS_CAT_NEW);
        AppendString(popup, IDM_CAT_DELETE, IDS_CAT_DELETE);
        AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    }
    AppendString(popup, IDM_CAT_SET_ICON, IDS_CAT_SET_ICON);
    AppendString(popup, IDM_CLEAR_ICON, IDS_CAT_CLEAR_ICON);
    AppendString(popup, IDM_SET_COLOR, IDS_CAT_SET_COLOR);
    AppendString(popup, IDM_CAT_CLEAR_COLOR, IDS_CAT_CLEAR_COLOR);
    AppendString(popup, kCmdCategorySettings, kStringCategorySettings);
    if (m_mode == kChooseFilter)
        AppendString(popup, kCmdDialogCancel, IDS_CANCEL);
    // From here the pop-up belongs to the bar and is destroyed along with it.
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), GetResString(IDS_MENU));
    CreateMenuBar(dialog, nullptr, reinterpret_cast<UINT_PTR>(bar), FALSE, SHCMBF_HMENU);

    m_list.Create(dialog, ProgramModule(), kListId, 0, 0);
    const RECT free = GetDialogFreeArea(dialog, m_header);
    m_list.Layout(&free);
    if (m_mode == kEdit)
        m_list.Fill(m_table, true, nullptr);
    else
        m_list.Fill(m_table, false, m_checked);
    m_list.SelectRowAndFocus(0);
    return TRUE;
}

void CCategoriesDialog::Layout(HWND, RECT& free)
{
    // The list has no window until OnInitDialog creates it.
    if (m_list.GetWindow())
        m_list.Layout(&free);
}

LRESULT CCategoriesDialog::OnNotify(HWND, NMHDR* header, HWND, UINT_PTR senderId, UINT)
{
    if (senderId != kListId)
        return 0;
    return m_list.HandleNotify(header);
}

// The special entries are numbers 0 and 1, but only while the list shows them; otherwise these
// numbers belong to ordinary categories.
bool CCategoriesDialog::IsSpecialEntry(int entryIndex) const
{
    return m_list.ShowsSpecials() && entryIndex < 2;
}

// The part of the row that was tapped comes in wParam and the row in lParam. Only the row menu
// uses that row; the posted commands act on the row selected when they run.
LRESULT CCategoriesDialog::OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_LIST_ROW_ACTIVATED)
        return 0;
    UINT command = 0;
    switch (wParam) {
    case CCategoryList::kPartName:
        ShowRowMenu(static_cast<int>(lParam));
        return 1;
    case CCategoryList::kPartIcon:
        command = IDM_CAT_SET_ICON;
        break;
    case CCategoryList::kPartColor:
        command = IDM_SET_COLOR;
        break;
    case CCategoryList::kPartTimeWindow:
        command = kCmdCategorySettings;
        break;
    default:
        return 1;
    }
    // Posting lets the list finish with the tap before a modal dialog opens.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    return 1;
}

void CCategoriesDialog::ShowRowMenu(int row)
{
    HWND list = m_list.GetWindow();
    RECT rowRect = {};
    // LVM_GETITEMRECT reads the wanted part from the left field before it fills in the rectangle.
    rowRect.left = LVIR_BOUNDS;
    if (!SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rowRect)))
        return;
    RECT client = {};
    GetClientRect(list, &client);
    // The menu's right edge is aligned to this point, just inside the list and at the row's lower
    // edge: with a client width of 240 and a scaled inset of 3, it is at 237.
    POINT at = {client.right - GetScaledMetrics().X(3), rowRect.bottom};
    ClientToScreen(list, &at);
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    AppendString(menu, IDM_CAT_SET_ICON, IDS_CAT_SET_ICON);
    AppendString(menu, IDM_SET_COLOR, IDS_CAT_SET_COLOR);
    AppendString(menu, kCmdCategorySettings, kStringCategorySettings);
    // Without TPM_RETURNCMD the choice reaches the dialog as a WM_COMMAND message, so the menu can
    // be destroyed as soon as this returns.
    TrackPopupMenuEx(menu, TPM_RIGHTALIGN, at.x, at.y + GetScaledMetrics().Y(1), m_hwnd, nullptr);
    DestroyMenu(menu);
}

// Serves both the soft-key pop-up and the row menu; EnableMenuItem does nothing for an id that a
// menu lacks. With no row selected the items keep their state.
void CCategoriesDialog::OnInitMenuPopup(HWND, HMENU menu, UINT, BOOL)
{
    int entryIndex = -1;
    const int row = m_list.GetSelectedRow();
    const CategoryInfo* entry = row >= 0 ? m_list.GetRowEntry(row, &entryIndex) : nullptr;
    if (!entry)
        return;
    const UINT special = IsSpecialEntry(entryIndex) ? MF_GRAYED : MF_ENABLED;
    EnableMenuItem(menu, IDM_CAT_DELETE, MF_BYCOMMAND | special);
    EnableMenuItem(menu, kCmdCategorySettings, MF_BYCOMMAND | special);
    EnableMenuItem(menu, IDM_CAT_CLEAR_COLOR,
                   MF_BYCOMMAND | (entry->HasColor() ? MF_ENABLED : MF_GRAYED));
    int size = 0;
    // The icon is fetched only to learn whether there is one to clear.
    const bool hasIcon = m_list.GetEntryIcon(entryIndex, kIconQuerySize, &size) != nullptr;
    EnableMenuItem(menu, IDM_CLEAR_ICON, MF_BYCOMMAND | (hasIcon ? MF_ENABLED : MF_GRAYED));
}

void CCategoriesDialog::OnCommand(HWND dialog, UINT id, HWND, UINT)
{
    switch (id) {
    case IDOK:
    case kCmdDialogOk:
        // Edit mode has nothing to collect, as its changes are in the table already.
        if (m_mode != kEdit)
            m_list.GetCheckedNames(m_checked);
        EndDialog(1);
        return;
    case IDCANCEL:
    case kCmdDialogCancel:
        EndDialog(0);
        return;
    case IDM_CAT_NEW:
        // A new category needs no selected row: a list without categories
        // must be able to get its first.
        if (m_mode != kChooseFilter)
            NewCategory();
        SetFocus(m_list.GetWindow());
        return;
    default:
        break;
    }

    const int row = m_list.GetSelectedRow();
    int entryIndex = -1;
    // The pointer leads to the entry itself, so the colour and time window set below take effect
    // without a further call.
    CategoryInfo* entry = row >= 0 ? m_list.GetRowEntry(row, &entryIndex) : nullptr;
    if (!entry)
        return;
    // The table's entry may lose its name (a delete), so work on a copy.
    const RefString name(entry->GetName() ? entry->GetName() : L"");
    const bool special = IsSpecialEntry(entryIndex);
    switch (id) {
    case IDM_CAT_SET_ICON: {
        RefString path;
        // A cancelled chooser or an empty path leaves the icon as it was. Special entries are
        // addressed by index, the others by name.
        if (CIconChooserDialog::Show(dialog, name, &path) && !path.IsEmpty()) {
            if (special)
                m_table->SetSpecialIcon(entryIndex, path);
            else
                m_table->SetIcon(name, path);
        }
        m_list.RedrawRow(row);
        break;
    }
    case IDM_CLEAR_ICON:
        if (special)
            m_table->DeleteSpecialIcon(entryIndex);
        else
            m_table->DeleteIcon(name);
        m_list.RedrawRow(row);
        break;
    case IDM_SET_COLOR: {
        PaletteRequest request = {};
        request.parent = dialog;
        request.instance = ProgramModule();
        // The mask keeps the three colour bytes, so 0xFF123456 would become 0x123456.
        request.initial = entry->m_color & 0xFFFFFF;
        request.title = name;
        request.headerIcon = kPaletteHeaderIcon;
        // Any result but 1 leaves the entry's colour alone, including the state of having none.
        if (RunPaletteDialog(&request) == 1)
            entry->m_color = request.chosen;
        m_list.RedrawRow(row);
        break;
    }
    case IDM_CAT_CLEAR_COLOR:
        entry->m_color = CategoryInfo::kNoColor;
        m_list.RedrawRow(row);
        break;
    case kCmdCategorySettings:
        // The special entries have no time windows (their menu entry is grey).
        if (!special)
            CategoryTimeWindowDialog::Show(dialog, name, &entry->m_window);
        m_list.RedrawRow(row);
        break;
    case IDM_CAT_DELETE:
        if (!special)
            DeleteCategory(entryIndex, name);
        break;
    default:
        return;
    }
    // A dialog opened above may have taken the focus, and the keys should work on the list again.
    SetFocus(m_list.GetWindow());
}

void CCategoriesDialog::NewCategory()
{
    RefString text;
    CategoryNameDialog nameDialog;
    if (!nameDialog.Show(m_hwnd, text, GetResString(IDS_CAT_NEW)) || text.IsEmpty())
        return;
    // A name typed as "  Work " is added as "Work". One made of blanks alone passes the test above
    // and becomes empty here, which leaves it to the table to refuse.
    text.Trim();
    // The table refuses an empty name, one it has and any name once full.
    if (m_table->Add(text, true) >= 0)
        m_list.AddCategoryRow(text, m_mode != kEdit, true);
}

// Deletes in two calls. If the first returns true, the category counts as in use, so a message
// appears and it stays; otherwise the second call, with its third argument true, does the
// deleting.
void CCategoriesDialog::DeleteCategory(int entryIndex, const wchar_t* name)
{
    int uses = 0;
    if (m_table->Delete(name, &uses, false, nullptr)) {
        ResMessageBox(m_hwnd, IDS_CAT_IN_USE, IDS_CATEGORIES, MB_ICONHAND);
        return;
    }
    // This stays 0 unless the table reports a deletion, and then the row is kept too, so that list
    // and table agree.
    int deleted = 0;
    m_table->Delete(name, nullptr, true, &deleted);
    if (deleted)
        m_list.RemoveRowOfEntry(entryIndex);
}
