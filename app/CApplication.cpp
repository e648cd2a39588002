#include <devicecompat.h>

#include "app/CApplication.h"

#include "Dialogs/themes/ThemeActions.h"
#include "Views/base/ViewIds.h"
#include "Views/base/ViewServices.h"
#include "app/AppCommands.h"
#include "controls/DlgBar.h"
#include "controls/NumPad.h"
#include "controls/NumSel.h"
#include "controls/RemindSel.h"
#include "controls/TimeSel.h"
#include "core/CFontCache.h"
#include "core/CFontFamilyList.h"
#include "core/DateText.h"
#include "core/DeviceTraits.h"
#include "core/FileHelpers.h"
#include "core/ScreenScaling.h"
#include "integration/UpdateChecker.h"
#include "pim/PimEnvironment.h"

namespace {

// The first "noitems", "apptbkg" or "taskbkg" picture of the Images folder.
RefString DefaultPicture(const DataFolders& paths, int dataFile)
{
    wchar_t path[MAX_PATH] = {};
    if (!FindPictureFile(paths.GetHeldFolder(kImagesFolder), paths.GetDataFile(dataFile, true), path,
                         MAX_PATH, true))
        return RefString();
    return RefString(path);
}

RefString DatePicture(int type)
{
    wchar_t picture[kLongDatePictureChars * 2] = {};
    BuildDatePicture(type, picture, kLongDatePictureChars * 2);
    return RefString(picture);
}

}  // namespace

CApplication::CApplication() : m_keypadHost(this), m_keypad(&m_keypadHost)
{
    m_activateInfo.cbSize = sizeof m_activateInfo;
    // The fonts and the window base learn the device once it is known.
    SetDeviceTraits({m_device.IsPocketPC(), m_device.IsEastAsian()});
    m_images.SetNoItemsPicture([this] { return m_options.App.ImgNoItems.GetText(); });
    InitScaledMetrics();
}

void CApplication::RegisterServices()
{
    // The lower layers reach the process's parts through their own
    // accessors; the members live as long as the process.
    BaseServices base;
    base.deviceInfo = &m_device;
    base.imageCache = &m_images;
    base.keypadMap = &m_keypad;
    base.dataFolders = &m_paths;
    base.exeModule = [] { return GetApp()->GetExeModule(); };
    base.mainWindow = [] { return GetApp()->GetMainWindow(); };
    SetBaseServices(base);
    SetSettingsServices(&m_options, &m_colors);
    SetPimConnection(&m_pim);
    SetPimAddIns(&m_addIns);
    SetViewAccess(&m_viewAccess);
    ViewServices views;
    views.runAppCommand = [](UINT id, HWND control, UINT code) {
        int handled = 0;
        OnAppCommand(GetApp(), id, reinterpret_cast<WPARAM>(control), code, &handled);
        return handled != 0;
    };
    views.navigateBack = NavigateBack;
    SetViewServices(views);
    ThemeServices themes;
    themes.applyColorSchemeFile = [](const wchar_t* path) {
        return GetApp()->ApplyColorSchemeFile(path);
    };
    themes.saveThemeBackup = [] { return GetApp()->SaveThemeBackup(); };
    SetThemeServices(themes);
    SetUpdateCheckLock(GetLock());
}

CApplication::~CApplication()
{
    // The program's end stopped the views' threads already; an application
    // object that never ran its loop joins its views' threads here, before
    // any part goes.
    for (CViewBase* view : OwnViews())
        view->GetWorker().RequestStop();
    for (CViewBase* view : OwnViews())
        view->GetWorker().Stop(INFINITE);
    // The categories' colours and time windows are the one file the members
    // do not write themselves; the members follow in the reverse order of
    // their declaration.
    SaveCategoryColors();
}

void CApplication::SaveCategoryColors()
{
    // A process that only handed its command line over has no file of its
    // own to write, nor has one that runs an item verb.
    if (m_paths.IsBuilt() && !m_options.IsHandedOver() && !m_itemVerbOnly)
        m_categories.WriteColorsFile(m_paths.GetDataFile(kCategoryInfoFile, false));
}

void CApplication::SaveFilesAtExit()
{
    // What the members' destructors would save, in their order.
    SaveCategoryColors();
    if (m_colors.Count())
        m_colors.Save();
    if (!m_options.IsHandedOver())
        m_options.Save();
}

void CApplication::LoadColorsAndCategories()
{
    // The colour scheme first: its Contact.Event colours the categories'
    // "_Event_" entry, which "categoryinfo.dat" may then set again. The
    // colours file carries no application name or version.
    m_colors.SetFilePath(m_paths.GetDataFile(kColorsFile, false));
    m_colors.DefineColors(m_languageModule, nullptr, nullptr);
    ApplySchemeColors();
    m_categories.Load(m_paths.GetHeldFolder(kAssignedFolder), &m_pim);
    m_categories.ReadColorsFile(m_paths.GetDataFile(kCategoryInfoFile, false));
    SetPimEnvironment(&m_options, &m_categories);
}

void NavigateBack()
{
    SHNavigateBack();
}

const wchar_t* CApplication::LoadResString(UINT id, const wchar_t* defaultText) const
{
    return LoadResStringFrom(m_languageModule, id, defaultText);
}

std::array<CViewBase*, 7> CApplication::OwnViews()
{
    return {&m_todayView, &m_agendaView,   &m_weekView,  &m_monthView,
            &m_tasksView, &m_contactsView, &m_searchView};
}

void CApplication::AddViews()
{
    for (CViewBase* view : OwnViews())
        m_viewManager.AddView(view);
    const int order[] = {kViewToday, kViewAgenda,   kViewWeek,  kViewMonth,
                         kViewTasks, kViewContacts, kViewSearch};
    m_viewManager.SetViewOrder(0, order, sizeof order / sizeof order[0]);
}

OptionsEnvironment CApplication::BuildOptionsEnvironment()
{
    OptionsEnvironment env;
    OptionsDeviceFacts& device = env.device;
    device.smartphone = m_device.IsSmartphone();
    device.hasPhone = m_device.HasPhone();
    device.oemIsMoto = m_device.OemInfoContains(L"Moto");
    device.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    device.screenHeight = GetSystemMetrics(SM_CYSCREEN);
    device.dpiY = ScreenDpiY();
    device.summary = m_device.GetDeviceSummary();

    ViewListEntry* list = nullptr;
    int listed = m_viewManager.GetViewList(nullptr, &list, true);
    for (int i = 0; i < listed; ++i)
        env.views.push_back({list[i].viewId, RefString(ViewNameFromId(list[i].viewId))});
    if (list)
        LocalFree(list);
    m_viewManager.FormatViewOrder(env.viewOrder, false);

    CFontFamilyList* fonts = GetFontFamilyList();
    fonts->Load();
    for (int i = 0; i < fonts->GetCount(); ++i)
        env.fontFaces.push_back(RefString(fonts->GetName(i)));
    env.systemFontFace = GetUserFontCache()->GetDefaultFaceName();

    env.noItemsPicture = DefaultPicture(m_paths, kNoItemsFile);
    env.apptPreviewPicture = DefaultPicture(m_paths, kApptBkgFile);
    env.taskPreviewPicture = DefaultPicture(m_paths, kTaskBkgFile);
    env.monthYearPicture = DatePicture(0);
    env.weekBoxPicture = DatePicture(DateOrderNotDayFirst(false) ? 23 : 25);
    env.agendaDatePicture = DatePicture(DateOrderNotDayFirst(false) ? 56 : 57);
    return env;
}

void CApplication::SetupFoldersAndSettings()
{
    if (!m_paths.BuildFromExecutable())
        return;
    // A process that only hands its command line over needs the start-up
    // view options; the folders, the files and the update package belong to
    // the running instance.
    bool handedOver = m_options.IsHandedOver();
    if (!handedOver)
        m_paths.CreateFolders();

    m_options.SetFilePath(m_paths.GetDataFile(kOptionsFile, false));
    m_options.DefineOptions(m_languageModule, GetProductName(), GetVersionText(),
                            BuildOptionsEnvironment());
    if (handedOver)
        return;

    LoadColorsAndCategories();
    // What a verb process saved at its exit would overwrite what the main
    // instance saved meanwhile.
    m_options.SetReadOnly(m_itemVerbOnly);
    m_colors.SetReadOnly(m_itemVerbOnly);

    CFontCache* userFonts = GetUserFontCache();
    userFonts->SetFaceName(m_options.App.Font.GetText());
    bool clearType = m_options.App.Cleartype.IsOn();
    userFonts->SetClearType(clearType);
    GetSystemFontCache()->SetClearType(clearType);

    RegisterTimeSelClass(true, m_exeModule);
    RegisterRemindSelClass(true, m_exeModule);
    RegisterNumSelClass(true, m_exeModule);
    RegisterNumPadClass(true, m_exeModule);

    if (!m_itemVerbOnly)
        DeleteUpdateCab();
}

void CApplication::ApplySchemeColors()
{
    m_categories.ApplyEventColor(m_colors);
    SetDlgBarColors(m_colors.Opt.TitleBar1.GetValue(), m_colors.Opt.TitleBar2.GetValue(),
                    m_colors.Opt.TitleBarTxt.GetValue());
}

void CApplication::InitHeaderBar()
{
    InitDlgBar(DlgBarBaseHeight(ScreenDpiY()), GetUserFontCache()->GetCaptionFont());
}
