#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/LanguageModule.h"
#include "settings/SettingItem.h"
#include "tests/support/TestSupport.h"

namespace tarvel::test {

// Loads the English language module as the process's module, so that items
// show the texts of their string ids.
class WithLanguageModule : public testing::Test {
protected:
    void SetUp() override
    {
        std::wstring path = ExeDir() + L"\\Tarvel.exe.0409.mui";
        m_module = LoadLibraryExW(path.c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(nullptr, m_module) << "cannot load the English language module";
        m_previous = GetLanguageModuleHandle();
        SetLanguageModuleHandle(m_module);
    }
    void TearDown() override
    {
        SetLanguageModuleHandle(m_previous);
        if (m_module)
            FreeLibrary(m_module);
    }

    HMODULE Module() const { return m_module; }

private:
    HMODULE m_module = nullptr;
    HMODULE m_previous = nullptr;
};

// Hands a text to an item as the settings file does.
inline bool SetFromText(SettingItem& item, const wchar_t* text)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);
    bool ok = item.SetVariant(&v);
    VariantClear(&v);
    return ok;
}

inline std::wstring ChoiceText(const SettingItem& item, int index)
{
    wchar_t text[128] = {};
    item.GetChoiceText(index, text, 128);
    return text;
}

// The file's bytes as UTF-16 text, byte-order mark included.
inline std::wstring FileText(const std::wstring& path)
{
    std::string bytes = ReadBytes(path);
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
}

// A settings file with the byte-order mark and the given text.
inline bool WriteSettingsText(const std::wstring& path, const std::wstring& text, bool mark = true)
{
    std::string bytes = mark ? std::string("\xFF\xFE", 2) : std::string();
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    return WriteBytes(path, bytes);
}

} // namespace tarvel::test
