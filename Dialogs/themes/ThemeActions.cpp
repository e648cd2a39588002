#include <devicecompat.h>

#include "Dialogs/themes/ThemeActions.h"

#include <algorithm>
#include <cwchar>

#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/DataFolders.h"
#include "core/FileHelpers.h"
#include "core/LanguageModule.h"
#include "core/Pictures.h"
#include "core/RefString.h"
#include "core/TextCopy.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "settings/TextSetting.h"
#include "Dialogs/themes/ThemeIds.h"

namespace {

enum ThemeString : UINT {
    kIdsApplyQuestion = IDS_THEME_APPLY_QUESTION,
    kIdsBackupNotice = IDS_THEME_BACKUP_NOTICE,
    kIdsApplied = IDS_THEME_APPLIED,
    kIdsRestoreQuestion = IDS_THEME_RESTORE_QUESTION,
};

constexpr wchar_t kColorsFileName[] = L"colors.dat";

// One of the theme's pictures, the option that names it in use and the
// picture folder it is converted into.
struct ThemePicture {
    const wchar_t* name;
    TextSetting AppOptions::*option;
    int folder;
};

constexpr ThemePicture kThemePictures[] = {
    {L"noitems", &AppOptions::ImgNoItems, kNoItemsImagesFolder},
    {L"apptbkg", &AppOptions::ImgApptPrv, kApptImagesFolder},
    {L"taskbkg", &AppOptions::ImgTaskPrv, kTaskImagesFolder},
};

// The folder path without its closing backslash, as the shell's delete
// operation wants it.
void FolderWithoutSlash(const wchar_t* folder, wchar_t* out)
{
    int length = CopyTextBounded(out, MAX_PATH, folder);
    if (length > 0 && out[length - 1] == L'\\')
        out[length - 1] = 0;
}

void EmptyFolder(const wchar_t* folder)
{
    wchar_t path[MAX_PATH];
    FolderWithoutSlash(folder, path);
    ShellDeleteFile(path);
    CreateDirectoryW(path, nullptr);
}

// Copies the picture into the folder under its own name; the copy's path, or
// false when it could not be made.
bool CopyIntoFolder(const wchar_t* source, const wchar_t* folder, wchar_t* target)
{
    wchar_t fileName[MAX_PATH];
    if (!ExtractFileName(source, fileName, false) || !fileName[0])
        return false;
    CreateDirectoryW(folder, nullptr);
    _snwprintf(target, MAX_PATH, L"%ls%ls", folder, fileName);
    target[MAX_PATH - 1] = 0;
    return CopyFileW(source, target, FALSE) != FALSE;
}

bool IsInsideFolder(const wchar_t* path, const wchar_t* folder)
{
    const size_t length = wcslen(folder);
    return length && _wcsnicmp(path, folder, length) == 0 &&
           (path[length] == L'\\' || folder[length - 1] == L'\\');
}

// The pictures in use that live in the folder move to their picture folders
// before the folder goes; one that cannot be kept is no longer named.
void KeepPicturesOutOf(const wchar_t* folder)
{
    AppOptions& options = GetOptions()->App;
    for (const ThemePicture& picture : kThemePictures) {
        TextSetting& option = options.*picture.option;
        const wchar_t* path = option.GetText();
        if (!path || !path[0] || !IsInsideFolder(path, folder))
            continue;
        wchar_t pictureFolder[MAX_PATH];
        CopyTextBounded(pictureFolder, MAX_PATH, GetDataFolder(picture.folder));
        wchar_t copy[MAX_PATH];
        if (CopyIntoFolder(path, pictureFolder, copy))
            option.SetText(copy);
        else
            option.SetText(L"");
    }
}

void ForgetPictures(AppOptions& options)
{
    for (const ThemePicture& picture : kThemePictures)
        (options.*picture.option).SetText(L"");
}

// The theme's picture, converted to fit the screen into its picture folder,
// or copied there as it is when it already fits; the option names that file,
// or the theme's own one when neither could be written, or nothing when the
// theme has none. A theme folder may be deleted or renewed later: the
// picture in use must not live in it.
void TakeOverPicture(HWND owner, const wchar_t* themeFolder, const ThemePicture& picture,
                     AppOptions& options)
{
    wchar_t source[MAX_PATH];
    if (!FindPictureFile(themeFolder, picture.name, source, MAX_PATH, false))
        return;
    // The picture folders share one buffer of the application's: copy.
    wchar_t folder[MAX_PATH];
    CopyTextBounded(folder, MAX_PATH, GetDataFolder(picture.folder));
    EmptyFolder(folder);

    wchar_t baseName[MAX_PATH];
    ExtractFileName(source, baseName, true);
    wchar_t target[MAX_PATH];
    _snwprintf(target, MAX_PATH, L"%ls%ls.bmp", folder, baseName);
    target[MAX_PATH - 1] = 0;
    const int side = std::max(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    const SIZE box = {side, side};
    if (SavePictureAsBmp(owner, source, target, &box) && FileExists(target))
        (options.*picture.option).SetText(target);
    else if (CopyIntoFolder(source, folder, target))
        (options.*picture.option).SetText(target);
    else
        (options.*picture.option).SetText(source);
}

ThemeServices g_services;

void SaveBackup()
{
    if (g_services.saveThemeBackup)
        g_services.saveThemeBackup();
}

bool AskYesNo(HWND owner, const wchar_t* text)
{
    return AppMessageBox(owner, text, GetProductName(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

} // namespace

void SetThemeServices(const ThemeServices& services)
{
    g_services = services;
}

bool ThemeFolderList::Filter(const WIN32_FIND_DATAW& entry)
{
    if (wcscmp(entry.cFileName, L".") == 0 || wcscmp(entry.cFileName, L"..") == 0)
        return false;
    return CSubfolderList::Filter(entry);
}

bool IsBackupThemeFolder(const wchar_t* folderPath)
{
    // The whole folder is compared, so that a theme whose name only begins
    // like the backup's is not mistaken for it and still gets a backup
    // written before it replaces the look.
    wchar_t backup[MAX_PATH];
    FolderWithoutSlash(GetDataFolder(kThemeBackupFolder), backup);
    wchar_t folder[MAX_PATH];
    FolderWithoutSlash(folderPath, folder);
    return backup[0] && _wcsicmp(backup, folder) == 0;
}

ThemeApplyResult ApplyThemeFolder(HWND owner, const wchar_t* folderPath, const wchar_t* name)
{
    wchar_t colors[MAX_PATH];
    _snwprintf(colors, MAX_PATH, L"%ls\\%ls", folderPath, kColorsFileName);
    colors[MAX_PATH - 1] = 0;
    const bool isBackup = IsBackupThemeFolder(folderPath);

    RefString question;
    question.Format(GetResString(kIdsApplyQuestion), name);
    if (!isBackup) {
        question.Append(L"\n\n");
        question.Append(GetResString(kIdsBackupNotice));
    }
    if (!AskYesNo(owner, question))
        return ThemeApplyResult::Declined;
    if (!isBackup)
        SaveBackup();
    if (!g_services.applyColorSchemeFile || !g_services.applyColorSchemeFile(colors))
        return ThemeApplyResult::NotLoaded;

    AppOptions& options = GetOptions()->App;
    options.Theme.SetText(name);
    RefString applied;
    applied.Format(GetResString(kIdsApplied), name);
    AppMessageBox(owner, applied, GetProductName(), MB_OK | MB_ICONINFORMATION);
    ForgetPictures(options);
    for (const ThemePicture& picture : kThemePictures)
        TakeOverPicture(owner, folderPath, picture, options);
    return ThemeApplyResult::Applied;
}

bool RestoreDefaultLook(HWND owner)
{
    if (ResMessageBox(owner, kIdsRestoreQuestion, 0, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    SaveBackup();
    GetColorScheme()->Revert(0);
    AppOptions& options = GetOptions()->App;
    options.Theme.SetText(L"");
    ForgetPictures(options);
    return true;
}

void DeleteThemeBackup()
{
    wchar_t folder[MAX_PATH];
    FolderWithoutSlash(GetDataFolder(kThemeBackupFolder), folder);
    KeepPicturesOutOf(folder);
    ShellDeleteFile(folder);
}

void RenewThemeBackup()
{
    DeleteThemeBackup();
    SaveBackup();
}
