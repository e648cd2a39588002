/*
 * Turns a picked picture into the file an option keeps, and an option's path into the name its row
 * shows. StorePictureInFolder writes the picked path to stored first and replaces it only once a
 * converted copy exists, so each early return still leaves the option a path.
 */
#include "Dialogs/pages/PreviewPictures.h"

#include <cwchar>
#include <string>

#include "core/FileHelpers.h"
#include "core/Pictures.h"

namespace {

std::wstring WithoutTrailingBackslash(const wchar_t* folder)
{
    std::wstring path = folder ? folder : L"";
    while (!path.empty() && path.back() == L'\\')
        path.pop_back();
    return path;
}

bool LiesInFolder(const wchar_t* path, const std::wstring& folder)
{
    // The backslash test keeps a sibling out: for the folder C:\Pics, the file C:\Pics2\a.jpg
    // shares the prefix but has "2" at that position.
    const size_t length = folder.size();
    return wcslen(path) > length && _wcsnicmp(path, folder.c_str(), length) == 0 &&
           path[length] == L'\\';
}

void CopyPath(wchar_t* out, const wchar_t* path)
{
    wcsncpy(out, path, MAX_PATH - 1);
    out[MAX_PATH - 1] = L'\0';
}

} // namespace

bool PictureRowName(const wchar_t* path, wchar_t* name)
{
    name[0] = L'\0';
    if (!path || !path[0] || !FileExists(path))
        return false;
    return ExtractFileName(path, name, true);
}

void StorePictureInFolder(HWND window, const wchar_t* folder, const wchar_t* picked,
                          const SIZE& box, wchar_t* stored)
{
    CopyPath(stored, picked);
    const std::wstring folderPath = WithoutTrailingBackslash(folder);
    if (folderPath.empty())
        return;
    // The copy is made beside the folder, which is emptied only afterwards.
    const std::wstring pending = folderPath + L".new.bmp";
    // A file left from an earlier run would satisfy the FileExists test below even if this
    // conversion wrote nothing.
    DeleteFileW(pending.c_str());
    const bool converted =
        SavePictureAsBmp(window, picked, pending.c_str(), &box) && FileExists(pending.c_str());
    // Emptying the folder now would delete the picked file that stored still names.
    if (!converted && LiesInFolder(picked, folderPath))
        return;

    ShellDeleteFile(folderPath.c_str());
    CreateDirectoryW(folderPath.c_str(), nullptr);
    if (!converted)
        return;
    wchar_t name[MAX_PATH];
    ExtractFileName(picked, name, true);
    const std::wstring target = folderPath + L"\\" + name + L".bmp";
    if (MoveFileExW(pending.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
        CopyPath(stored, target.c_str());
    else
        CopyPath(stored, pending.c_str());
}
