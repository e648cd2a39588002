#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <vector>

#include <deviceprofile.h>

#include "Views/base/CViewBase.h"
#include "Views/base/CViewManager.h"
#include "core/LanguageModule.h"
#include "pim/AppointmentCache.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"
#include "settings/SettingItem.h"
#include "settings/SettingsServices.h"
#include "tests/pim/PimTestFixture.h"

namespace tarvel::test {

// The values of the options a test changes, taken when it starts and put
// back when it ends.
class OptionsSnapshot {
public:
    OptionsSnapshot() = default;
    explicit OptionsSnapshot(const std::vector<SettingItem*>& items) { Take(items); }
    ~OptionsSnapshot() { Clear(); }
    OptionsSnapshot(const OptionsSnapshot&) = delete;
    OptionsSnapshot& operator=(const OptionsSnapshot&) = delete;

    void Take(const std::vector<SettingItem*>& items)
    {
        Clear();
        m_items = items;
        m_values.resize(items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            VariantInit(&m_values[i]);
            items[i]->GetVariant(&m_values[i]);
        }
    }
    void Restore()
    {
        for (size_t i = 0; i < m_items.size(); ++i)
            m_items[i]->SetVariant(&m_values[i]);
        Clear();
    }

private:
    void Clear()
    {
        for (VARIANT& value : m_values)
            VariantClear(&value);
        m_values.clear();
        m_items.clear();
    }

    std::vector<SettingItem*> m_items;
    std::vector<VARIANT> m_values;
};

// The one rig of the view tests: a fresh store, the English texts, the
// program's connection and options, and a main window whose view manager
// holds the one view under test. The store and the view's dates follow the
// device clock the rig pins.
class ViewRig : public PimTest {
protected:
    // The clock at midday of the machine's today, so that a test's "today"
    // is the day the store and the view take as today.
    static constexpr const wchar_t* kMiddayToday = nullptr;
    // The device's own clock.
    static constexpr const wchar_t* kUnpinnedClock = L"";

    // Pins the clock ("YYYY-MM-DD HH:MM"), opens the store, and registers
    // the view with the manager as its one view; the view is not shown.
    void StartRig(CViewBase& view, int viewId, const wchar_t* clock = kMiddayToday,
                  bool english = true)
    {
        m_view = &view;
        m_pinnedClock = !clock || *clock;
        if (m_pinnedClock) {
            ASSERT_TRUE(LoadDeviceProfileFromText(ClockProfile(clock).c_str()));
        }
        PimTest::SetUp();
        if (english) {
            m_language = LoadLanguageModule(0x409);
            m_previousLanguage = GetLanguageModuleHandle();
            SetLanguageModuleHandle(m_language);
        }
        SetPimConnection(&connection);
        // What the program's cache loads, before the view asks for its days.
        connection.GetAppointmentCache()->SetLoadFlags(kProgramAppointmentLoadFlags);
        SetPimEnvironment(GetOptions(), nullptr);
        today = static_cast<int>(std::floor(DateNow()));
        m_main = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 240, 268, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(m_main, nullptr);
        manager.SetMainWindow(m_main);
        manager.AddView(&view);
        const int order[] = {viewId};
        manager.SetViewOrder(0, order, 1);
    }
    // The options a test changes, put back when it ends.
    void KeepOptions(const std::vector<SettingItem*>& items) { m_options.Take(items); }
    // The threads end and the view hides before its window and the store go;
    // the kept options are put back.
    void StopRig()
    {
        manager.StopViewWorkers(ViewWorker::kStopWaitMs);
        if (m_view)
            m_view->Deactivate();
        DestroyWindow(m_main);
        m_options.Restore();
        SetPimEnvironment(nullptr, nullptr);
        SetPimConnection(nullptr);
        if (m_language) {
            SetLanguageModuleHandle(m_previousLanguage);
            FreeLibrary(m_language);
        }
        PimTest::TearDown();
        if (m_pinnedClock)
            LoadDeviceProfileFromText(L"");
    }

    CViewManager manager;
    int today = 0;
    HWND m_main = nullptr;

private:
    static std::wstring ClockProfile(const wchar_t* clock)
    {
        wchar_t profile[64];
        if (clock) {
            swprintf(profile, 64, L"Device.Clock=%ls\n", clock);
        } else {
            SYSTEMTIME now{};
            GetLocalTime(&now);
            swprintf(profile, 64, L"Device.Clock=%04u-%02u-%02u 12:00\n", now.wYear, now.wMonth,
                     now.wDay);
        }
        return profile;
    }

    CViewBase* m_view = nullptr;
    bool m_pinnedClock = false;
    HMODULE m_language = nullptr;
    HMODULE m_previousLanguage = nullptr;
    OptionsSnapshot m_options;
};

} // namespace tarvel::test
