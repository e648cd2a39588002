#pragma once

#include <windows.h>

#include "core/LanguageModule.h"
#include "pim/CategoryTable.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"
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
