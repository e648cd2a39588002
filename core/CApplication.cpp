#include "core/CApplication.h"

#include <devicecompat.h>

#include <cwchar>
#include <cwctype>

#include "Views/ViewIds.h"
#include "core/CFontCache.h"
#include "core/CFontFamilyList.h"
#include "core/DateText.h"
#include "integration/UpdateChecker.h"

namespace {

constexpr wchar_t kProductName[] = L"Tarvel";

// Date pictures of the options: month and year; the Week view's day boxes and
// the Agenda view's day headers, each in the locale's order of day and month.
constexpr int kMonthYearPicture = 0;
constexpr int kWeekBoxMonthFirst = 23;
constexpr int kWeekBoxDayFirst = 25;
constexpr int kAgendaMonthFirst = 56;
constexpr int kAgendaDayFirst = 57;

// The device's answers that some options' defaults depend on.
OptionsDeviceFacts ReadDeviceFacts()
{
    OptionsDeviceFacts facts;
    wchar_t text[MAX_PATH] = {};
    if (SystemParametersInfoW(SPI_GETPLATFORMTYPE, sizeof text, text, 0))
        facts.smartphone = _wcsicmp(text, L"Smartphone") == 0;
    text[0] = 0;
    if (SystemParametersInfoW(SPI_GETOEMINFO, sizeof text, text, 0)) {
        for (wchar_t* p = text; *p; ++p)
            *p = static_cast<wchar_t>(towupper(*p));
        facts.oemIsMoto = wcsstr(text, L"MOTO") != nullptr;
    }
    facts.hasPhone = facts.smartphone;
    if (!facts.hasPhone) {
        if (HMODULE phone = LoadLibraryW(L"phone.dll")) {
            facts.hasPhone = true;
            FreeLibrary(phone);
        }
    }
    facts.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    facts.screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (HDC screen = GetDC(nullptr)) {
        facts.dpiY = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }
    return facts;
}

RefString DatePicture(int type)
{
    wchar_t picture[128] = {};
    BuildDatePicture(type, picture, 128);
    return RefString(picture);
}

}  // namespace

CApplication::CApplication() = default;

CApplication::~CApplication() = default;

const wchar_t* GetProductName()
{
    return kProductName;
}

COptions& GetOptions()
{
    return GetApp()->GetOptions();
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
    LoadOptions();
    DeleteUpdateCab();
}

void CApplication::LoadOptions()
{
    m_options.SetFilePath(m_paths.GetDataFile(kOptionsFile, false));
    m_options.DefineOptions(m_languageModule, GetProductName(), GetVersionText(),
                            BuildOptionsEnvironment());
}

OptionsEnvironment CApplication::BuildOptionsEnvironment()
{
    OptionsEnvironment env;
    env.device = ReadDeviceFacts();

    int current = 0;
    ViewListEntry* list = nullptr;
    int count = m_viewManager.GetViewList(&current, &list, true);
    for (int i = 0; list && i < count; ++i)
        env.views.push_back({list[i].viewId, ViewNameFromId(list[i].viewId)});
    if (list)
        LocalFree(list);
    m_viewManager.FormatViewOrder(env.viewOrder, false);

    const CFontFamilyList* fonts = GetFontFamilyList();
    for (int i = 0; fonts && i < fonts->GetCount(); ++i) {
        if (const wchar_t* face = fonts->GetName(i))
            env.fontFaces.emplace_back(face);
    }
    env.systemFontFace = GetUserFontCache()->GetDefaultFaceName();

    bool monthFirst = DateOrderNotDayFirst(false);
    env.monthYearPicture = DatePicture(kMonthYearPicture);
    env.weekBoxPicture = DatePicture(monthFirst ? kWeekBoxMonthFirst : kWeekBoxDayFirst);
    env.agendaDatePicture = DatePicture(monthFirst ? kAgendaMonthFirst : kAgendaDayFirst);
    return env;
}
