/*
 * Keeps the ordered list of setting items and moves values between them and the settings file.
 * Load reverts the items, then lets the reader call back with key and value pairs; the item found
 * by key takes the value as a string variant. Load also decides whether the next Save must first
 * put the existing file aside, so a flag links the two calls. SetFilePath has to come before both,
 * as they give up while HasFile is false.
 */
#include "settings/CSettingsStore.h"

#include <cstdlib>
#include <cwchar>
#include <new>

#include "core/LanguageModule.h"
#include "settings/SettingItem.h"
#include "settings/SettingsFile.h"

namespace {

// The old text is freed before the new one is copied, so text must not point into the field's own
// string.
void ReplaceText(wchar_t*& field, const wchar_t* text)
{
    free(field);
    field = text ? _wcsdup(text) : nullptr;
}

} // namespace

CSettingsStore::~CSettingsStore()
{
    delete[] m_items;
    free(m_applicationName);
    free(m_version);
    free(m_deviceSummary);
}

void CSettingsStore::SetSource(HMODULE module, const wchar_t* applicationName,
                               const wchar_t* version)
{
    m_module = module;
    ReplaceText(m_applicationName, applicationName);
    ReplaceText(m_version, version);
}

void CSettingsStore::SetFilePath(const wchar_t* path)
{
    // wcsncpy adds no terminator when the path fills the count, so the last element is set by
    // hand; longer paths are cut to MAX_PATH - 1 characters.
    wcsncpy(m_path, path ? path : L"", MAX_PATH - 1);
    m_path[MAX_PATH - 1] = 0;
    m_fileState = 2;
}

void CSettingsStore::SetDeviceSummary(const wchar_t* summary)
{
    ReplaceText(m_deviceSummary, summary);
}

bool CSettingsStore::AddItem(SettingItem* item)
{
    if (!item)
        return false;
    // The array grows in steps of 64 (0, 64, 128). The old one is deleted only after the copy, so
    // a failed allocation leaves the list as it was.
    if (m_count == m_capacity) {
        auto* grown = new (std::nothrow) SettingItem*[m_capacity + kGrowBy];
        if (!grown)
            return false;
        for (int i = 0; i < m_count; ++i)
            grown[i] = m_items[i];
        delete[] m_items;
        m_items = grown;
        m_capacity += kGrowBy;
    }
    m_items[m_count++] = item;
    return true;
}

SettingItem* CSettingsStore::GetItem(int index) const
{
    return index >= 0 && index < m_count ? m_items[index] : nullptr;
}

SettingItem* CSettingsStore::FindById(int id) const
{
    for (int i = 0; i < m_count; ++i) {
        if (m_items[i]->GetId() == id)
            return m_items[i];
    }
    return nullptr;
}

SettingItem* CSettingsStore::FindByKey(const wchar_t* key) const
{
    if (!key || !*key)
        return nullptr;
    for (int i = 0; i < m_count; ++i) {
        const wchar_t* own = m_items[i]->GetKey();
        if (*own && _wcsicmp(own, key) == 0)
            return m_items[i];
    }
    return nullptr;
}

bool CSettingsStore::Revert(int id)
{
    // Id 0 is reserved for the whole list, so an item whose own id is 0 cannot be reverted alone.
    if (id == 0) {
        for (int i = 0; i < m_count; ++i)
            m_items[i]->RevertToDefault();
        return m_count > 0;
    }
    SettingItem* item = FindById(id);
    if (!item)
        return false;
    item->RevertToDefault();
    return true;
}

const wchar_t* CSettingsStore::LoadResString(UINT id, int* length) const
{
    const wchar_t* text = (m_module && id) ? LoadResStringFrom(m_module, id, L"") : L"";
    if (length)
        *length = static_cast<int>(wcslen(text));
    return text;
}

namespace {

// Hands each pair to the store, counting those an item took.
struct PairCounter {
    CSettingsStore* store;
    int handed;
};

BOOL CountPair(const wchar_t* key, const wchar_t* value, void* user)
{
    auto* c = static_cast<PairCounter*>(user);
    // Counts a matching key even if the item then refuses the value.
    if (c->store->FindByKey(key))
        ++c->handed;
    return CSettingsStore::OnFilePair(key, value, c->store);
}

} // namespace

bool CSettingsStore::Load()
{
    Revert(0);
    if (!HasFile())
        return false;
    PairCounter counter{this, 0};
    const int read = ReadSettingsFile(m_path, CountPair, &counter);
    // A file of which no item took a line holds nothing the program knows:
    // it is damaged, or another program's.
    m_keepBeforeWrite = SettingsFileIsDamaged(m_path, read > 0 ? counter.handed : read);
    m_loaded = read != -1;
    return m_loaded != 0;
}

bool CSettingsStore::Save(HeldFile held)
{
    if (m_readOnly || !HasFile())
        return false;
    if (m_keepBeforeWrite) {
        if (!KeepDamagedSettingsFile(m_path))
            return false;
        // Cleared only once the file has been kept, so after a failure the next Save tries again
        // instead of writing over it.
        m_keepBeforeWrite = false;
    }
    return WriteSettingsFile(this, m_path, held);
}

int CSettingsStore::ParseText(const wchar_t* text, int lengthBytes)
{
    PairCounter counter{this, 0};
    ParseSettingsText(text, lengthBytes, CountPair, &counter);
    return counter.handed;
}

BOOL CSettingsStore::OnFilePair(const wchar_t* key, const wchar_t* value, void* user)
{
    auto* store = static_cast<CSettingsStore*>(user);
    if (!store)
        return FALSE;
    if (SettingItem* item = store->FindByKey(key)) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(value);
        // If the string could not be allocated the item keeps its value, and the pair still counts
        // as handled.
        if (v.bstrVal)
            item->SetVariant(&v);
        // Frees the string, so an item must copy what it needs during SetVariant.
        VariantClear(&v);
        return TRUE;
    }
    if (key && _wcsicmp(key, L"version") == 0 && value) {
        wchar_t major[32];
        wcsncpy(major, value, 31);
        major[31] = 0;
        // "2.15" is cut at the dot and gives 2; a value without a dot leaves the major version
        // unchanged.
        if (wchar_t* dot = wcschr(major, L'.')) {
            *dot = 0;
            store->m_fileMajorVersion = static_cast<int>(wcstol(major, nullptr, 10));
        }
    }
    return TRUE;
}
