/*
 * Drives one HTML control: collects a page as text, hands it over whole and answers what the
 * control asks of its parent window. Create makes the control and puts ParentProc in front of the
 * dialog's own procedure; until it has succeeded, the page methods do nothing and return false. A
 * page then goes through Clear, SetStyleSheet, a run of Append calls and ShowPage. After that the
 * control sends notifications, which ParentProc turns into OnLinkClicked for taps and
 * LoadInlineImage for pictures. Bitmaps stay cached across pages and are deleted with the viewer.
 */
#include <devicecompat.h>

#include "HTML Preview Control/HtmlViewer.h"

#include "HTML Preview Control/PreviewLog.h"
#include "core/BaseServices.h"
#include "core/CDeviceInfo.h"
#include "integration/Launchers.h"

#include <pimstore.h>

#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <vector>

namespace {

constexpr const wchar_t* kSource = L".\\HTML Preview Control\\HtmlViewer";
constexpr int kDefaultAppendChars = 2048;
// Counted before encoding, so the finished link can be longer: each UTF-8 byte may grow to three
// characters.
constexpr size_t kMailtoAddressMax = 510;

// A window procedure is given no object, so ParentProc finds its viewer here. Create sets it and
// the destructor clears it.
HtmlViewer* g_currentViewer = nullptr;
// Shared by all viewers in the process and set only on success, so a failed start is tried again
// by the next Create.
bool g_htmlControlReady = false;

bool StartsWith(const wchar_t* text, const wchar_t* prefix)
{
    return std::wcsncmp(text, prefix, std::wcslen(prefix)) == 0;
}

// The formatted text, cut to capacity - 1 characters.
std::wstring FormatCut(size_t capacity, const wchar_t* format, va_list args)
{
    // The zero fill matters: the formatter may use up to capacity - 1 elements without adding a
    // terminator, and the untouched last element then ends the text.
    std::wstring out(capacity, L'\0');
    // The runtime's formatter keeps the platform's meaning of a wide %s; it
    // leaves the buffer unterminated when the text does not fit.
    int n = _vsnwprintf(out.data(), capacity - 1, format, args);
    // With a capacity of 2048, a longer text gives a negative count and is measured as 2047
    // characters; the rest is dropped without an error.
    if (n < 0 || static_cast<size_t>(n) >= capacity - 1)
        n = static_cast<int>(wcsnlen(out.data(), capacity - 1));
    out.resize(n);
    return out;
}

bool OpenMailto(const wchar_t* address)
{
    std::wstring field = address;
    if (field.size() > kMailtoAddressMax)
        field.resize(kMailtoAddressMax);
    return ShellOpen((L"mailto:?to=" + EncodeMailtoField(field.c_str())).c_str());
}

// The contact's oid when a property request for {oid, matched} answers with
// the matched property filled.
CEOID ReadFoundContactOid(IItem* item, CEPROPID matched)
{
    const CEPROPID tags[2] = {PIMPR_OID, matched};
    ULONG size = 0;
    CEPROPVAL* values = nullptr;
    // The first call passes no buffer and is expected to fail with the needed size; any other
    // answer counts as "not found".
    HRESULT hr = item->GetProps(tags, 0, 2, &values, &size, nullptr);
    if (hr != HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER) || size == 0)
        return 0;
    std::vector<BYTE> buffer(size + 32);
    values = reinterpret_cast<CEPROPVAL*>(buffer.data());
    size = static_cast<ULONG>(buffer.size());
    if (FAILED(item->GetProps(tags, 0, 2, &values, &size, nullptr)) || size == 0)
        return 0;
    // The values come back in the order of the tags: the oid at 0, the matched property at 1. The
    // matched one is read as a string, and an empty string counts as no match.
    const CEPROPVAL& value = values[1];
    if ((value.wFlags & CEDB_PROPNOTFOUND) || !value.val.lpwstr || !value.val.lpwstr[0])
        return 0;
    if (values[0].wFlags & CEDB_PROPNOTFOUND)
        return 0;
    return values[0].val.ulVal;
}

// Looks a contact up by file-as name, and by e-mail address for a name that
// holds an "@", through an object-model session of its own; 0 when none.
CEOID FindContactOid(const wchar_t* name, bool* comFailed)
{
    *comFailed = false;
    // The UI thread may already be in an apartment of either kind; any of
    // them serves the in-process object model.
    HRESULT init = CoInitializeEx(nullptr, 0);
    // RPC_E_CHANGED_MODE means the thread already has an apartment of the other kind, which is
    // usable. That call added no reference, so the CoUninitialize at the end is skipped for it.
    if (FAILED(init) && init != RPC_E_CHANGED_MODE) {
        *comFailed = true;
        return 0;
    }
    CEOID oid = 0;
    IPOutlookApp* app = nullptr;
    if (FAILED(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IPOutlookApp, reinterpret_cast<void**>(&app))) ||
        !app) {
        *comFailed = true;
    } else {
        // A failed logon leaves comFailed false and the oid 0, so the caller treats it as "no such
        // contact" and may still fall back to mail.
        if (SUCCEEDED(app->Logon(nullptr))) {
            IItem* item = nullptr;
            CEPROPID matched = 0;
            HRESULT hr = FindMatchingContact(app, name, FMCF_FINDFILEAS, &item, &matched);
            // The file-as name is tried first, so a contact filed under an address wins over one
            // that merely has that address.
            if ((FAILED(hr) || !item) && std::wcschr(name, L'@')) {
                if (item)
                    item->Release();
                item = nullptr;
                hr = FindMatchingContact(app, name, FMCF_FINDEMAIL, &item, &matched);
            }
            if (SUCCEEDED(hr) && item)
                oid = ReadFoundContactOid(item, matched);
            if (item)
                item->Release();
            app->Logoff();
        }
        // The object model has to be released before CoUninitialize, which may unload the library
        // behind it.
        app->Release();
    }
    if (SUCCEEDED(init))
        CoUninitialize();
    return oid;
}

} // namespace

std::wstring EncodeMailtoField(const wchar_t* text)
{
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    std::wstring out;
    if (!text)
        return out;
    // The length -1 makes the count include the terminator, so 1 stands for an empty text and 0
    // for a failed conversion; both give an empty result.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1)
        return out;
    std::string utf8(bytes, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), bytes, nullptr, nullptr);
    utf8.resize(bytes - 1);
    for (unsigned char c : utf8) {
        // strchr would also match the list's own terminator, but no zero byte gets here because
        // the text ends at its first one.
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || std::strchr("@.-_+!$'*~", c);
        if (plain) {
            out += static_cast<wchar_t>(c);
        } else {
            // Each byte is written as two hex digits, high half first: "&" is 0x26 and becomes
            // "%26", while "é" is the two bytes C3 A9 and becomes "%C3%A9".
            out += L'%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

HtmlViewer::HtmlViewer()
{
    CDeviceInfo* device = GetDeviceInfo();
    m_phoneLinks = device && device->HasPhone();
}

// Clearing comes first so that the control drops the page before the bitmaps it shows are deleted.
// An exception is logged and stopped here, because one leaving a destructor would end the program.
HtmlViewer::~HtmlViewer()
{
    try {
        Clear();
    } catch (...) {
        LogPreviewException(kSource, __LINE__);
    }
    RestoreParent();
    FreeImages();
    if (g_currentViewer == this)
        g_currentViewer = nullptr;
}

bool HtmlViewer::Create(HWND parent, HINSTANCE instance)
{
    if (m_control || !parent || !instance)
        return false;
    m_instance = instance;
    m_parent = parent;
    if (!g_htmlControlReady) {
        if (!InitHTMLControl(instance))
            return false;
        g_htmlControlReady = true;
    }
    // Right and bottom are edges, not sizes: {10, 20, 110, 70} makes a control 100 wide and 50
    // high.
    RECT place = rect;
    if (place.right == 0 && place.bottom == 0)
        GetClientRect(parent, &place);
    m_control = CreateWindowExW(0, WC_HTML, L"Crv.HTMLPreview", style, place.left, place.top,
                                place.right - place.left, place.bottom - place.top, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kHtmlControlId)),
                                instance, nullptr);
    if (!m_control)
        return false;
    // A viewer still hooked to another dialog lets go of it first.
    if (g_currentViewer && g_currentViewer != this)
        g_currentViewer->RestoreParent();
    g_currentViewer = this;
    m_previousProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ParentProc)));
    SetFocus(m_control);
    return true;
}

bool HtmlViewer::Clear()
{
    if (!m_control)
        return false;
    try {
        SendMessageW(m_control, DTM_CLEAR, 0, 0);
        m_page.clear();
        return true;
    } catch (...) {
        LogPreviewException(kSource, __LINE__, L"Exception Thrown");
        throw;
    }
}

// Only adds to the buffer; the control sees nothing before ShowPage. Text of unknown length needs
// a size hint, or it is cut at the default capacity.
bool HtmlViewer::Append(int sizeHint, const wchar_t* format, ...)
{
    if (!m_control || !format)
        return false;
    try {
        const size_t capacity =
            sizeHint > 0 ? static_cast<size_t>(sizeHint) + std::wcslen(format) : kDefaultAppendChars;
        va_list args;
        va_start(args, format);
        std::wstring text = FormatCut(capacity, format, args);
        va_end(args);
        m_page += text;
        return true;
    } catch (...) {
        LogPreviewException(kSource, __LINE__, L"Exception Thrown");
        throw;
    }
}

bool HtmlViewer::ShowPage()
{
    if (!m_control)
        return false;
    try {
        // SendMessageW returns only after the control has handled the text, so the buffer may be
        // cleared afterwards. DTM_ENDOFSOURCE tells the control that no more text follows and must
        // come after it.
        SendMessageW(m_control, DTM_ADDTEXTW, 0, reinterpret_cast<LPARAM>(m_page.c_str()));
        SendMessageW(m_control, DTM_ENDOFSOURCE, 0, 0);
        m_page.clear();
        SetFocus(m_control);
        return true;
    } catch (...) {
        LogPreviewException(kSource, __LINE__, L"Exception Thrown");
        throw;
    }
}

bool HtmlViewer::SetStyleSheet(const wchar_t* text)
{
    if (!text || !m_control)
        return false;
    SendMessageW(m_control, DTM_SETSTYLESHEET, 0, reinterpret_cast<LPARAM>(text));
    return true;
}

bool HtmlViewer::EnableClearType(bool on)
{
    if (!m_control)
        return false;
    SendMessageW(m_control, DTM_ENABLECLEARTYPE, 0, on ? TRUE : FALSE);
    return true;
}

bool HtmlViewer::EnableShrink(bool on)
{
    if (!m_control)
        return false;
    SendMessageW(m_control, DTM_ENABLESHRINK, 0, on ? TRUE : FALSE);
    return true;
}

// Picks the action by the target's prefix. "tel:", "mailto:" and "contact:" must be in lower case,
// while web schemes match in either case; an unknown prefix gives 0. Exceptions are logged and
// passed on to ParentProc, which stops them.
LRESULT HtmlViewer::OnLinkClicked(const wchar_t* target)
{
    if (!target)
        return 0;
    try {
        if (StartsWith(target, L"tel:")) {
            // Without a phone the tap counts as handled, so it does nothing instead of being
            // reported as an unknown link.
            if (!m_phoneLinks)
                return 1;
            const wchar_t* number = target + 4;
            if (!*number)
                return 0;
            PHONEMAKECALLINFO call{};
            call.cbSize = sizeof call;
            // The user is asked to confirm before the call is placed, so a stray tap does not
            // dial.
            call.dwFlags = PMCF_PROMPTBEFORECALLING;
            call.pszDestAddress = number;
            return MakePhoneCall(&call) ? 1 : 0;
        }
        if (StartsWith(target, L"mailto:"))
            return OpenMailto(target + 7) ? 1 : 0;
        // The recogniser keeps an address's own "http" prefix, so secure
        // and capitalised schemes reach here as well as "http:".
        if (_wcsnicmp(target, L"http:", 5) == 0 || _wcsnicmp(target, L"https:", 6) == 0)
            return ShellOpen(target) ? 1 : 0;
        if (StartsWith(target, L"contact:"))
            return OpenContactLink(target + 8);
        return 0;
    } catch (...) {
        LogPreviewException(kSource, __LINE__, L"Exception Thrown");
        throw;
    }
}

// Tries the contact first and falls back to mail only when the lookup ran, found nothing and the
// name holds an "@". If COM itself failed, nothing is opened. An empty name skips the lookup and
// ends in 0.
LRESULT HtmlViewer::OpenContactLink(const wchar_t* name)
{
    bool comFailed = false;
    const CEOID oid = *name ? FindContactOid(name, &comFailed) : 0;
    if (comFailed)
        return 0;
    // Posted rather than sent, so the control's notification can return before the dialog starts
    // to open the item.
    if (oid)
        return PostMessageW(m_parent, WM_PREVIEW_OPENITEM, 0, static_cast<LPARAM>(oid)) ? 1 : 0;
    if (std::wcschr(name, L'@'))
        return OpenMailto(name) ? 1 : 0;
    return 0;
}

bool HtmlViewer::LoadInlineImage(const NM_HTMLVIEW* notification, UINT resourceId)
{
    if (!m_control || !notification)
        return false;
    try {
        HBITMAP bitmap = nullptr;
        bool cached = false;
        // A separate flag is needed because a cached entry may hold a null bitmap from an earlier
        // failed load; testing the bitmap alone would load it again and add a second entry.
        for (const InlineImageEntry& entry : m_images) {
            if (entry.resourceId == resourceId) {
                bitmap = entry.info.hbm;
                cached = true;
                break;
            }
        }
        if (!cached) {
            bitmap = static_cast<HBITMAP>(
                LoadImageW(m_instance, MAKEINTRESOURCEW(resourceId), IMAGE_BITMAP, 0, 0, 0));
            // A failed load is remembered too, so the page asks the module once.
            InlineImageEntry entry{};
            entry.resourceId = resourceId;
            entry.info.hbm = bitmap;
            m_images.push_back(entry);
        }
        if (!bitmap) {
            // The cookie tells the control which picture request is being answered, here as failed
            // and below with the bitmap.
            SendMessageW(m_control, DTM_IMAGEFAIL, 0, static_cast<LPARAM>(notification->dwCookie));
            return false;
        }
        BITMAP info{};
        GetObjectW(bitmap, sizeof info, &info);
        INLINEIMAGEINFO image{};
        image.dwCookie = notification->dwCookie;
        image.iHeight = info.bmHeight;
        image.iWidth = info.bmWidth;
        image.hbm = bitmap;
        // The cache keeps the bitmap for the next page; the control must not free it.
        image.bOwnBitmap = FALSE;
        SendMessageW(m_control, DTM_SETIMAGE, 0, reinterpret_cast<LPARAM>(&image));
        return true;
    } catch (...) {
        LogPreviewException(kSource, __LINE__, L"Exception Thrown");
        throw;
    }
}

// Puts the old procedure back only while ParentProc is still the installed one; if other code has
// hooked the window since, overwriting would cut that code out.
void HtmlViewer::RestoreParent()
{
    if (m_parent && m_previousProc && IsWindow(m_parent) &&
        GetWindowLongPtrW(m_parent, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&ParentProc))
        SetWindowLongPtrW(m_parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previousProc));
    m_previousProc = nullptr;
}

void HtmlViewer::FreeImages()
{
    for (InlineImageEntry& entry : m_images)
        if (entry.info.hbm)
            DeleteObject(entry.info.hbm);
    m_images.clear();
}

LRESULT CALLBACK HtmlViewer::ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    HtmlViewer* viewer = g_currentViewer;
    if (!viewer || viewer->m_parent != window || !viewer->m_previousProc)
        return 0;
    // Copied before the switch because WM_NCDESTROY clears the member through RestoreParent, yet
    // that message must still reach the dialog's own procedure.
    WNDPROC previous = viewer->m_previousProc;
    try {
        switch (message) {
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_ACTIVE && viewer->m_control)
                SetFocus(viewer->m_control);
            break;
        case WM_NOTIFY: {
            if (wParam != kHtmlControlId || !lParam)
                break;
            const auto* notification = reinterpret_cast<const NM_HTMLVIEW*>(lParam);
            // Both notifications handled here return directly, so the dialog's own procedure does
            // not see them. Other notifications leave the switch and are passed on, as is a
            // picture whose name holds no "res:".
            if (notification->hdr.code == NM_HOTSPOT)
                return viewer->OnLinkClicked(notification->szTarget);
            if (notification->hdr.code == NM_INLINE_IMAGE && notification->szTarget) {
                // The number after "res:" is the resource id, so "res:204" asks for bitmap 204;
                // text that is not a number gives 0.
                const wchar_t* res = std::wcsstr(notification->szTarget, L"res:");
                if (res)
                    return viewer->LoadInlineImage(notification,
                                                   static_cast<UINT>(_wtoi(res + 4)))
                               ? 1
                               : 0;
            }
            break;
        }
        case WM_NCDESTROY:
            // The control goes with its dialog; the viewer lets go of both
            // so that nothing is sent to a handle that may be reused.
            viewer->RestoreParent();
            viewer->m_control = nullptr;
            viewer->m_parent = nullptr;
            break;
        default:
            break;
        }
    } catch (...) {
        // Nothing may leave a window procedure; the handlers logged already.
        return 0;
    }
    return CallWindowProcW(previous, window, message, wParam, lParam);
}
