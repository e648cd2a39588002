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

namespace tarvel::test {

// Runs steps against the dialog on top of this thread while a modal dialog
// runs: one step per tick of a thread timer, each given the topmost enabled
// dialog window. Steps left when the dialog ends are dropped.
class DialogScript {
public:
    using Step = std::function<void(HWND dialog)>;

    explicit DialogScript(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        s_current = this;
        m_timer = SetTimer(nullptr, 0, 60, OnTick);
    }
    ~DialogScript()
    {
        KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    size_t StepsRun() const { return m_next; }

    static HWND TopDialog()
    {
        HWND found = nullptr;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM out) -> BOOL {
                wchar_t name[16] = {};
                GetClassNameW(window, name, 16);
                if (wcscmp(name, L"#32770") == 0 && IsWindowVisible(window) &&
                    IsWindowEnabled(window)) {
                    *reinterpret_cast<HWND*>(out) = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }

private:
    static void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD)
    {
        DialogScript* self = s_current;
        if (!self || self->m_running)
            return;
        HWND dialog = TopDialog();
        if (!dialog)
            return;
        if (self->m_next >= self->m_steps.size()) {
            // A dialog that outlives its script lost one of the steps (a click
            // that landed elsewhere): fail the test instead of hanging it.
            if (++self->m_idleTicks > kIdleTicksBeforeGivingUp) {
                ADD_FAILURE() << "a dialog was still open after its script";
                EndDialog(dialog, -2);
                self->m_idleTicks = 0;
            }
            return;
        }
        // A step may run a nested modal loop, whose ticks must wait.
        self->m_running = true;
        self->m_steps[self->m_next++](dialog);
        self->m_running = false;
    }

    // About 20 seconds of the 60 ms ticks.
    static constexpr int kIdleTicksBeforeGivingUp = 333;
    static inline DialogScript* s_current = nullptr;
    int m_idleTicks = 0;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    bool m_running = false;
    UINT_PTR m_timer = 0;
};

inline void Command(HWND dialog, UINT id)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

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

inline int RowCount(HWND list)
{
    return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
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
    for (int other = 0; other < RowCount(list); ++other) {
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
