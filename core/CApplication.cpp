#include "core/CApplication.h"

#include "Views/ViewIds.h"
#include "integration/UpdateChecker.h"

namespace {

constexpr wchar_t kProductName[] = L"Tarvel";

}  // namespace

CApplication::CApplication() = default;

CApplication::~CApplication() = default;

const wchar_t* GetProductName()
{
    return kProductName;
}

HMODULE GetExeModule()
{
    return GetApp()->GetExeModule();
}

void LowerThreadPriority()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

void RaiseThreadPriority()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
}

const wchar_t* CApplication::LoadResString(UINT id, const wchar_t* defaultText) const
{
    return LoadResStringFrom(m_languageModule, id, defaultText);
}

void CApplication::AddViews()
{
    CViewBase* const views[] = {&m_todayView, &m_agendaView,   &m_weekView,  &m_monthView,
                                &m_tasksView, &m_contactsView, &m_searchView};
    for (CViewBase* view : views)
        m_viewManager.AddView(view);
    const int order[] = {kViewToday, kViewAgenda,   kViewWeek,  kViewMonth,
                         kViewTasks, kViewContacts, kViewSearch};
    m_viewManager.SetViewOrder(0, order, sizeof order / sizeof order[0]);
}

void CApplication::SetupFoldersAndSettings()
{
    if (!m_paths.BuildFromExecutable())
        return;
    m_paths.CreateFolders();
    DeleteUpdateCab();
}
