/*
 * Shows the options menu, a modal list with an About row, the fixed option areas and one row for
 * each view. Show runs the dialog, AddRows fills the list, and OnRowAction opens what the chosen
 * row's id stands for. A view row's id is the view id combined with kRowViewFlag, which separates
 * it from the fixed rows. Once the dialog is done, Show compares the current view with the one
 * from before and has the main window switch if they differ.
 */
#include "Dialogs/OptionsMenuDialog.h"

#include <cwchar>

#include "Dialogs/CAboutDialog.h"
#include "Dialogs/CCategoriesDialog.h"
#include "Dialogs/GeneralOptionsPage.h"
#include "Dialogs/ThemesPage.h"
#include "Views/CViewBase.h"
#include "Views/CViewManager.h"
#include "core/AppMessages.h"
#include "core/CApplication.h"
#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "core/TextCopy.h"

namespace {

enum OptionsString : UINT {
    kIdsTitle = 429,
    kIdsAbout = 17512,
    kIdsGeneral = 1900,
    kIdsCategories = 804,
    kIdsThemes = 22000,
};

constexpr int kHeaderIcon = 100;
constexpr wchar_t kRegisteredName[] = L"Tarvel\u00AE";

struct AreaRow {
    DWORD id;
    UINT label;
};

// The option areas below the About row, in their order.
constexpr AreaRow kAreaRows[] = {
    {kRowGeneral, kIdsGeneral},
    {kRowCategories, kIdsCategories},
    {kRowThemes, kIdsThemes},
};

void FormatAboutLabel(wchar_t* label, int size)
{
    // _snwprintf writes no terminator when the text fills the buffer, so the last character is set
    // by hand; size must be at least 1.
    _snwprintf(label, size, GetResString(kIdsAbout), kRegisteredName);
    label[size - 1] = 0;
}

}  // namespace

INT_PTR OptionsMenuDialog::Show(HWND owner)
{
    CApplication& app = *GetApp();
    CViewManager& views = app.GetViewManager();
    const int viewBefore = views.GetCurrentViewId();

    wchar_t title[64];
    // Copied because a language-module text lasts only until the next one is asked for, and
    // filling the rows asks for more.
    CopyTextBounded(title, 64, GetResString(kIdsTitle));
    INT_PTR result;
    do {
        result = DoModal(owner, ProgramModule(), kDialogTemplateCaptioned, title, TRUE, kHeaderIcon);
    } while (result == kCmdAllOptions);

    const int viewAfter = views.GetCurrentViewId();
    // The message is posted, not sent, so Show returns without waiting for the switch.
    if (viewAfter != viewBefore && app.GetMainWindow())
        PostMessageW(app.GetMainWindow(), WM_SWITCH_VIEW, static_cast<WPARAM>(viewAfter), 0);
    return result;
}

int OptionsMenuDialog::AddRows(HWND dialog, WPARAM, LPARAM)
{
    // Stays null if no popup is handed back; the About command is then missing from the menu, but
    // its row is still added.
    HMENU popup = nullptr;
    OptionPageMenu(this, dialog, nullptr, &popup, FALSE, kMenuKeepPopup);

    wchar_t about[128];
    FormatAboutLabel(about, 128);
    if (popup)
        AppendMenuW(popup, MF_STRING, kCmdOptionsAbout, about);
    AddOptionRow(m_rows, kRowCommand, nullptr, kRowAbout, about, nullptr, TRUE, FALSE);
    AddAreaRows();
    AddViewRows();

    // The list is filled from m_rows, so all rows have to be added before this, and row 0 can be
    // selected only after it.
    FillOptionList(&m_list, m_rows);
    m_list.SelectRowAndFocus(0);
    OverrideSoftKeys(VK_ESCAPE, 0, 0, 0, 0, SHMBOF_NODEFAULT | SHMBOF_NOTIFY,
                     SHMBOF_NODEFAULT | SHMBOF_NOTIFY);
    return 0;
}

void OptionsMenuDialog::AddAreaRows()
{
    for (const AreaRow& row : kAreaRows)
        AddOptionRow(m_rows, kRowCommand, nullptr, row.id, GetResString(row.label), nullptr, TRUE,
                     FALSE);
}

void OptionsMenuDialog::AddViewRows()
{
    // Every registered view, switched on or off, in the manager's order.
    ViewListEntry* list = nullptr;
    const int count = GetApp()->GetViewManager().GetViewList(nullptr, &list, true);
    if (!list)
        return;
    // OnRowAction recovers the view id from the low 16 bits, so ids must fit there and the flag
    // must lie above them.
    for (int i = 0; i < count; ++i)
        AddOptionRow(m_rows, kRowCommand, nullptr,
                     static_cast<DWORD>(list[i].viewId) | kRowViewFlag, list[i].title, nullptr, TRUE,
                     FALSE);
    // The array belongs to this caller, and the titles are read from it, so it is released only
    // after the last row is added.
    LocalFree(list);
}

void OptionsMenuDialog::OnCommand(HWND dialog, UINT id, HWND, UINT)
{
    // The commands common to option pages are tried first; only an id they do not take is compared
    // with About.
    if (OptionPageCommand(this, dialog, id))
        return;
    if (id == kCmdOptionsAbout)
        CAboutDialog::Show(dialog);
}

int OptionsMenuDialog::OnRowAction(int, DWORD id, wchar_t)
{
    if (id & kRowViewFlag) {
        // The lookup can fail, in which case nothing opens and the focus simply goes back to the
        // list.
        CViewBase* view = GetApp()->GetViewManager().FindView(static_cast<int>(id & 0xFFFF));
        if (view)
            view->ShowOptions(m_hwnd);
    } else {
        OpenArea(id);
    }
    SetFocus(m_list.GetWindow());
    return 1;
}

void OptionsMenuDialog::OpenArea(DWORD id)
{
    switch (id) {
    case kRowAbout:
        CAboutDialog::Show(m_hwnd);
        break;
    case kRowGeneral: {
        GeneralOptionsPage page;
        page.Show(m_hwnd);
        break;
    }
    case kRowCategories:
        CCategoriesDialog::Show(m_hwnd, CCategoriesDialog::kEdit, &GetApp()->GetCategories(),
                                nullptr, nullptr);
        break;
    case kRowThemes: {
        ThemesPage page;
        page.Show(m_hwnd);
        break;
    }
    default:
        break;
    }
}
