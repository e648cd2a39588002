/*
 * Passes context menu, full menu and command events on to the agenda's list part and the shared
 * view commands.
 */
#include <devicecompat.h>

#include "Views/agenda/CView_Agenda.h"

#include <iterator>

#include "Views/base/ViewCommands.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

void CView_Agenda::OnContextMenu(HWND, int screenX, int screenY, int, int, BOOL)
{
    m_listPart.ShowContextMenu(screenX, screenY);
}

void CView_Agenda::BuildFullMenu()
{
    if (m_listPart.BuildCalendarMenu())
        OpenFullMenu();
}

void CView_Agenda::OnCommand(UINT id, HWND control, UINT code)
{
    // The handlers are tried in this order, and the first to accept the id ends the search.
    if (RunViewCommand(id, control, code) || m_listPart.RunCompleteCommand(id, code, true))
        return;
    if (!m_listPart.RunItemCommand(id))
        m_listPart.RunFilterCommand(id);
}
