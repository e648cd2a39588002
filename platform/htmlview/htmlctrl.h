#pragma once

// The device's HTML view control: the window class "DISPLAYCLASS", the
// messages a host sends it and the notifications it sends to its parent.

#include <windows.h>

#define WC_HTML L"DISPLAYCLASS"

// Messages to the control. wParam is 0 unless a message says otherwise.
// DTM_SETIMAGE and DTM_IMAGEFAIL answer FALSE for a cookie the control never
// asked for; the bitmap then stays the sender's, whatever its owned flag.
#define DTM_ADDTEXTW (WM_USER + 102)        // wParam: 0 HTML, else plain text; lParam: LPCWSTR
#define DTM_SETIMAGE (WM_USER + 103)        // lParam: INLINEIMAGEINFO*
#define DTM_ENDOFSOURCE (WM_USER + 104)     // the page text is complete
#define DTM_ENABLESHRINK (WM_USER + 107)    // lParam: on/off
#define DTM_IMAGEFAIL (WM_USER + 109)       // lParam: the request's cookie
#define DTM_CLEAR (WM_USER + 113)           // empties the page
#define DTM_ENABLECLEARTYPE (WM_USER + 114) // lParam: on/off
#define DTM_SETSTYLESHEET (WM_USER + 126)   // lParam: LPCWSTR, the CSS text

// Notification codes in NM_HTMLVIEW::hdr.code, sent to the parent as WM_NOTIFY.
// NM_HOTSPOT: szTarget is the link's target; a non-zero result means handled.
// NM_INLINE_IMAGE: szTarget is the picture's source; the parent answers with
// DTM_SETIMAGE or DTM_IMAGEFAIL and dwCookie, or returns 0 to leave it to the
// control, which loads "file:" pictures itself.
#define NM_HOTSPOT (WM_USER + 101)
#define NM_INLINE_IMAGE (WM_USER + 102)

struct NM_HTMLVIEW {
    NMHDR hdr;
    LPCWSTR szTarget; // valid for the length of the notification only
    DWORD dwCookie;
};

struct INLINEIMAGEINFO {
    DWORD dwCookie; // the cookie of the NM_INLINE_IMAGE request
    int iHeight;    // the picture's size in pixels; 0 takes the bitmap's own
    int iWidth;
    HBITMAP hbm;
    BOOL bOwnBitmap; // TRUE: the control deletes hbm when done; FALSE: the sender keeps it
};

// Registers "DISPLAYCLASS". TRUE when the class is ready (also on a repeated call).
BOOL InitHTMLControl(HINSTANCE hinst);

// Messages of the emulated device only, for tests and diagnostics.

// Copies the page text the control holds (DTMS_PAGE) or its style sheet
// (DTMS_STYLESHEET) into DTM_SOURCE::pszText, cut to cchText - 1 characters
// and terminated. Returns the full length in characters; pszText may be null
// to ask for it.
#define DTM_EMU_GETSOURCE (WM_USER + 200)
#define DTMS_PAGE 0
#define DTMS_STYLESHEET 1
struct DTM_SOURCE {
    UINT which;
    LPWSTR pszText;
    UINT cchText;
};

// Describes link number DTM_LINK::index (in page order): the first box it
// occupies, in client coordinates, and whether it has the focus. Returns the
// number of links on the page.
#define DTM_EMU_GETLINK (WM_USER + 201)
struct DTM_LINK {
    int index;
    RECT rcBox;
    BOOL fFocused;
};
