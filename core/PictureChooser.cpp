/*
 * Lets the user choose a picture, with two dialogs that share one filter and one local buffer; the
 * caller's path gets the result only after one of them succeeds. The word completion switch stands
 * apart: it reads the input panel's settings, changes one flag and writes them back.
 */
#include "core/PictureChooser.h"

#include <aygshell.h>
#include <devicecompat.h>

#include <string>

#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "core/TextCopy.h"

namespace {

// The label and the patterns, each ended by a null, then the closing null.
std::wstring PictureFilter()
{
    std::wstring filter = GetResString(kPictureFilterLabelId);
    // Added as single characters, since appending a literal would stop at its first null.
    filter.push_back(L'\0');
    filter += L"*.bmp;*.jpg;*.gif";
    filter.push_back(L'\0');
    filter.push_back(L'\0');
    return filter;
}

} // namespace

bool ChoosePictureFile(HWND owner, wchar_t* path)
{
    if (!path)
        return false;
    path[0] = 0;
    std::wstring filter = PictureFilter();
    wchar_t file[MAX_PATH] = {};

    OPENFILENAMEEX chooser = {};
    chooser.lStructSize = sizeof(chooser);
    chooser.hwndOwner = owner;
    chooser.lpstrFilter = filter.c_str();
    chooser.lpstrFile = file;
    chooser.nMaxFile = MAX_PATH;
    chooser.ExFlags = OFN_EXFLAG_THUMBNAILVIEW | OFN_EXFLAG_NOFILECREATE;
    // Cleared so that an error left by an earlier call isn't mistaken for a chooser failure when
    // the user cancels.
    SetLastError(ERROR_SUCCESS);
    if (!GetOpenFileNameEx(&chooser)) {
        // No error means the user cancelled; an error means the chooser
        // could not run, and the standard dialog stands in.
        if (GetLastError() == ERROR_SUCCESS)
            return false;
        OPENFILENAMEW dialog = {};
        dialog.lStructSize = sizeof(dialog);
        dialog.hwndOwner = owner;
        dialog.hInstance = ProgramModule();
        dialog.lpstrFilter = filter.c_str();
        dialog.lpstrFile = file;
        dialog.nMaxFile = MAX_PATH;
        dialog.lpstrTitle = GetResString(kPictureChooserTitleId);
        if (!GetOpenFileNameW(&dialog))
            return false;
    }
    CopyTextBounded(path, MAX_PATH, file);
    return true;
}

BOOL SetSipWordCompletion(bool on)
{
    SIPINFO info = {};
    info.cbSize = sizeof(info);
    if (!SHSipInfo(SPI_GETSIPINFO, 0, &info, 0))
        return FALSE;
    // The flag disables completion, so turning it on clears the bit. The other flags go back as
    // they were read.
    if (on)
        info.fdwFlags &= ~SIPF_DISABLECOMPLETION;
    else
        info.fdwFlags |= SIPF_DISABLECOMPLETION;
    return SHSipInfo(SPI_SETSIPINFO, 0, &info, 0);
}
