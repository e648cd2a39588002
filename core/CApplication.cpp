/*
 * Builds the application object and brings the program's settings to life. The constructor links
 * the members to each other and to the modules that keep a pointer to them;
 * SetupFoldersAndSettings then works in a chain where each stage feeds the next: data paths,
 * options, colours and categories, fonts, window classes. The options are defined against a
 * snapshot of the device, views, fonts and pictures that BuildOptionsEnvironment collects. Free
 * functions give other code access to the members through GetApp().
 */
#include <devicecompat.h>

#include "core/CApplication.h"

#include "Views/ViewIds.h"
#include "controls/DlgBar.h"
#include "controls/NumPad.h"
#include "controls/NumSel.h"
#include "controls/RemindSel.h"
#include "controls/DlgBar.h"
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

constexpr wchar_t kProductName[] = L"Tarvel";

// The first "noitems", "apptbkg" or "taskbkg" picture of the Images folder.
RefString DefaultPicture(const DataFolders& paths, int dataFile)
{
    wchar_t path[MAX_PATH] = {};
    if (!FindPictureFile(paths.GetHeldFolder(kImagesFolder), paths.GetDataFile(dataFile, true), path,
                         MAX_PATH, true))
        return RefString();
    // The path stays empty text when nothing is found, since the method has then returned above.
    return RefString(path);
}

RefString DatePicture(int type)
{
    wchar_t picture[kLongDatePictureChars * 2] = {};
    BuildDatePicture(type, picture, kLongDatePictureChars * 2);
    return RefString(picture);
}

}  // namespace

// The device facts are read by the constructor of m_device, so they are ready when this body runs.
// The addresses handed out here are those of members, which must outlive their users.
CApplication::CApplication() : m_keypadHost(this), m_keypad(&m_keypadHost)
{
    m_activateInfo.cbSize = sizeof m_activateInfo;
    // The fonts and the window base learn the device once it is known.
    SetDeviceTraits({m_device.IsPocketPC(), m_device.IsEastAsian()});
    m_images.SetOptions(&m_options);
    InitScaledMetrics();
    SetPimConnection(&m_pim);
    SetPimAddIns(&m_addIns);
}

CApplication::~CApplication()
{
    // The categories' colours and time windows are the one file the members
    // do not write themselves; the members follow in the reverse order of
    // their declaration. A process that only handed its command line over has
    // no file of its own to write.
    if (m_paths.IsBuilt() && !m_options.IsHandedOver())
        m_categories.WriteColorsFile(m_paths.GetDataFile(kCategoryInfoFile, false));
}

void CApplication::LoadColorsAndCategories()
{
    // The colour scheme first: its Contact.Event colours the categories'
    // "_Event_" entry, which "categoryinfo.dat" may then set again. The
    // colours file carries no application name or version.
    m_colors.SetFilePath(m_paths.GetDataFile(kColorsFile, false));
    m_colors.DefineColors(m_languageModule, nullptr, nullptr, &m_categories);
    // The dialog bar takes its colours from the scheme, so this has to follow DefineColors.
    ApplySchemeColors();
    m_categories.Load(m_paths.GetHeldFolder(kAssignedFolder), &m_pim);
    m_categories.ReadColorsFile(m_paths.GetDataFile(kCategoryInfoFile, false));
    SetPimEnvironment(&m_options, &m_categories);
}

const wchar_t* GetProductName()
{
    return kProductName;
}

// This and the getters below go through GetApp() without a test for null, so the application
// object has to exist before they are called.
COptions* GetOptions()
{
    return &GetApp()->GetOptions();
}

CColorScheme* GetColorScheme()
{
    return &GetApp()->GetColors();
}

CImageCache* GetImageCache()
{
    return &GetApp()->GetImages();
}

CDeviceInfo* GetDeviceInfo()
{
    return &GetApp()->GetDeviceInfo();
}

HMODULE GetExeModule()
{
    return GetApp()->GetExeModule();
}

HWND GetMainWindowHandle()
{
    return GetApp()->GetMainWindow();
}

const wchar_t* GetDataFolder(int index)
{
    const wchar_t* folder = GetApp()->GetFolder(index);
    // A missing folder gives the empty text, so callers never receive null.
    return folder ? folder : L"";
}

// This and RaiseThreadPriority act on the calling thread and set a fixed level, whatever level it
// had before. Neither restores an earlier priority.
void LowerThreadPriority()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

void RaiseThreadPriority()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
}

void NavigateBack()
{
    SHNavigateBack();
}

const wchar_t* CApplication::LoadResString(UINT id, const wchar_t* defaultText) const
{
    return LoadResStringFrom(m_languageModule, id, defaultText);
}

// BuildOptionsEnvironment reads the view list and the order from this same manager, so views added
// after it has run are absent from what the options were defined with.
void CApplication::AddViews()
{
    CViewBase* const views[] = {&m_todayView, &m_agendaView,   &m_weekView,  &m_monthView,
                                &m_tasksView, &m_contactsView, &m_searchView};
    for (CViewBase* view : views)
        m_viewManager.AddView(view);
    const int order[] = {kViewToday, kViewAgenda,   kViewWeek,  kViewMonth,
                         kViewTasks, kViewContacts, kViewSearch};
    // The count is taken from the array, here 7, so a view added to the order needs no second
    // change; it does need an entry in the list of views above too.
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
    // The call allocates the list and leaves it to this method, which frees it with LocalFree once
    // the identifiers have been read.
    int listed = m_viewManager.GetViewList(nullptr, &list, true);
    for (int i = 0; i < listed; ++i)
        env.views.push_back({list[i].viewId, RefString(ViewNameFromId(list[i].viewId))});
    if (list)
        LocalFree(list);
    m_viewManager.FormatViewOrder(env.viewOrder, false);

    CFontFamilyList* fonts = GetFontFamilyList();
    // The names have to be loaded before they are counted and copied.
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

// Leaves at three points: without data paths nothing is set up at all, a process that hands over
// stops after the options, and the running instance goes through to the end.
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
    // The environment is built as an argument of this call, after the paths and folders, because
    // its default pictures are looked up in them. The option values used further down, such as
    // App.Font, are read only after this.
    m_options.DefineOptions(m_languageModule, GetProductName(), GetVersionText(),
                            BuildOptionsEnvironment());
    if (handedOver)
        return;

    LoadColorsAndCategories();

    CFontCache* userFonts = GetUserFontCache();
    // Only the user cache takes the chosen face; the system cache keeps the system face it was
    // built with. ClearType goes to both. Fonts already cached are marked stale by these calls and
    // made anew when next asked for.
    userFonts->SetFaceName(m_options.App.Font.GetText());
    bool clearType = m_options.App.Cleartype.IsOn();
    userFonts->SetClearType(clearType);
    GetSystemFontCache()->SetClearType(clearType);

    // A window can be created from a class only once it is registered, so this precedes the first
    // dialog that uses these controls.
    RegisterTimeSelClass(true, m_exeModule);
    RegisterRemindSelClass(true, m_exeModule);
    RegisterNumSelClass(true, m_exeModule);
    RegisterNumPadClass(true, m_exeModule);

    DeleteUpdateCab();
}

void CApplication::ApplySchemeColors()
{
    SetDlgBarColors(m_colors.Opt.TitleBar1.GetValue(), m_colors.Opt.TitleBar2.GetValue(),
                    m_colors.Opt.TitleBarTxt.GetValue());
}

void CApplication::InitHeaderBar()
{
    // The caption font keeps the system face even when the user has picked another. The cache owns
    // the handle, so the bar must not delete it.
    InitDlgBar(DlgBarBaseHeight(ScreenDpiY()), GetUserFontCache()->GetCaptionFont());
}
