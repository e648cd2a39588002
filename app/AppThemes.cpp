#include "app/CApplication.h"

#include <cstdio>
#include <cwchar>

#include "core/TextCopy.h"

namespace {

// The ROM bit of a file's attributes on the device: such a file cannot be
// copied into a theme.
constexpr DWORD kAttributeInRom = 0x40;

// Copies the picture into the folder under the base name, keeping its own
// extension and replacing an older copy; skipped when there is nothing to copy.
void CopyPicture(const wchar_t* picture, const wchar_t* folder, const wchar_t* baseName)
{
    if (!picture || !picture[0])
        return;
    DWORD attributes = GetFileAttributesW(picture);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & kAttributeInRom))
        return;
    const wchar_t* extension = wcsrchr(picture, L'.');
    if (!extension)
        return;
    wchar_t target[MAX_PATH];
    _snwprintf(target, MAX_PATH, L"%s%s%s", folder, baseName, extension);
    target[MAX_PATH - 1] = 0;
    CopyFileW(picture, target, FALSE);
}

}  // namespace

int CApplication::ApplyColorSchemeFile(const wchar_t* path)
{
    if (!path || !path[0])
        return 0;
    m_colors.SetFilePath(path);
    m_colors.LoadColors();
    ApplySchemeColors();
    // A later save writes the applied colours into the program's own file.
    m_colors.SetFilePath(m_paths.GetDataFile(kColorsFile, false));
    return 1;
}

int CApplication::SaveThemeBackup()
{
    // The folder comes in a shared buffer: keep a copy.
    wchar_t folder[MAX_PATH];
    CopyTextBounded(folder, MAX_PATH, m_paths.GetFolder(kThemeBackupFolder));
    CreateDirectoryW(folder, nullptr);

    wchar_t colors[MAX_PATH];
    _snwprintf(colors, MAX_PATH, L"%s%s", folder, GetFixedFileName(7));
    colors[MAX_PATH - 1] = 0;
    m_colors.SetFilePath(colors);
    m_colors.Save();
    m_colors.SetFilePath(m_paths.GetDataFile(kColorsFile, false));

    CopyPicture(m_options.App.ImgNoItems.GetText(), folder, GetFixedFileName(3));
    CopyPicture(m_options.App.ImgApptPrv.GetText(), folder, GetFixedFileName(4));
    CopyPicture(m_options.App.ImgTaskPrv.GetText(), folder, GetFixedFileName(5));
    return 1;
}
