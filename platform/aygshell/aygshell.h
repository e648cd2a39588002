#pragma once

// The shell of the emulated device: the extra controls, the soft-key menu bar
// and its key overrides, full-screen dialogs, tap and hold, the input panel,
// pictures and the picture chooser.

#include <windows.h>
#include <commdlg.h>

// --- Extra controls -----------------------------------------------------------

// Registers the shell's extra window classes, among them "CAPEDIT": an edit
// control that capitalises the first letter and keeps an input mode.
BOOL WINAPI SHInitExtraControls();

// Messages of the device's edit controls (also answered by "CAPEDIT").
#define EM_GETINPUTMODE 0x00DD
#define EM_SETINPUTMODE 0x00DE
#define EM_SETEXTENDEDSTYLE 0x00E0 // wParam mask, lParam bits; returns the old style
#define EM_GETEXTENDEDSTYLE 0x00E1
#define ES_EX_CLEARONBACKPRESSHOLD 0x00000001 // a held Back key clears the text

// Input modes (low word of EM_SETINPUTMODE's lParam, EM_GETINPUTMODE's answer).
#define IM_SPELL 0 // letter by letter
#define IM_AMBIG 1 // predictive
#define IM_NUMBERS 2
#define IM_TEXT 3 // back to the letter mode last used
// With IMMF_SETCLR in EM_SETINPUTMODE's lParam, IMMF_SHIFT capitalises the
// next letter typed.
#define IMMF_SHIFT 0x00010000
#define IMMF_SETCLR 0x01000000

// "CAPEDIT" only: wParam non-zero capitalises every word / the first letter.
#define EM_CAPITALIZEWORDS (WM_USER + 1)
#define EM_CAPITALIZEFIRST (WM_USER + 2)

// --- Soft-key menu bar ---------------------------------------------------------

typedef struct SHMENUBARINFO {
    DWORD cbSize;
    HWND hwndParent; // receives the commands and WM_INITMENUPOPUP
    DWORD dwFlags;
    // A menu resource id in hInstRes, or with SHCMBF_HMENU a menu handle; the
    // bar takes the menu over and destroys it with itself.
    UINT_PTR nToolBarId;
    HINSTANCE hInstRes;
    int nBmpId;
    int cBmpImages;
    HWND hwndMB; // out: the bar
    COLORREF clrBk;
} SHMENUBARINFO, *PSHMENUBARINFO;

#define SHCMBF_EMPTYBAR 0x0001
#define SHCMBF_HIDESIPBUTTON 0x0004
#define SHCMBF_HMENU 0x0010

// A strip at the bottom of the device screen whose two soft keys are the
// first two top-level items of the menu: a command item sends WM_COMMAND to
// hwndParent, a pop-up item opens its menu. The keys are F1 and F2 (or a click
// on either half). The bar lives as long as its parent window.
BOOL WINAPI SHCreateMenuBar(SHMENUBARINFO* info);
// The bar created last for `hwnd`; with a null window, the bar created last.
HWND WINAPI SHFindMenuBar(HWND hwnd);

// Sent or posted to a bar: wParam a virtual key, lParam MAKELPARAM(mask, bits)
// of the SHMBOF_ flags. With SHMBOF_NOTIFY the bar's parent receives WM_HOTKEY
// with lParam MAKELPARAM(modifiers, key) when the key goes down (modifiers 0),
// is held (MOD_HOLD) and comes up (MOD_KEYUP); with SHMBOF_NODEFAULT the key
// does nothing else.
#define SHCMBM_OVERRIDEKEY (WM_USER + 403)
#define SHMBOF_NODEFAULT 0x00000001
#define SHMBOF_NOTIFY 0x00000002
#ifndef MOD_KEYUP
#define MOD_KEYUP 0x1000
#endif
#define MOD_HOLD 0x8000

// --- Dialogs, activation, settings ---------------------------------------------

typedef struct SHINITDLGINFO {
    DWORD dwMask;
    HWND hDlg;
    DWORD dwFlags;
} SHINITDLGINFO, *PSHINITDLGINFO;

#define SHIDIM_FLAGS 0x0001
#define SHIDIF_DONEBUTTON 0x0001 // an OK button in the caption sends IDOK
#define SHIDIF_SIZEDLG 0x0002
#define SHIDIF_SIZEDLGFULLSCREEN 0x0004
#define SHIDIF_SIPDOWN 0x0008

// The dialog template's caption OK button.
#define WS_EX_CAPTIONOKBTN 0x80000000L

BOOL WINAPI SHInitDialog(PSHINITDLGINFO info);

typedef struct SHACTIVATEINFO {
    DWORD cbSize;
    HWND hwndLastFocus;
    UINT fSipUp : 1;
    UINT fSipOnDeactivation : 1;
    UINT fActive : 1;
    UINT fDeactivated : 1; // fSipOnDeactivation holds what the window left
    UINT fReserved : 28;
} SHACTIVATEINFO, *PSHACTIVATEINFO;

// Keeps the input panel as each window left it.
BOOL WINAPI SHHandleWMActivate(HWND hwnd, WPARAM wParam, LPARAM lParam, SHACTIVATEINFO* info,
                               DWORD flags);
BOOL WINAPI SHHandleWMSettingChange(HWND hwnd, WPARAM wParam, LPARAM lParam, SHACTIVATEINFO* info);

// Passes a Back key (WM_HOTKEY of VK_ESCAPE) to the focused control: an edit
// deletes a character, or clears itself when Back is held and it has
// ES_EX_CLEARONBACKPRESSHOLD; another control gets the key itself.
void WINAPI SHSendBackToFocusWindow(UINT msg, WPARAM wParam, LPARAM lParam);

BOOL WINAPI SHSetNavBarText(HWND hwnd, LPCWSTR text);

// Hands the screen back to the application used before.
void WINAPI SHNavigateBack();

// --- Tap and hold -------------------------------------------------------------------

typedef struct SHRGINFO {
    DWORD cbSize;
    HWND hwndClient;
    POINT ptDown; // client coordinates of hwndClient
    DWORD dwFlags;
} SHRGINFO, *PSHRGINFO;

#define SHRG_RETURNCMD 0x00000001
#define SHRG_NOTIFYPARENT 0x00000002
#define GN_CONTEXTMENU 1000

// Called on pen-down: waits while the pen stays down and still. After half a
// second it is a tap and hold: hwndClient receives WM_CONTEXTMENU (unless
// SHRG_RETURNCMD) and the result is GN_CONTEXTMENU; the pen-up that ends the
// hold is swallowed. A tap or a move returns 0 at once and leaves its
// messages to the window.
DWORD WINAPI SHRecognizeGesture(SHRGINFO* info);

// --- Input panel ----------------------------------------------------------------------

typedef enum SIPSTATE {
    SIP_UNCHANGED = 0,
    SIP_UP,
    SIP_DOWN,
    SIP_FORCEDOWN,
    SIP_INPUTDIALOG,
} SIPSTATE;

typedef struct SIPINFO {
    DWORD cbSize;
    DWORD fdwFlags;
    RECT rcVisibleDesktop;
    RECT rcSipRect;
    DWORD dwImDataSize;
    void* pvImData;
} SIPINFO, *PSIPINFO;

#define SIPF_OFF 0x00000000
#define SIPF_ON 0x00000001
#define SIPF_DOCKED 0x00000002
#define SIPF_DISABLECOMPLETION 0x00000008
#define SPI_SETSIPINFO 224
#define SPI_GETSIPINFO 225

// The input panel exists on a Pocket PC only; on a Smartphone both fail.
BOOL WINAPI SHSipPreference(HWND hwnd, SIPSTATE state);
// SPI_GETSIPINFO reads the panel's state; SPI_SETSIPINFO sets SIPF_ON and
// SIPF_DISABLECOMPLETION from fdwFlags.
BOOL WINAPI SHSipInfo(UINT action, UINT uiParam, PVOID pvParam, UINT winIni);

// --- Pictures -----------------------------------------------------------------------

// A BMP, JPEG, GIF or PNG file as a bitmap over white; null when it cannot be read.
HBITMAP WINAPI SHLoadImageFile(LPCWSTR fileName);

typedef struct OPENFILENAMEEX {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter;
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPWSTR lpstrFile;
    DWORD nMaxFile;
    LPWSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCWSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
    DWORD dwSortOrder;
    DWORD ExFlags;
} OPENFILENAMEEX, *LPOPENFILENAMEEX;

#define OFN_EXFLAG_DETAILSVIEW 0x00000001
#define OFN_EXFLAG_THUMBNAILVIEW 0x00000002
#define OFN_EXFLAG_NOFILECREATE 0x00010000

// The picture chooser. TRUE with the chosen path; FALSE with no last error
// when the user cancelled; FALSE with an error set when the chooser could not
// run (callers then fall back to GetOpenFileNameW).
BOOL WINAPI GetOpenFileNameEx(LPOPENFILENAMEEX info);
