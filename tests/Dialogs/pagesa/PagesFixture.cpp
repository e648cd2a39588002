#include "tests/Dialogs/pagesa/PagesFixture.h"

#include <deviceprofile.h>

namespace tarvel::test {

int PagesTest::s_answer = IDYES;
std::vector<std::wstring> PagesTest::s_boxes;
std::vector<UINT> PagesTest::s_boxFlags;

int PagesTest::AnswerBox(HWND, const wchar_t* text, const wchar_t*, UINT flags)
{
    s_boxes.push_back(text ? text : L"");
    s_boxFlags.push_back(flags);
    return s_answer;
}

void PagesTest::SetUp()
{
    // The program's UI thread runs in a single-threaded apartment.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    SetEnvironmentVariableW(L"TARVEL_DEVICE", m_device.Path().c_str());
    LoadDeviceProfileFromText(L"");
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
    options.SetFilePath(paths.GetDataFile(kOptionsFile, false));
    colors.SetFilePath(paths.GetDataFile(kColorsFile, false));
    if (!defined) {
        if (app.GetViewManager().FindView(1) == nullptr)
            app.AddViews();
        options.DefineOptions(GetLanguageModuleHandle(), L"Tarvel", GetVersionText(),
                              OptionsEnvironment{});
        colors.DefineColors(GetLanguageModuleHandle(), L"Tarvel", GetVersionText(),
                            &app.GetCategories());
        defined = true;
    }
    options.Revert(0);
    colors.Revert(0);

    s_answer = IDYES;
    s_boxes.clear();
    s_boxFlags.clear();
    SetAppMessageBoxHook(AnswerBox);
}

void PagesTest::TearDown()
{
    SetAppMessageBoxHook(nullptr);
    GetApp()->GetPimConnection().Logoff();
    // Nothing may be written into the folders once they are gone.
    GetApp()->GetOptions().SetFilePath(L"");
    GetApp()->GetColors().SetFilePath(L"");
    SetEnvironmentVariableW(L"TARVEL_DEVICE", nullptr);
    CoUninitialize();
}

}  // namespace tarvel::test
