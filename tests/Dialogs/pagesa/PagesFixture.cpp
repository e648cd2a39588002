/*
 * Gives each page test a clean application state and offers helpers that find and operate the rows
 * of an open page. The application object with its options, colours and views is shared by the
 * whole process, so SetUp defines the records once but sets file paths and values again for each
 * test. TearDown takes back the hook, the data layer's pointers and the paths before the temporary
 * folders go. The row helpers all start from PageOf, which turns a window into its page object,
 * and address rows by id instead of position.
 */
#include "tests/Dialogs/pagesa/PagesFixture.h"

#include <deviceprofile.h>

#include "Views/base/ViewIds.h"
#include "core/DeviceTraits.h"
#include "pim/PimEnvironment.h"

#include "tests/support/DialogDriver.h"

namespace tarvel::test {

// Static because the message box hook is a plain function without a fixture object. Their values
// would outlast a test, so SetUp resets them.
int PagesTest::s_answer = IDYES;
std::vector<std::wstring> PagesTest::s_boxes;
std::vector<UINT> PagesTest::s_boxFlags;

// Null text is recorded as an empty string, so texts and flags stay in step by index. MB_TYPEMASK
// drops the icon bits: with s_answer at IDYES, a box with MB_OK | MB_ICONINFORMATION returns IDOK,
// while one with MB_YESNO | MB_ICONQUESTION returns IDYES. Another answer, such as IDNO, is
// returned unchanged.
int PagesTest::AnswerBox(HWND, const wchar_t* text, const wchar_t*, UINT flags)
{
    s_boxes.push_back(text ? text : L"");
    s_boxFlags.push_back(flags);
    // Yes stands for OK where a box asks OK or Cancel.
    if (s_answer == IDYES && (flags & MB_TYPEMASK) != MB_YESNO)
        return IDOK;
    return s_answer;
}

void PagesTest::SetUp()
{
    // The program's UI thread runs in a single-threaded apartment.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    SetEnvironmentVariableW(L"TARVEL_DEVICE", m_device.Path().c_str());
    LoadDeviceProfileFromText(L"");
    // 0x409 is the language id of US English. The module stays set for the process, so later tests
    // skip the loading.
    if (!GetLanguageModuleHandle())
        SetLanguageModuleHandle(LoadLanguageModule(0x409));

    CApplication& app = *GetApp();
    DataFolders& paths = app.GetDataFolders();
    paths.Build(ProgramFolder().c_str());
    paths.CreateFolders();

    // The records are defined once per process; each test starts from the
    // defaults in files of its own.
    static bool defined = false;
    COptions& options = app.GetOptions();
    CColorScheme& colors = app.GetColors();
    // The folders differ from test to test, so the paths are set outside the block that runs once.
    options.SetFilePath(paths.GetDataFile(kOptionsFile, false));
    colors.SetFilePath(paths.GetDataFile(kColorsFile, false));
    if (!defined) {
        // The views may already have been added in this process; the check keeps them from being
        // added twice.
        if (app.GetViewManager().FindView(1) == nullptr)
            app.AddViews();
        options.DefineOptions(GetLanguageModuleHandle(), L"Tarvel", GetVersionText(),
                              OptionsEnvironment{});
        colors.DefineColors(GetLanguageModuleHandle(), L"Tarvel", GetVersionText());
        app.GetCategories().ApplyEventColor(colors);
        defined = true;
    }
    // The data layer reaches the categories as the program's start-up hands
    // them over.
    SetPimEnvironment(&options, &app.GetCategories());
    // The shared objects still hold what the previous test left in them, so values and view order
    // go back to their defaults here.
    options.Revert(0);
    colors.Revert(0);
    ResetViewOrder();
    SetDeviceTraits(DeviceTraits{});

    s_answer = IDYES;
    s_boxes.clear();
    s_boxFlags.clear();
    SetAppMessageBoxHook(AnswerBox);
}

void PagesTest::ResetViewOrder()
{
    const int order[] = {kViewToday, kViewAgenda,   kViewWeek,  kViewMonth,
                         kViewTasks, kViewContacts, kViewSearch};
    GetApp()->GetViewManager().SetViewOrder(kViewToday, order, sizeof order / sizeof order[0]);
}

// CoUninitialize balances the CoInitializeEx in SetUp and comes last, after the PIM connection has
// been logged off.
void PagesTest::TearDown()
{
    SetAppMessageBoxHook(nullptr);
    SetPimEnvironment(nullptr, nullptr);
    GetApp()->GetPimConnection().Logoff();
    // Nothing may be written into the folders once they are gone.
    GetApp()->GetOptions().SetFilePath(L"");
    GetApp()->GetColors().SetFilePath(L"");
    SetEnvironmentVariableW(L"TARVEL_DEVICE", nullptr);
    CoUninitialize();
}

} // namespace tarvel::test

namespace tarvel::test {

// Null when the window has no dialog object or when the dialog is not an OptionPage, so callers
// have to check.
OptionPage* PageOf(HWND dialog)
{
    auto* base = reinterpret_cast<CBaseDialog*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
    return dynamic_cast<OptionPage*>(base);
}

int RowIndex(HWND dialog, DWORD id)
{
    OptionPage* page = PageOf(dialog);
    if (!page)
        return -1;
    CSettingsList& list = page->GetList();
    for (int i = 0; i < list.GetRowCount(); ++i)
        if (SettingsRow* row = list.GetRowAt(i); row && row->id == id)
            return i;
    return -1;
}

// A missing row is entered as 0, which keeps positions here equal to list indexes. A window that
// is not a page gives an empty vector.
std::vector<DWORD> RowIds(HWND dialog)
{
    std::vector<DWORD> ids;
    if (OptionPage* page = PageOf(dialog)) {
        CSettingsList& list = page->GetList();
        for (int i = 0; i < list.GetRowCount(); ++i)
            ids.push_back(list.GetRowAt(i) ? list.GetRowAt(i)->id : 0);
    }
    return ids;
}

namespace {

void SelectAndPress(HWND dialog, DWORD id, UINT key)
{
    OptionPage* page = PageOf(dialog);
    int index = RowIndex(dialog, id);
    // RowIndex also gives -1 for a window without a page, so this check protects the use of page
    // below. A failing ASSERT returns from the function, which must therefore return void.
    ASSERT_GE(index, 0) << "no row " << id;
    page->GetList().SelectRowAndFocus(index);
    PostKey(page->GetList().GetWindow(), key);
}

} // namespace

void ActivateRow(HWND dialog, DWORD id)
{
    SelectAndPress(dialog, id, VK_RETURN);
}

void StepRow(HWND dialog, DWORD id)
{
    SelectAndPress(dialog, id, VK_RIGHT);
}

std::vector<std::pair<UINT, bool>> PreparePopup(HWND dialog, const std::vector<UINT>& items)
{
    HMENU popup = CreatePopupMenu();
    for (UINT id : items)
        AppendMenuW(popup, MF_STRING, id, L"item");
    // SendMessageW returns only after the page has handled the message, so the item states can be
    // read straight away. The items start out enabled; one that is grey afterwards was greyed by
    // the page.
    SendMessageW(dialog, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    std::vector<std::pair<UINT, bool>> state;
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
        UINT id = GetMenuItemID(popup, i);
        state.push_back({id, (GetMenuState(popup, id, MF_BYCOMMAND) & MF_GRAYED) != 0});
    }
    // The menu was never attached to a window, so it has to be destroyed here.
    DestroyMenu(popup);
    return state;
}

} // namespace tarvel::test
