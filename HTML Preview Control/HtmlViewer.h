#pragma once

#include <windows.h>

#include <htmlctrl.h>

#include <string>
#include <vector>

// Private messages of the dialogs that show a preview.
// Build the dialog's page (again).
constexpr UINT WM_PREVIEW_RELOAD = 3024;
// Posted to the parent when a "contact:" link names a contact: wParam 0,
// lParam the contact's oid.
constexpr UINT WM_PREVIEW_OPENITEM = 7024;

// The HTML control's id inside its dialog.
constexpr int kHtmlControlId = 10;

// A "res:" picture the viewer loaded for the control: the bitmap resource's
// id and the record handed to the control (the bitmap stays the viewer's).
struct InlineImageEntry {
    UINT resourceId;
    INLINEIMAGEINFO info;
};

// One HTML control inside a dialog. The page is collected in a buffer and
// handed over in one piece; "res:" pictures come from the module's bitmap
// resources; taps on links place calls, open mail and web addresses and
// open contacts. The viewer takes over the dialog's window procedure while
// it lives, to see the control's notifications; only one viewer is live at a
// time. UI thread only.
class HtmlViewer {
public:
    HtmlViewer();
    ~HtmlViewer();
    HtmlViewer(const HtmlViewer&) = delete;
    HtmlViewer& operator=(const HtmlViewer&) = delete;

    // Creates the control in the parent (its whole client area unless a
    // rectangle was set). False when it exists already, a handle is missing,
    // the control library cannot start or the window cannot be made.
    bool Create(HWND parent, HINSTANCE instance);
    // Empties the control and the page buffer; false without a control.
    bool Clear();
    // Appends printf-style text (a wide %s is a wide string) to the page
    // buffer. The text is cut to 2047 characters when sizeHint is 0, else
    // to sizeHint plus the format's length, less one. Nothing without a control.
    bool Append(int sizeHint, const wchar_t* format, ...);
    // Hands the buffer to the control, empties it and focuses the control.
    bool ShowPage();
    bool SetStyleSheet(const wchar_t* text);
    bool EnableClearType(bool on);
    bool EnableShrink(bool on);

    // What a tap on a link does; non-zero when the link was handled.
    LRESULT OnLinkClicked(const wchar_t* target);
    // Answers the control's request for the bitmap resource; false (and the
    // control told) when it cannot be loaded.
    bool LoadInlineImage(const NM_HTMLVIEW* notification, UINT resourceId);

    HWND GetControl() const { return m_control; }
    const std::wstring& GetPageBuffer() const { return m_page; }
    // Whether "tel:" links are acted on; set from the device at construction.
    void SetPhoneLinks(bool on) { m_phoneLinks = on; }
    bool HasPhoneLinks() const { return m_phoneLinks; }
    const std::vector<InlineImageEntry>& GetImageCache() const { return m_images; }

    // The control's place in the parent's client area; all zero means the
    // whole client area.
    RECT rect = {};
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;

    static LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR viewer);

private:
    LRESULT OpenContactLink(const wchar_t* name);
    void RestoreParent();
    void FreeImages();

    std::wstring m_page;
    HWND m_control = nullptr;
    HWND m_parent = nullptr;
    HINSTANCE m_instance = nullptr;
    bool m_parentHooked = false;
    bool m_phoneLinks = false;
    std::vector<InlineImageEntry> m_images;
};

// Percent-encodes what would change the meaning of a "mailto:" field ("&",
// "?", "=", "%", "#", blanks, controls, characters beyond ASCII as UTF-8).
std::wstring EncodeMailtoField(const wchar_t* text);
