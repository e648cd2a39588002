/*
 * Decides which entries a folder scan keeps: one filter takes icon files by their ending, the
 * other takes sub-folders except the dot entries.
 */
#include "Dialogs/categories/CIcoFolderList.h"

#include <cwchar>

bool CIcoFolderList::Filter(const WIN32_FIND_DATAW& entry)
{
    const size_t length = wcslen(entry.cFileName);
    return length > 4 && _wcsicmp(entry.cFileName + length - 4, L".ico") == 0;
}

bool CIconSetList::Filter(const WIN32_FIND_DATAW& entry)
{
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    return wcscmp(entry.cFileName, L".") != 0 && wcscmp(entry.cFileName, L"..") != 0;
}
