#pragma once

#include <windows.h>

#include "controls/CBaseDialog.h"
#include "Dialogs/about/AboutIds.h"

// Commands of the About dialog's menu.
enum AboutCommand : UINT {
    kCmdAboutWebPage = IDM_ABOUT_WEB_PAGE,
    kCmdAboutDiagnosticMail = IDM_ABOUT_DIAGNOSTIC_MAIL,
    kCmdAboutPreparedMail = IDM_ABOUT_PREPARED_MAIL,
    kCmdAboutCheckUpdates = IDM_ABOUT_CHECK_UPDATES,
    kCmdAboutCancelDownload = IDM_ABOUT_CANCEL_DOWNLOAD,
};

// Where the About dialog's two texts go: the identity text under the logo,
// the version and status lines below it down to the bottom.
struct AboutTextLayout {
    RECT identity;
    RECT version;
};

// Lays the texts out in the area for the logo's height (0 when there is no
// logo) at the given DPI; the identity text is measured wrapped in the
// context's selected font.
AboutTextLayout LayoutAboutTexts(HDC dc, const RECT& area, int logoHeight, const wchar_t* identity,
                                 int dpiX, int dpiY);

// Draws a text of the About dialog, wrapped and centred in the rectangle, in
// black with a white halo one pixel wide all round it, so that it reads over
// any background picture.
void DrawAboutText(HDC dc, const wchar_t* text, const RECT& rect);

// The product's logo, identity, version and a rotating status line over a
// tiled background, with the maker's web page, the mails and the update
// check in its menu.
class CAboutDialog : public CBaseDialog {
public:
    static constexpr UINT_PTR kStatusTimer = 1100;
    static constexpr UINT kStatusInterval = 1500;
    static constexpr int kStatusPages = 2;

    // True when the dialog ended with a non-zero result.
    static bool Show(HWND owner);

    BOOL OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags) override;
    void Layout(HWND dialog, RECT& free) override;
    void OnKillFocus(HWND gaining) override;
    void OnSetFocus(HWND losing) override;
    void OnTimer(HWND dialog, UINT_PTR id) override;
    void OnCommand(HWND dialog, UINT id, HWND control, UINT code) override;
    void OnDestroy(HWND dialog) override;
    void OnInitMenuPopup(HWND dialog, HMENU menu, UINT index, BOOL systemMenu) override;
    BOOL OnPaint() override;
    LRESULT OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;

    int GetStatusPage() const { return m_statusPage; }
    // The status line of the current page.
    void GetStatusText(wchar_t* text, int size) const;

private:
    void StartStatusTimer();
    void StopStatusTimer();
    void Paint(HDC dc, const RECT& area);
    void CheckUpdates();
    void SendDiagnosticMail();
    void SendPreparedMail();

    int m_statusPage = 0;
};
