#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/AppCommandIds.h"
#include "core/BaseServices.h"
#include "core/LanguageModule.h"
#include "pim/CategoryTable.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"
#include "tests/Views/ContactsTestSupport.h"
#include "tests/pim/PimTestFixture.h"

namespace tarvel::test {

// The language module's texts while the object lives.
class EnglishTexts {
public:
    EnglishTexts() : m_previous(GetLanguageModuleHandle()), m_module(LoadLanguageModule(0x409))
    {
        SetLanguageModuleHandle(m_module);
    }
    ~EnglishTexts()
    {
        SetLanguageModuleHandle(m_previous);
        if (m_module)
            FreeLibrary(m_module);
    }
    EnglishTexts(const EnglishTexts&) = delete;
    EnglishTexts& operator=(const EnglishTexts&) = delete;

private:
    HMODULE m_previous;
    HMODULE m_module;
};

// A phone keypad map and the main window in the base services while the
// object lives, so that a view reads keys through the map and asks that
// window for the program's commands.
class KeypadServices {
public:
    explicit KeypadServices(HWND main) : m_saved(GetBaseServices())
    {
        MainWindow() = main;
        BaseServices services = m_saved;
        services.keypadMap = &m_map;
        services.mainWindow = [] { return MainWindow(); };
        SetBaseServices(services);
    }
    ~KeypadServices()
    {
        SetBaseServices(m_saved);
        MainWindow() = nullptr;
    }
    KeypadServices(const KeypadServices&) = delete;
    KeypadServices& operator=(const KeypadServices&) = delete;

private:
    static HWND& MainWindow()
    {
        static HWND main = nullptr;
        return main;
    }

    BaseServices m_saved;
    KeypadHostForContacts m_host;
    CKeypadMap m_map{&m_host};
};

// The command of the next WM_COMMAND posted to this thread, 0 when none.
inline WPARAM NextPostedCommand()
{
    MSG msg{};
    return PeekMessageW(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE) ? msg.wParam : 0;
}

// The view asks the main window for today on "*" and for the options on
// "#", each typed as the keypad map reads it.
template <class View> void ExpectStarTodayPoundOptions(View& view)
{
    PumpMessages(50);
    view.OnKeyDown(L'*', 0);
    EXPECT_EQ(NextPostedCommand(), static_cast<WPARAM>(kCmdToday));
    view.OnKeyDown(L'#', 0);
    EXPECT_EQ(NextPostedCommand(), static_cast<WPARAM>(kCmdOptions));
}

// What a menu held when it was read: each command's state, and each pop-up's
// state by its title, sub-menus included.
struct MenuRecord {
    std::map<UINT, UINT> states;
    std::map<std::wstring, UINT> popups;

    void Read(HMENU menu)
    {
        states.clear();
        popups.clear();
        Walk(menu);
    }
    bool Has(UINT id) const { return states.count(id) != 0; }
    bool Checked(UINT id) const { return Has(id) && (states.at(id) & MF_CHECKED) != 0; }
    bool Grayed(UINT id) const { return Has(id) && (states.at(id) & MF_GRAYED) != 0; }

private:
    void Walk(HMENU menu)
    {
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            const UINT position = static_cast<UINT>(i);
            const UINT state = GetMenuState(menu, position, MF_BYPOSITION);
            if (HMENU sub = GetSubMenu(menu, i)) {
                wchar_t title[64] = {};
                GetMenuStringW(menu, position, title, 64, MF_BYPOSITION);
                popups[title] = state;
                Walk(sub);
            } else if (!(state & MF_SEPARATOR)) {
                states[GetMenuItemID(menu, i)] = state;
            }
        }
    }
};

// A category table with the one category "Work", which the data layer and
// the views read, on a fresh device.
class WorkCategoryTest : public PimTest {
protected:
    void SetUp() override
    {
        PimTest::SetUp();
        table.Load(icons.Path().c_str(), &connection);
        SetPimEnvironment(&options, &table);
        table.Add(L"Work", false);
    }
    void TearDown() override
    {
        SetPimEnvironment(nullptr, nullptr);
        PimTest::TearDown();
    }
    // A time window that is never open: "Work" is hidden at any time.
    void HideWork()
    {
        CategoryTimeWindow never{};
        never.active = 1;
        table.SetTimeWindow(L"Work", &never);
    }

    TempDir icons;
    COptions options;
    CategoryTable table;
};

} // namespace tarvel::test
