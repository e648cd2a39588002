#pragma once

#include <windows.h>

#include "core/CImageCache.h"

class CColorScheme;
class CommaList;
class PimConnection;

// The hours in which a category is shown: on weekdays and on weekends, in
// minutes after midnight. All zero when the category has no time window.
// The categories dialog edits this record in place.
struct CategoryTimeWindow {
    int active;
    int weekdayOn;
    int weekdayStart;
    int weekdayEnd;
    int weekendOn;
    int weekendStart;
    int weekendEnd;
};

// One category of the table, or one of its two special entries.
class CategoryInfo {
public:
    static constexpr DWORD kNoColor = 0xFFFFFFFF;

    CategoryInfo() = default;
    ~CategoryInfo();
    CategoryInfo(const CategoryInfo&) = delete;
    CategoryInfo& operator=(const CategoryInfo&) = delete;

    void SetName(const wchar_t* text);
    const wchar_t* GetName() const { return m_name; }
    bool HasColor() const { return m_color != kNoColor; }

    wchar_t* m_name = nullptr;
    IconSizeSet m_icons;
    // Low 24 bits a COLORREF, top 8 bits an alpha carried through the file;
    // kNoColor for none.
    DWORD m_color = kNoColor;
    CategoryTimeWindow m_window{};
};

// The device's categories with what the program adds to them: a colour, a
// time window and an icon each, plus the special entries "_NoCategories_"
// (items without any category) and "_Event_" (contact events). Loaded once
// from "CategoryMainDB"; colours and windows come from "categoryinfo.dat".
// It belongs to the UI thread; the views' workers only read it.
class CategoryTable {
public:
    static constexpr int kSpecialNoCategories = 0;
    static constexpr int kSpecialEvent = 1;
    static constexpr int kSpareEntries = 50;
    static constexpr int kMaxLoadedName = 128;
    static constexpr int kMaxStoredName = 255;
    static constexpr int kMaxIconFileName = 250;

    static const wchar_t* const kSpecialKeys[2];

    CategoryTable() = default;
    ~CategoryTable();
    CategoryTable(const CategoryTable&) = delete;
    CategoryTable& operator=(const CategoryTable&) = delete;

    // Creates the icons folder and reads every category of "CategoryMainDB".
    // When the database does not exist yet, the store is asked to make it
    // through the connection, or through a short-lived one when it is null
    // or not logged on, so that categories can be added in the first session.
    void Load(const wchar_t* iconsFolder, PimConnection* connection);

    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    const wchar_t* GetName(int index) const;
    bool Find(const wchar_t* name, int* index) const;
    int IndexOf(const wchar_t* name) const;
    CategoryInfo* GetEntry(int index);
    CategoryInfo* GetSpecialEntry(int which);

    DWORD GetColor(int index, DWORD defaultColor, bool* hasColor) const;
    DWORD GetColorByName(const wchar_t* name, DWORD defaultColor, bool* hasColor) const;
    DWORD GetSpecialColor(int which, DWORD defaultColor, bool* hasColor) const;
    void SetSpecialColor(int which, DWORD color);
    // The colour scheme's Contact.Event becomes the "_Event_" entry's colour.
    void ApplyEventColor(const CColorScheme& scheme);
    void SetColorByName(const wchar_t* key, DWORD color);

    void SetTimeWindow(const wchar_t* name, const CategoryTimeWindow* window);
    bool HasTimeWindows() const;
    // The categories outside their time window now, put into the list.
    int GetHiddenByTimeWindow(CommaList* list) const;
    int GetHiddenByTimeWindowAt(CommaList* list, const SYSTEMTIME& now) const;

    int Add(const wchar_t* name, bool writeToDatabase);
    bool AddToDatabase(const wchar_t* name);
    // True when the category is in use by at least one item (nothing is
    // deleted then).
    bool Delete(const wchar_t* name, int* useCount, bool allowDelete, int* deleted);
    bool Remove(const wchar_t* name);

    // The category information file. One that is there but did not read
    // cleanly is kept as "<path>.damaged" before the first write over it.
    int ReadColorsFile(const wchar_t* path);
    static BOOL OnColorsFileLine(const wchar_t* key, const wchar_t* value, void* table);
    // Written to a temporary file that then replaces the old one; false, with
    // the old file kept, when anything fails.
    bool WriteColorsFile(const wchar_t* path) const;

    // The icon files in the icons folder.
    const wchar_t* GetIconsFolder() const { return m_iconsFolder; }
    bool GetIconPath(const wchar_t* name, wchar_t* path) const;
    static bool SanitizeFileName(wchar_t* text);
    bool CopyIconFile(const wchar_t* name, const wchar_t* source) const;
    void SetIcon(const wchar_t* name, const wchar_t* source);
    void SetSpecialIcon(int which, const wchar_t* source);
    void DeleteIcon(const wchar_t* name);
    void DeleteSpecialIcon(int which);
    HICON GetIcon(int index, int pixelSize, int* sizeObtained);
    HICON GetSpecialIcon(int which, int pixelSize, int* sizeObtained);
    HICON GetIconByName(const wchar_t* name, int pixelSize, int* sizeObtained);

private:
    bool Allocate(int capacity);
    HICON LoadEntryIcon(CategoryInfo& entry, const wchar_t* fileName, int pixelSize,
                        int* sizeObtained);
    void SetIconsFolder(const wchar_t* folder);

    int m_count = 0;
    int m_capacity = 0;
    CategoryInfo* m_entries = nullptr;
    wchar_t m_iconsFolder[MAX_PATH] = {};
    CategoryInfo m_specials[2];
    // The colours file that did not read cleanly, until it is kept.
    mutable wchar_t m_damagedFile[MAX_PATH] = {};
};

// Compares two category names as the table sorts them: in the user's
// locale, case counted; a null name is an empty text.
int CompareCategoryNames(const void* a, const void* b);
// The handle already held for the pixel size, without loading anything.
HICON FindCachedIcon(const IconSizeSet* set, int pixelSize, int* sizeObtained);
