/*
 * Shows a modal box whose tiles, logo and texts are painted by hand through an off-screen buffer,
 * with its commands in a soft-key menu. A timer steps m_statusPage and invalidates the window, and
 * the next paint fetches the status text for that page, so this number is all that the timer and
 * the painting share. Getting the focus and closing a menu start the timer; losing the focus,
 * opening a menu and destroying the window stop it. Menu commands reach OnCommand, which ends the
 * dialog or passes the work to the browser, mail and update code.
 */
#include <devicecompat.h>

#include "Dialogs/about/CAboutDialog.h"

#include <commctrl.h>

#include <cwchar>

#include "Dialogs/about/AboutMails.h"
#include "Dialogs/optbase/SoftKeyMenu.h"
#include "controls/DlgBar.h"
#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/CFontCache.h"
#include "core/CImageCache.h"
#include "core/CMemoryDC.h"
#include "core/DrawHelpers.h"
#include "core/GdiHolders.h"
#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "core/RefString.h"
#include "core/ScreenScaling.h"
#include "integration/AboutTexts.h"
#include "integration/CVersionInfo.h"
#include "integration/UpdateChecker.h"
#include "integration/WebAccess.h"
#include "Dialogs/DialogIds.h"
#include "Dialogs/about/AboutIds.h"

namespace {

enum AboutString : UINT {
    kIdsAboutTitle = IDS_ABOUT_ABOUT_TITLE,
    kIdsMenu = IDS_MENU,
    kIdsWebPage = IDS_ABOUT_WEB_PAGE,
    kIdsDiagnosticMail = IDS_ABOUT_DIAGNOSTIC_MAIL,
    kIdsPreparedMail = IDS_ABOUT_PREPARED_MAIL,
    kIdsCheckUpdates = IDS_ABOUT_CHECK_UPDATES,
    kIdsStatusIdle = IDS_ABOUT_STATUS_IDLE,
    kIdsCancelDownload = IDS_ABOUT_CANCEL_DOWNLOAD,
};

constexpr int kHeaderIcon = 100;
constexpr int kBackgroundPicture = 0;
constexpr int kLogoPicture = 3;
constexpr UINT kTextFormat = DT_WORDBREAK | DT_CENTER | DT_NOPREFIX;

HMENU BuildAboutMenu()
{
    const SoftKeyMenuItem items[] = {
        {kCmdAboutWebPage, kIdsWebPage},
        {kCmdAboutDiagnosticMail, kIdsDiagnosticMail},
        {kCmdAboutPreparedMail, kIdsPreparedMail},
        {kCmdAboutCheckUpdates, kIdsCheckUpdates},
    };
    return CreateSoftKeyMenu(kIdsMenu, items, sizeof items / sizeof items[0]);
}

// GetMenuState answers -1 for an id the menu lacks. Zero is the state of a plain enabled item, so
// it must not be taken for a missing one.
bool MenuHasItem(HMENU menu, UINT id)
{
    return GetMenuState(menu, id, MF_BYCOMMAND) != static_cast<UINT>(-1);
}

// The rectangle comes by value, so the shift ends with this call and the caller can pass the same
// one for the next copy.
void DrawTextAt(HDC dc, const wchar_t* text, RECT rect, int dx, int dy, COLORREF color)
{
    OffsetRect(&rect, dx, dy);
    SetTextColor(dc, color);
    DrawTextW(dc, text, -1, &rect, kTextFormat);
}

} // namespace

void DrawAboutText(HDC dc, const wchar_t* text, const RECT& rect)
{
    // The halo is drawn at all eight neighbours: four diagonal copies alone
    // leave the strokes' sides bare, where the tiles' lines run into the
    // letters. One pixel whatever the DPI.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy)
                DrawTextAt(dc, text, rect, dx, dy, RGB(255, 255, 255));
    // The black copy goes last: the white ones reach one pixel into its strokes and would eat
    // their edges if drawn after it.
    DrawTextAt(dc, text, rect, 0, 0, RGB(0, 0, 0));
}

namespace {

} // namespace

// Stacks the two texts under the logo. With a gap of 2 pixels, an area starting at 0, a logo 40
// high and an identity text 30 high, the identity runs from 44 to 74 and the version starts at 76.
AboutTextLayout LayoutAboutTexts(HDC dc, const RECT& area, int logoHeight, const wchar_t* identity,
                                 int dpiX, int dpiY)
{
    const int margin = ScaleForDpi(4, dpiX);
    const int gap = ScaleForDpi(2, dpiY);
    AboutTextLayout layout = {};
    RECT& id = layout.identity;
    id.left = area.left + margin;
    id.right = area.right - margin;
    // The logo sits a gap below the top; the identity text a gap below it.
    id.top = area.top + gap + (logoHeight > 0 ? logoHeight : 0) + gap;
    // DT_CALCRECT moves the bottom and may also widen the rectangle for a word that does not fit.
    // Measuring a copy and taking only its height keeps the margins of the real one.
    RECT measured = id;
    measured.bottom = measured.top;
    DrawTextW(dc, identity, -1, &measured, kTextFormat | DT_CALCRECT);
    id.bottom = id.top + (measured.bottom - measured.top);

    RECT& version = layout.version;
    version.left = id.left;
    version.right = id.right;
    version.top = id.bottom + gap;
    version.bottom = area.bottom;
    return layout;
}

bool CAboutDialog::Show(HWND owner)
{
    CAboutDialog dialog;
    dialog.m_statusPage = 0;
    wchar_t title[128];
    _snwprintf(title, 128, L"%ls...", GetResString(kIdsAboutTitle));
    // _snwprintf writes no terminator when the text fills the buffer, so the last element is set
    // by hand and a long title is cut at 127 characters.
    title[127] = 0;
    return dialog.DoModal(owner, ProgramModule(), kDialogTemplateCaptioned, title, TRUE,
                          kHeaderIcon) != 0;
}

BOOL CAboutDialog::OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags)
{
    CBaseDialog::OnInitDialog(dialog, focus, lParam, initFlags);
    if (HMENU menu = BuildAboutMenu())
        CreateMenuBar(dialog, nullptr, reinterpret_cast<UINT_PTR>(menu), FALSE, SHCMBF_HMENU);
    // The flags switch off the shell's own handling of the key and ask for it to be passed on to
    // the dialog.
    OverrideSoftKeys(VK_ESCAPE, 0, 0, 0, 0, SHMBOF_NODEFAULT | SHMBOF_NOTIFY,
                     SHMBOF_NODEFAULT | SHMBOF_NOTIFY);
    StartStatusTimer();
    return TRUE;
}

// There are no child controls to place; OnPaint works out all positions from the client area.
void CAboutDialog::Layout(HWND, RECT&) {}

void CAboutDialog::OnKillFocus(HWND)
{
    StopStatusTimer();
}

void CAboutDialog::OnSetFocus(HWND)
{
    StartStatusTimer();
}

void CAboutDialog::OnTimer(HWND dialog, UINT_PTR id)
{
    if (id != kStatusTimer)
        return;
    // With two pages this goes 0, 1, 0. The whole window is repainted because the old line lies
    // over the tiles and vanishes only when they are drawn again.
    m_statusPage = (m_statusPage + 1) % kStatusPages;
    InvalidateRect(dialog, nullptr, FALSE);
}

void CAboutDialog::OnCommand(HWND, UINT id, HWND, UINT)
{
    // The value given to EndDialog decides what Show returns: true for 1, false for 0. The other
    // commands leave the dialog open.
    switch (id) {
    case IDOK:
    case kCmdDialogOk:
        EndDialog(1);
        break;
    case IDCANCEL:
    case kCmdDialogCancel:
        EndDialog(0);
        break;
    case kCmdAboutWebPage:
        OpenUrlInBrowser(GetWebPageAddress(kWebProductPage));
        break;
    case kCmdAboutDiagnosticMail:
        SendDiagnosticMail();
        break;
    case kCmdAboutPreparedMail:
        SendPreparedMail();
        break;
    case kCmdAboutCheckUpdates:
        CheckUpdates();
        break;
    case kCmdAboutCancelDownload:
        CancelDownload();
        break;
    default:
        break;
    }
}

void CAboutDialog::OnDestroy(HWND)
{
    StopStatusTimer();
}

void CAboutDialog::OnInitMenuPopup(HWND, HMENU menu, UINT, BOOL)
{
    // Only the dialog's own pop-up carries the update item.
    if (!menu || !MenuHasItem(menu, kCmdAboutWebPage))
        return;
    // Both items go before one is appended, so a menu opened many times holds just one of them, at
    // its end. Deleting an id that is not there simply fails.
    DeleteMenu(menu, kCmdAboutCheckUpdates, MF_BYCOMMAND);
    DeleteMenu(menu, kCmdAboutCancelDownload, MF_BYCOMMAND);
    if (IsDownloadRunning())
        AppendMenuW(menu, MF_STRING, kCmdAboutCancelDownload, GetResString(kIdsCancelDownload));
    else
        AppendMenuW(menu, MF_STRING, kCmdAboutCheckUpdates, GetResString(kIdsCheckUpdates));
}

LRESULT CAboutDialog::OnMessage(HWND, UINT message, WPARAM, LPARAM)
{
    switch (message) {
    case WM_ENTERMENULOOP:
        StopStatusTimer();
        break;
    case WM_EXITMENULOOP:
        StartStatusTimer();
        break;
    // A dialog procedure's return value only says that the message was handled; the answer itself
    // is read from DWLP_MSGRESULT, so both are set.
    case WM_ERASEBKGND:
        // The paint covers every pixel.
        SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, 1);
        return TRUE;
    default:
        break;
    }
    return 0;
}

// The size must be at least 1, as the fallback writes its terminator at size - 1.
void CAboutDialog::GetStatusText(wchar_t* text, int size) const
{
    // While an update downloads, the pages tell that it runs and how far.
    if (GetAboutStatusText(m_statusPage, text, size))
        return;
    _snwprintf(text, size, L"%ls", GetResString(kIdsStatusIdle));
    text[size - 1] = 0;
}

// SetTimer with the same window and id replaces the running timer, so repeated starts only begin
// the interval anew. Without a window it would create a thread timer under another id, which
// StopStatusTimer could not end.
void CAboutDialog::StartStatusTimer()
{
    if (m_hwnd)
        SetTimer(m_hwnd, kStatusTimer, kStatusInterval, nullptr);
}

void CAboutDialog::StopStatusTimer()
{
    if (m_hwnd)
        KillTimer(m_hwnd, kStatusTimer);
}

BOOL CAboutDialog::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hwnd, &ps);
    if (!dc)
        return FALSE;
    RECT client = {};
    GetClientRect(m_hwnd, &client);
    // The header bar keeps the top; the picture fills the rest.
    const int top = m_header ? GetDlgBarHeight() : 0;
    const int width = client.right - client.left;
    const int height = client.bottom - top;
    // With no room under the header nothing is drawn, but EndPaint still runs.
    if (width > 0 && height > 0) {
        CMemoryDC screen(dc);
        if (CMemoryDC* buffer = screen.CreateBuffer(width, height)) {
            // The buffer has its own origin, so Paint works from 0,0 and the Blit moves the result
            // below the header.
            Paint(*buffer, RECT{0, 0, width, height});
            screen.Blit(0, top);
        }
    }
    EndPaint(m_hwnd, &ps);
    return TRUE;
}

void CAboutDialog::Paint(HDC dc, const RECT& area)
{
    CImageCache* images = GetImageCache();
    int pictureWidth = 0, pictureHeight = 0, index = 0;
    if (HIMAGELIST tile =
            images->GetImage(kBackgroundPicture, &pictureWidth, &pictureHeight, &index))
        TileImageList(dc, area, tile, index);
    else
        FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

    const int dpiX = ScreenDpiX();
    const int dpiY = ScreenDpiY();
    int logoWidth = 0, logoHeight = 0, logoIndex = 0;
    HIMAGELIST logo = images->GetImage(kLogoPicture, &logoWidth, &logoHeight, &logoIndex);
    // A logo 100 wide in an area of 240 starts 70 from the left. Its top offset has to match the
    // gap in LayoutAboutTexts, and without a logo the height is zeroed so that no room is kept for
    // it.
    if (logo)
        ImageList_Draw(logo, logoIndex, dc, area.left + (area.right - area.left - logoWidth) / 2,
                       area.top + ScaleForDpi(2, dpiY), ILD_TRANSPARENT);
    else
        logoHeight = 0;

    RefString identity;
    GetAboutText(identity);
    // The font has to be selected before the layout, which measures the identity text with it.
    ScopedSelectObject font(dc, GetSystemFontCache()->GetFont(9, kFontStyleBoldAlways));
    const AboutTextLayout layout = LayoutAboutTexts(dc, area, logoHeight, identity, dpiX, dpiY);

    // In opaque mode each shifted copy of a text would paint its background over the copies before
    // it.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = GetTextColor(dc);
    DrawAboutText(dc, identity, layout.identity);

    RefString version;
    GetVersionLine(version);
    wchar_t status[256];
    GetStatusText(status, 256);
    // Version and status are drawn as one text, so the status moves down by itself when the
    // version line wraps.
    version.Append(L"\n");
    version.Append(status);
    DrawAboutText(dc, version, layout.version);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
}

void CAboutDialog::CheckUpdates()
{
    CVersionInfo info;
    // An update is offered only when the check succeeded and also picked one.
    if (CheckForUpdates(m_hwnd, &info, false) && info.selected)
        OfferUpdate(m_hwnd, info.selected);
}

void CAboutDialog::SendDiagnosticMail()
{
    AboutMail mail;
    BuildDiagnosticMail(mail);
    ComposeAboutMail(mail);
}

void CAboutDialog::SendPreparedMail()
{
    AboutMail mail;
    BuildPreparedMail(mail);
    ComposeAboutMail(mail);
}
