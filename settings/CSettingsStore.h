#pragma once

#include "core/FileHelpers.h"

#include <windows.h>

class SettingItem;

// An ordered list of setting items and the settings file they are stored in.
// The items belong to the record that defines them; the store only keeps
// pointers, and their order is the order of the file's lines.
class CSettingsStore {
public:
    static constexpr DWORD kWriteAll = 1; // write items at their default too

    CSettingsStore() = default;
    virtual ~CSettingsStore();
    CSettingsStore(const CSettingsStore&) = delete;
    CSettingsStore& operator=(const CSettingsStore&) = delete;

    void SetSource(HMODULE module, const wchar_t* applicationName, const wchar_t* version);
    void SetWriteAll(DWORD flags) { m_flags = flags; }
    void SetFilePath(const wchar_t* path);
    // The one-line description of the device for the file's "Device=" line.
    void SetDeviceSummary(const wchar_t* summary);

    bool AddItem(SettingItem* item);
    SettingItem* GetItem(int index) const;
    SettingItem* FindById(int id) const;
    SettingItem* FindByKey(const wchar_t* key) const;
    // Id 0 reverts every item; another id the first item with it. True when
    // an item was reverted.
    bool Revert(int id);
    int Count() const { return m_count; }

    const wchar_t* LoadResString(UINT id, int* length) const;

    // A file that is there but did not read cleanly is kept as
    // "<path>.damaged" before the first Save writes over it.
    bool Load();
    // False without writing when the store is read-only, or when a damaged
    // file could not be kept.
    bool Save(HeldFile held = HeldFile::WaitAMoment);
    // A read-only store reads its file but never writes it.
    void SetReadOnly(bool on) { m_readOnly = on; }
    // Hands the pairs of a settings text in memory to the items, without
    // reverting them first; the number of lines an item took, so 0 when no
    // key matched or the text was refused.
    int ParseText(const wchar_t* text, int lengthBytes);
    // The callback of the settings reader: the value goes to the item with
    // the key; a "Version" line sets the file's major version.
    static BOOL OnFilePair(const wchar_t* key, const wchar_t* value, void* store);

    HMODULE GetResourceModule() const { return m_module; }
    const wchar_t* GetFilePath() const { return m_path; }
    bool HasFile() const { return m_fileState == 2 || m_fileState == 3; }
    DWORD GetFlags() const { return m_flags; }
    const wchar_t* GetApplicationName() const { return m_applicationName; }
    const wchar_t* GetVersion() const { return m_version; }
    const wchar_t* GetDeviceSummary() const { return m_deviceSummary ? m_deviceSummary : L""; }
    int GetFileMajorVersion() const { return m_fileMajorVersion; }
    bool IsLoaded() const { return m_loaded != 0; }

private:
    static constexpr int kGrowBy = 64;

    HMODULE m_module = nullptr;
    wchar_t m_path[MAX_PATH] = {};
    int m_fileState = 0;
    DWORD m_flags = 0;
    SettingItem** m_items = nullptr;
    int m_count = 0;
    int m_capacity = 0;
    wchar_t* m_applicationName = nullptr;
    wchar_t* m_version = nullptr;
    wchar_t* m_deviceSummary = nullptr;
    int m_fileMajorVersion = 0;
    BOOL m_loaded = FALSE;
    bool m_readOnly = false;
    bool m_keepBeforeWrite = false;
};
