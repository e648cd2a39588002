#pragma once

#include <windows.h>

#include "core/RefString.h"

// The names of a folder's entries that the list's filter accepts, in the
// order the search finds them, for the choosers of the options and template
// dialogs. The base keeps every entry; other lists filter by overriding Filter.
class CFolderFileList {
public:
    CFolderFileList() = default;
    virtual ~CFolderFileList();
    CFolderFileList(const CFolderFileList&) = delete;
    CFolderFileList& operator=(const CFolderFileList&) = delete;

    // Whether the entry goes into the list.
    virtual bool Filter(const WIN32_FIND_DATAW& entry);

    // Lists the folder's entries that match the pattern ("*.*" when null);
    // returns how many were kept.
    int ScanFolder(const wchar_t* folder, const wchar_t* pattern);
    void Clear();
    void FreeNames();

    int GetCount() const { return m_count; }
    // The folder scanned, ending in "\".
    const wchar_t* GetFolder() const { return m_folder; }
    // The name without its folder; the empty text outside 0 to count - 1.
    const wchar_t* GetName(int index) const;
    bool GetNameString(int index, RefString& name) const;
    // The folder and the name in one buffer shared by every list, valid until
    // the next call; the empty text when the name is missing.
    const wchar_t* GetFullPath(int index) const;
    bool GetFullPathString(int index, RefString& path) const;

private:
    int m_count = 0;
    wchar_t m_folder[MAX_PATH] = {};
    wchar_t** m_names = nullptr;
    int m_allocated = 0;
};

// Keeps the sub-folders only.
class CSubfolderList : public CFolderFileList {
public:
    bool Filter(const WIN32_FIND_DATAW& entry) override;
};
