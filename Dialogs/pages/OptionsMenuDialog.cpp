/*
 * Builds a menu of command rows and opens a page or dialog for the row picked. AddRows lists
 * About, the fixed areas and then the registered views; OnRowAction tells views from areas by the
 * top bit of the row id and passes areas to OpenArea. What it opens gets this dialog as its owner.
 * Show surrounds all this with a comparison of the current view, since a page may change it.
 */
#include "Dialogs/pages/OptionsMenuDialog.h"

#include <cwchar>

#include "Dialogs/about/CAboutDialog.h"
#include "Dialogs/categories/CCategoriesDialog.h"
#include "Dialogs/optbase/CColorSettingsDialog.h"
#include "Dialogs/pages/CalendarOptionsPage.h"
#include "Dialogs/pages/GeneralOptionsPage.h"
#include "Dialogs/pages/PreviewOptionsPage.h"
#include "Dialogs/pages/RemindersOptionsPage.h"
#include "Dialogs/templates/TemplateChooser.h"
#include "Dialogs/pages/ThemesPage.h"
#include "Dialogs/ViewAccess.h"
#include "core/AppMessages.h"
#include "core/BaseServices.h"
#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "core/TextCopy.h"
#include "pim/CategoryTable.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Dialogs/pages/PageIds.h"
#include "Dialogs/templates/TemplateIds.h"

namespace {

enum OptionsString : UINT {
    kIdsTitle = IDS_PAGE_TITLE_429,
    kIdsAbout = IDS_PAGE_ABOUT,
    kIdsGeneral = IDS_PAGE_TITLE,
    kIdsColors = IDS_PAGE_COLORS,
    kIdsCategories = IDS_PAGE_CATEGORIES,
    kIdsTemplates = IDS_TEMPLATE_CHOOSER_TITLE_MANAGE,
    kIdsThemes = IDS_PAGE_THEMES,
    kIdsCalendar = IDS_PAGE_CALENDAR,
    kIdsReminders = IDS_PAGE_REMINDERS_658,
    kIdsPreview = IDS_PAGE_PREVIEW,
};

constexpr int kHeaderIcon = 100;
// 00AE is the registered-trademark sign, escaped so that it does not depend on the source file's
// encoding.
constexpr wchar_t kRegisteredName[] = L"Tarvel\u00AE";

struct AreaRow {
    DWORD id;
    UINT label;
};

// The option areas below the About row, in their order.
constexpr AreaRow kAreaRows[] = {
    {kRowGeneral, kIdsGeneral},     {kRowColors, kIdsColors},   {kRowCategories, kIdsCategories},
    {kRowTemplates, kIdsTemplates}, {kRowThemes, kIdsThemes},   {kRowCalendar, kIdsCalendar},
    {kRowReminders, kIdsReminders}, {kRowPreview, kIdsPreview},
};

// Runs a page of the options on the stack over the owner.
template <class Page> void RunPage(HWND owner)
{
    Page page;
    page.Show(owner);
}

void FormatAboutLabel(wchar_t* label, int size)
{
    // The resource text is the format and has to take one wide string, the name. The last place is
    // set to 0 because _snwprintf does not terminate a text that fills the buffer.
    _snwprintf(label, size, GetResString(kIdsAbout), kRegisteredName);
    label[size - 1] = 0;
}

} // namespace

INT_PTR OptionsMenuDialog::Show(HWND owner)
{
    ViewAccess* views = GetViewAccess();
    // Read once before the loop, so a view change in an earlier round still counts. Without view
    // access both ids are 0 and no switch is posted.
    const int viewBefore = views ? views->GetCurrentViewId() : 0;

    wchar_t title[64];
    CopyTextBounded(title, 64, GetResString(kIdsTitle));
    INT_PTR result;
    do {
        result =
            DoModal(owner, ProgramModule(), kDialogTemplateCaptioned, title, TRUE, kHeaderIcon);
    } while (result == kCmdAllOptions);

    const int viewAfter = views ? views->GetCurrentViewId() : 0;
    HWND main = GetMainWindowHandle();
    // Posted, not sent, so Show returns without waiting for the main window to switch.
    if (viewAfter != viewBefore && main)
        PostMessageW(main, WM_SWITCH_VIEW, static_cast<WPARAM>(viewAfter), 0);
    return result;
}

int OptionsMenuDialog::AddRows(HWND dialog, WPARAM, LPARAM)
{
    HMENU popup = nullptr;
    OptionPageMenu(this, dialog, nullptr, &popup, FALSE, kMenuKeepPopup);

    wchar_t about[128];
    FormatAboutLabel(about, 128);
    // Without a popup the command is left out, but the About row still opens the dialog.
    if (popup)
        AppendMenuW(popup, MF_STRING, kCmdOptionsAbout, about);
    AddOptionRow(m_rows, kRowCommand, nullptr, kRowAbout, about, nullptr, TRUE, FALSE);
    AddAreaRows();
    AddViewRows();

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
    ViewAccess* views = GetViewAccess();
    // Without view access the menu keeps its About and area rows.
    if (!views)
        return;
    // View 3 becomes row 0x80000003; the flag keeps it apart from area ids such as 9000.
    for (const ViewRow& row : views->ListViews(true))
        AddOptionRow(m_rows, kRowCommand, nullptr, static_cast<DWORD>(row.viewId) | kRowViewFlag,
                     row.title.c_str(), nullptr, TRUE, FALSE);
}

void OptionsMenuDialog::OnCommand(HWND dialog, UINT id, HWND, UINT)
{
    // The shared commands come first; About is tried only when they leave the id alone.
    if (OptionPageCommand(this, dialog, id))
        return;
    if (id == kCmdOptionsAbout)
        CAboutDialog::Show(dialog);
}

int OptionsMenuDialog::OnRowAction(int, DWORD id, wchar_t)
{
    if (id & kRowViewFlag) {
        // The low 16 bits give the view id back: 0x80000003 yields 3. A view id above 65535 would
        // not survive this.
        if (ViewAccess* views = GetViewAccess())
            views->ShowViewOptions(static_cast<int>(id & 0xFFFF), m_hwnd);
    } else {
        OpenArea(id);
    }
    // Brings the keyboard back to the list after the page or dialog has closed.
    SetFocus(m_list.GetWindow());
    return 1;
}

void OptionsMenuDialog::OpenArea(DWORD id)
{
    switch (id) {
    case kRowAbout:
        CAboutDialog::Show(m_hwnd);
        break;
    case kRowGeneral:
        RunPage<GeneralOptionsPage>(m_hwnd);
        break;
    case kRowColors: {
        CColorSettingsDialog colors;
        colors.Run(m_hwnd);
        break;
    }
    case kRowCategories:
        CCategoriesDialog::Show(m_hwnd, CCategoriesDialog::kEdit, GetPimCategories(), nullptr,
                                nullptr);
        break;
    case kRowTemplates: {
        // The call takes a path buffer; in manage mode its content is not used here.
        wchar_t path[MAX_PATH] = {};
        TemplateChooser::Show(m_hwnd, TemplateChooser::kModeManage, path, 0);
        break;
    }
    case kRowThemes:
        RunPage<ThemesPage>(m_hwnd);
        break;
    case kRowCalendar:
        RunPage<CalendarOptionsPage>(m_hwnd);
        break;
    case kRowReminders:
        RunPage<RemindersOptionsPage>(m_hwnd);
        break;
    case kRowPreview:
        RunPage<PreviewOptionsPage>(m_hwnd);
        break;
    default:
        break;
    }
}
