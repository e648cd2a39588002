/*
 * Builds the context, days-ahead and full menus and carries out their commands. A days-ahead entry
 * carries its day count in its command id, so the code that builds, checks and runs the entries
 * shares one numbering. The chosen count is kept in Today.TasksDays, which the next load reads.
 */
#include <devicecompat.h>

#include "Views/today/CView_Today.h"

#include <iterator>

#include "Views/tasks/TasksRules.h"
#include "Views/today/TodayRules.h"
#include "Views/base/ViewCommands.h"
#include "core/LanguageModule.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Dialogs/previews/PreviewIds.h"
#include "Views/base/ViewStringIds.h"

namespace {

// A task's context menu, from the top: editing a copy comes first here.
constexpr UINT kTodayTaskCommands[][2] = {
    {kViewCmdEditTaskCopy, IDS_VIEW_EDIT_COPY},
    {kViewCmdCompleteTask, IDS_VIEW_COMPLETE},
    {kViewCmdDeleteItem, IDS_VIEW_DELETE_TASK},
    {kViewCmdBeamItem, IDS_PREVIEW_BEAM_TASK},
    {kViewCmdAppointmentFromTask, IDS_PREVIEW_MAKE_APPOINTMENT}};

} // namespace

void CView_Today::OnContextMenu(HWND, int screenX, int screenY, int, int, BOOL)
{
    m_listPart.ShowContextMenu(screenX, screenY, kTodayTaskCommands,
                               static_cast<int>(std::size(kTodayTaskCommands)));
}

HMENU CView_Today::BuildDaysMenu()
{
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return nullptr;
    for (int days : kTodayDaysChoices) {
        // The choice of 7 days gets id 17007, from which OnCommand recovers the 7.
        UINT id = kTodayCmdDaysFirst + static_cast<UINT>(days);
        if (days == 1) {
            AppendMenuW(menu, MF_STRING, id, GetResString(IDS_PREVIEW_TODAY));
            continue;
        }
        wchar_t text[64] = {};
        swprintf(text, std::size(text), L" %d %ls", days, GetResString(IDS_VIEW_DAYS));
        AppendMenuW(menu, MF_STRING, id, text);
    }
    return menu;
}

void CView_Today::OnInitMenuPopup(HMENU menu, UINT, BOOL)
{
    CheckDaysMenu(menu);
}

void CView_Today::CheckDaysMenu(HMENU menu)
{
    if (!menu)
        return;
    // Runs over the whole id range, though few of the ids have an entry; CheckMenuItem changes
    // nothing for an id the menu lacks. The same holds when another pop-up opens and is passed in.
    for (UINT id = kTodayCmdDaysFirst + 1; id <= kTodayCmdDaysLast; ++id)
        CheckMenuItem(menu, id, MF_BYCOMMAND | MF_UNCHECKED);
    // A value beyond the menu's largest is taken as the shown day only.
    ChoiceSetting& setting = GetOptions()->Today.TasksDays;
    // The setting is written back only when MenuDaysAhead changed it. A result of 0 has no entry
    // in this pop-up, so no entry is checked then.
    int days = MenuDaysAhead(setting.GetValue());
    if (days != setting.GetValue())
        setting.SetValue(days);
    CheckMenuItem(menu, kTodayCmdDaysFirst + static_cast<UINT>(days), MF_BYCOMMAND | MF_CHECKED);
}

void CView_Today::BuildFullMenu()
{
    if (!m_listPart.BuildCalendarMenu())
        return;
    // Once appended, the pop-up belongs to the full menu and is destroyed with it. If it could not
    // be created, the full menu opens without it.
    if (HMENU days = BuildDaysMenu()) {
        AppendMenuW(m_menuBarRecord.subMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(days),
                    GetResString(IDS_VIEW_DAYS_AHEAD));
        CheckDaysMenu(days);
    }
    OpenFullMenu();
}

// Handlers are tried in turn, and the first to accept the id ends the search; filter commands come
// last.
void CView_Today::OnCommand(UINT id, HWND control, UINT code)
{
    if (RunViewCommand(id, control, code) || m_listPart.RunCompleteCommand(id, code, false))
        return;
    int days = TodayDaysForCommand(id);
    // Zero is a valid count (id 17000), so -1 marks a foreign command. Choosing a count also
    // switches tasks on, since otherwise the choice would show nothing.
    if (days >= 0) {
        TodayOptions& today = GetOptions()->Today;
        today.TasksDays.SetValue(days);
        today.Tasks.SetValue(1);
        Reload();
        return;
    }
    if (!m_listPart.RunItemCommand(id))
        m_listPart.RunFilterCommand(id);
}
