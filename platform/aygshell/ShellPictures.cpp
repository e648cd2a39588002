// Pictures through the shell: whole bitmaps from files, and the picture chooser.
#include "aygshell.h"

#include <imaging.h>

#include <cderr.h>

namespace {

// Returns a new 24-bit bitmap that the caller must delete, or null when the image has no size or
// cannot be drawn. The white fill comes first because the bitmap has no alpha channel: what the
// image leaves transparent shows as white.
HBITMAP DrawOverWhite(IImage* image)
{
    ImageInfo info{};
    if (FAILED(image->GetImageInfo(&info)) || info.Width == 0 || info.Height == 0)
        return nullptr;
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof header.bmiHeader;
    header.bmiHeader.biWidth = static_cast<LONG>(info.Width);
    header.bmiHeader.biHeight = static_cast<LONG>(info.Height);
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 24;
    header.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT area{0, 0, static_cast<LONG>(info.Width), static_cast<LONG>(info.Height)};
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HRESULT hr = image->Draw(dc, &area, nullptr);
    // The bitmap has to leave the device context first: DeleteObject fails on a bitmap that is
    // still selected, and the caller needs it free to select into a context of its own.
    SelectObject(dc, old);
    DeleteDC(dc);
    if (FAILED(hr)) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

} // namespace

// The bitmap belongs to the caller. A file that cannot be opened, decoded or drawn gives null with
// ERROR_BAD_FORMAT, whichever step failed.
HBITMAP WINAPI SHLoadImageFile(LPCWSTR fileName)
{
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    IImagingFactory* factory = nullptr;
    if (FAILED(CreateImagingFactory(IID_IImagingFactory, reinterpret_cast<void**>(&factory))))
        return nullptr;
    IImage* image = nullptr;
    HBITMAP bitmap = nullptr;
    if (SUCCEEDED(factory->CreateImageFromFile(fileName, &image))) {
        bitmap = DrawOverWhite(image);
        image->Release();
    }
    factory->Release();
    // Set after both releases, so that nothing they do can replace the error.
    if (!bitmap)
        SetLastError(ERROR_BAD_FORMAT);
    return bitmap;
}

BOOL WINAPI GetOpenFileNameEx(LPOPENFILENAMEEX info)
{
    if (!info || info->lStructSize < sizeof(OPENFILENAMEEX) || !info->lpstrFile) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The desktop's open dialog stands in for the device's picture chooser.
    OPENFILENAMEW dialog{};
    // The size is that of the desktop's structure, not the caller's larger record, since the
    // dialog checks it.
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = info->hwndOwner;
    dialog.hInstance = info->hInstance;
    dialog.lpstrFilter = info->lpstrFilter;
    dialog.lpstrCustomFilter = info->lpstrCustomFilter;
    dialog.nMaxCustFilter = info->nMaxCustFilter;
    dialog.nFilterIndex = info->nFilterIndex;
    // The buffers are the caller's own, so the chosen path and title land there directly; on
    // success only the offsets and the filter index need copying back.
    dialog.lpstrFile = info->lpstrFile;
    dialog.nMaxFile = info->nMaxFile;
    dialog.lpstrFileTitle = info->lpstrFileTitle;
    dialog.nMaxFileTitle = info->nMaxFileTitle;
    dialog.lpstrInitialDir = info->lpstrInitialDir;
    dialog.lpstrTitle = info->lpstrTitle;
    // The flags are built here, from ExFlags alone: the folder must exist in any case, the file
    // only with OFN_EXFLAG_NOFILECREATE.
    dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                   (info->ExFlags & OFN_EXFLAG_NOFILECREATE ? OFN_FILEMUSTEXIST : 0);
    dialog.lpstrDefExt = info->lpstrDefExt;
    if (GetOpenFileNameW(&dialog)) {
        info->nFileOffset = dialog.nFileOffset;
        info->nFileExtension = dialog.nFileExtension;
        info->nFilterIndex = dialog.nFilterIndex;
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    // Common dialogs report through this call and not through GetLastError. A path longer than
    // nMaxFile gives FNERR_BUFFERTOOSMALL, which the caller sees as ERROR_INSUFFICIENT_BUFFER.
    DWORD error = CommDlgExtendedError();
    // Cancelling leaves no error; a chooser that could not run leaves one, so
    // that the caller can fall back to the standard dialog.
    SetLastError(error == 0                      ? ERROR_SUCCESS
                 : error == FNERR_BUFFERTOOSMALL ? ERROR_INSUFFICIENT_BUFFER
                                                 : ERROR_GEN_FAILURE);
    return FALSE;
}
