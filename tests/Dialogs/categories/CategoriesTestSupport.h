#pragma once

#include "tests/pim/PimTestFixture.h"

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "core/AppServices.h"
#include "app/CApplication.h"
#include "core/LanguageModule.h"
#include "pim/CCedbDatabase.h"
#include "pim/CategoryTable.h"
#include "tests/support/DialogDriver.h"

namespace tarvel::test {

// The Back key's release as the soft-key bar reports it.
inline void BackKey(HWND dialog)
{
    PostMessageW(dialog, WM_HOTKEY, 0, MAKELPARAM(MOD_KEYUP, VK_ESCAPE));
}

inline void PostKeyDown(HWND window, UINT key)
{
    PostMessageW(window, WM_KEYDOWN, key, 1);
}

// The dialog's control 2000, its list.
inline HWND ListOf(HWND dialog)
{
    return GetDlgItem(dialog, 2000);
}

inline void SelectRow(HWND list, int row)
{
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    // The desktop's list view keeps the row selected before; the rows
    // without the focus are cleared one by one.
    LVITEMW none = {};
    none.stateMask = LVIS_SELECTED;
    for (int other = 0; other < ListCount(list); ++other) {
        if (other != row)
            SendMessageW(list, LVM_SETITEMSTATE, other, reinterpret_cast<LPARAM>(&none));
    }
}

// A device folder with its store, the program's folders in a folder of
// their own, the language module, the options defined, and the category
// table of the store.
class CategoriesDialogTest : public PimTest {
protected:
    void SetUp() override
    {
        PimTest::SetUp();
        if (!GetLanguageModuleHandle())
            SetLanguageModuleHandle(LoadLanguageModule(kFallbackLanguage));
        GetApp()->GetDataFolders().Build((m_program.Path() + L"\\").c_str());
        CreateDirectoryW(GetApp()->GetFolder(kIconsFolder), nullptr);
        GetImageCache()->SetModule(GetModuleHandleW(nullptr));
        // The name dialog's edit field is the shell's.
        SHInitExtraControls();
        static bool defined = false;
        if (!defined) {
            GetOptions()->DefineOptions(nullptr, nullptr, nullptr, OptionsEnvironment{});
            defined = true;
        }
        GetOptions()->App.IconSet.SetText(L"");
        SetAppMessageBoxHook(RecordMessageBox);
        s_boxes.clear();
        s_answer = IDOK;
    }
    void TearDown() override
    {
        SetAppMessageBoxHook(nullptr);
        SetEnvironmentVariableW(L"TARVEL_PIM_DIALOGS", nullptr);
        PimTest::TearDown();
    }

    // An appointment with the categories, which the store records in its
    // category databases.
    CEOID SaveWithCategories(const wchar_t* categories)
    {
        ComPtr<IAppointment> a(connection.CreateAppointment());
        a->put_Subject(Bstr(L"x"));
        a->put_Start(Day(2008, 3, 3, 9));
        a->put_Duration(30);
        a->put_Categories(Bstr(categories));
        EXPECT_EQ(a->Save(), S_OK);
        CEOID oid = 0;
        a->get_Oid(&oid);
        return oid;
    }

    void LoadTable() { table.Load(m_assigned.Path().c_str(), &connection); }

    std::vector<std::wstring> StoreCategories()
    {
        std::vector<std::wstring> names;
        CCedbDatabase db;
        if (OpenPimDatabase(&db, kDbCategoryMain, false, 0, 0, nullptr, 0) ==
            INVALID_HANDLE_VALUE)
            return names;
        CEDBASEINFOEX info{};
        const int records = db.GetInfo(&info, true) ? static_cast<int>(info.dwNumRecords) : 0;
        db.SeekFirst();
        for (int i = 0; i < records; ++i) {
            BYTE buffer[2048] = {};
            LPBYTE target = buffer;
            DWORD size = sizeof buffer;
            WORD count = 0;
            if (CeReadRecordPropsEx(db.GetHandle(), 0, &count, nullptr, &target, &size, nullptr)) {
                const auto* props = reinterpret_cast<const CEPROPVAL*>(buffer);
                for (WORD p = 0; p < count; ++p) {
                    if (!(props[p].wFlags & CEDB_PROPNOTFOUND) && props[p].propid == 0x0002001F)
                        names.push_back(props[p].val.lpwstr);
                }
            }
            db.SeekNext();
        }
        return names;
    }

    struct Box {
        std::wstring text;
        std::wstring caption;
        UINT flags;
    };
    static int RecordMessageBox(HWND, const wchar_t* text, const wchar_t* caption, UINT flags)
    {
        s_boxes.push_back({text ? text : L"", caption ? caption : L"", flags});
        return s_answer;
    }
    static inline std::vector<Box> s_boxes;
    static inline int s_answer = IDOK;

    TempDir m_program;
    TempDir m_assigned;
    CategoryTable table;
};

} // namespace tarvel::test
