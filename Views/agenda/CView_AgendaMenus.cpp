#include <devicecompat.h>

#include "Views/agenda/CView_Agenda.h"

#include <iterator>

#include "Views/base/ViewCommands.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

void CView_Agenda::OnContextMenu(HWND, int screenX, int screenY, int, int, BOOL)
{
    ShowListContextMenu(GetSelection(), kTaskContextCommands,
                        static_cast<int>(std::size(kTaskContextCommands)), screenX, screenY);
}

void CView_Agenda::BuildFullMenu()
{
    const AgendaOptions& agenda = GetOptions()->Agenda;
    if (BuildCalendarListMenu(GetSelection(), agenda.NoCategories, agenda.Tasks))
        OpenFullMenu();
}

void CView_Agenda::OnCommand(UINT id, HWND control, UINT code)
{
    if (RunViewCommand(id, control, code) || RunCompleteCommand(id, code, m_list, true))
        return;
    if (RunListItemCommand(id, GetSelection(), m_entries))
        return;
    RunFilterCommand(id);
}

void CView_Agenda::RunFilterCommand(UINT id)
{
    RunFilterCommandBody(id, GetOptions()->Agenda.NoCategories, &GetOptions()->Agenda.Tasks);
}
