/*
 * Points the running application at a fresh temporary folder for each ProgramFolder and defines
 * the options with the first one only, since they last for the whole process. ListRows reads back
 * what a dialog's list shows.
 */
#include "tests/Dialogs/templates/TemplatesSupport.h"

#include <commctrl.h>

namespace tarvel::test {

ProgramFolder::ProgramFolder()
{
    CApplication* app = GetApp();
    std::wstring folder = m_dir.Path() + L"\\";
    app->GetDataFolders().Build(folder.c_str());
    app->GetDataFolders().CreateFolders();
    COptions& options = app->GetOptions();
    options.SetHandedOver(true);
    // The options are defined once for the process; each test starts from
    // the defaults of the ones it uses.
    static bool defined = false;
    if (!defined) {
        options.SetFilePath((m_dir / L"tarvel.dat").c_str());
        options.DefineOptions(nullptr, nullptr, nullptr, OptionsEnvironment{});
        defined = true;
    }
}

ProgramFolder::~ProgramFolder() = default;

std::wstring ProgramFolder::Templates() const
{
    return GetApp()->GetFolder(kTemplatesFolder);
}

std::vector<std::wstring> ListRows(HWND list)
{
    std::vector<std::wstring> rows;
    const int count = ListView_GetItemCount(list);
    for (int i = 0; i < count; ++i) {
        // Room for 299 characters and the terminator; a longer text is cut.
        wchar_t text[300] = {};
        ListView_GetItemText(list, i, 0, text, 300);
        rows.push_back(text);
    }
    return rows;
}

} // namespace tarvel::test
