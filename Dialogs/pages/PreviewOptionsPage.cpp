/*
 * Lists the preview settings and lets the user pick pictures for appointments, tasks and the empty
 * list. One table ties each picture row's id to its label, folder and option, and the id lookup
 * decides whether a row or a reset command is handled here. A picked file goes through the row's
 * data folder before the option is set, and RefreshPictureRows then copies the options back into
 * the rows. Code that changes a picture option has to call it, as the rows keep their own value
 * text.
 */
#include "Dialogs/pages/PreviewOptionsPage.h"

#include <devicecompat.h>

#include <string>

#include "Dialogs/optbase/OptionPageRows.h"
#include "Dialogs/pages/PreviewPictures.h"
#include "core/BaseServices.h"
#include "core/CDeviceInfo.h"
#include "core/CImageCache.h"
#include "core/DataFolders.h"
#include "core/PictureChooser.h"
#include "core/WaitCursor.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "settings/TextSetting.h"
#include "Dialogs/pages/PageIds.h"

namespace {

constexpr int kIconPreview = 273;
constexpr int kEmptyListPictureSlot = 4;

// A picture row: its option, the string of its label and its folder.
struct PictureRow {
    DWORD id;
    UINT labelId;
    int folder;
    TextSetting& (*option)(AppOptions&);
};

const PictureRow kPictureRows[] = {
    {PreviewOptionsPage::kRowAppointmentPicture, 1951, kApptImagesFolder,
     [](AppOptions& o) -> TextSetting& { return o.ImgApptPrv; }},
    {PreviewOptionsPage::kRowTaskPicture, 1950, kTaskImagesFolder,
     [](AppOptions& o) -> TextSetting& { return o.ImgTaskPrv; }},
    {PreviewOptionsPage::kRowNoItemsPicture, 3600, kNoItemsImagesFolder,
     [](AppOptions& o) -> TextSetting& { return o.ImgNoItems; }},
};

const PictureRow* FindPictureRow(DWORD id)
{
    for (const PictureRow& row : kPictureRows) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

void AddPictureRow(SettingsRowArray* rows, DWORD id)
{
    // The id must be in kPictureRows, since the lookup result is used directly.
    AddCommandRow(rows, id, FindPictureRow(id)->labelId);
}

// Pictures are fitted into a square as large as the screen's longer side, so
// that they fill the screen in either orientation.
SIZE PictureBox()
{
    // A screen of 240 by 320 gives a box of 320 by 320, and so does the same screen turned.
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    const int side = width > height ? width : height;
    return {side, side};
}

} // namespace

INT_PTR PreviewOptionsPage::Show(HWND parent)
{
    return RunOptionPage(*this, parent, IDS_PAGE_PREVIEW, kIconPreview);
}

int PreviewOptionsPage::AddRows(HWND dialog, WPARAM, LPARAM)
{
    OptionPageMenu(this, dialog, nullptr, nullptr, FALSE, kMenuResetRow);
    AppOptions& app = GetOptions()->App;
    PreviewColors& colors = GetColorScheme()->Prv;
    AddSettingRow(m_rows, app.PreviewSize);
    // East-Asian scripts are never drawn bold.
    if (!GetDeviceInfo()->IsEastAsian()) {
        AddSettingRow(m_rows, app.PrvTextBold);
        AddSettingRow(m_rows, app.PrvHdrBold);
    }
    AddPictureRow(m_rows, kRowAppointmentPicture);
    AddPictureRow(m_rows, kRowTaskPicture);
    AddColorRows(m_rows, {&colors.Text, &colors.Headers, &colors.Links});
    AddPictureRow(m_rows, kRowNoItemsPicture);
    // The picture rows were added with labels alone; this gives them their values before the page
    // is shown.
    RefreshPictureRows();
    ShowPageRows(*this);
    return 0;
}

void PreviewOptionsPage::RefreshPictureRows()
{
    if (!m_rows)
        return;
    AppOptions& app = GetOptions()->App;
    for (const PictureRow& picture : kPictureRows) {
        SettingsRow* row = m_rows->FindById(picture.id);
        if (!row)
            continue;
        wchar_t name[MAX_PATH];
        const bool shown = PictureRowName(picture.option(app).GetText(), name);
        row->SetValueText(shown ? name : nullptr);
        // A row shows either the picture's name or, with none to show, the arrow.
        row->arrow = !shown;
        // The cached image may be of the previous choice, so each refresh lets it go, even one
        // caused by another row.
        if (picture.id == kRowNoItemsPicture)
            GetImageCache()->FreeImage(kEmptyListPictureSlot);
    }
    m_list.RedrawAll();
}

int PreviewOptionsPage::OnRowAction(int, DWORD id, wchar_t)
{
    if (!FindPictureRow(id))
        return 0;
    ChoosePicture(id);
    return 1;
}

void PreviewOptionsPage::ChoosePicture(DWORD rowId)
{
    const PictureRow* picture = FindPictureRow(rowId);
    wchar_t picked[MAX_PATH];
    // Backing out of the chooser leaves the option as it was.
    if (!picture || !ChoosePictureFile(m_hwnd, picked))
        return;
    WaitCursor wait;
    // The folder path lives in a buffer that the next folder query reuses.
    const std::wstring folder = GetDataFolder(picture->folder);
    wchar_t stored[MAX_PATH];
    StorePictureInFolder(m_hwnd, folder.c_str(), picked, PictureBox(), stored);
    picture->option(GetOptions()->App).SetText(stored);
    RefreshPictureRows();
}

void PreviewOptionsPage::OnCommand(HWND dialog, UINT id, HWND, UINT)
{
    if (id == kCmdResetRow) {
        // Picture rows are added without a setting attached, so their reset empties the option
        // here. With no row selected, or another kind of row, the shared handler below gets the
        // command.
        SettingsRow* row = m_list.GetSelectedRow();
        if (const PictureRow* picture = row ? FindPictureRow(row->id) : nullptr) {
            picture->option(GetOptions()->App).SetText(L"");
            RefreshPictureRows();
            return;
        }
    }
    OptionPageCommand(this, dialog, id);
}
