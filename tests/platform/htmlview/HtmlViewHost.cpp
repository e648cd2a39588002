/*
 * Puts the HTML control into a small parent window, so that tests can drive it with messages as a
 * program would. Show fills the control, Tap and Key send input, and the getters ask for source,
 * links and scroll position. What the control reports comes back as WM_NOTIFY to Proc, which
 * records it and lets the test's answer function decide the result. The capture functions draw the
 * control into a bitmap, either to hand out its pixels or to save a PNG. Calls go through
 * SendMessage, so an action has been handled when the method returns.
 */
#include "tests/platform/htmlview/HtmlViewHost.h"

#include "tests/support/TestSupport.h"

#include <wincodec.h>

namespace tarvel::test {

namespace {

constexpr wchar_t kHostClass[] = L"TarvelTest.HtmlViewHost";
constexpr int kControlId = 10;

// The control as drawn: its client area as it paints it, or with `screen`
// the whole window with its scroll bars as the display shows it.
HBITMAP CaptureBitmap(HWND control, int& width, int& height, void** bits, bool screen = false)
{
    RECT area{};
    if (screen)
        GetWindowRect(control, &area);
    else
        GetClientRect(control, &area);
    width = area.right - area.left;
    height = area.bottom - area.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first. With 32 bits per pixel the rows have no padding,
    // so pixel (x, y) lies at y * width + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC display = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(display, &info, DIB_RGB_COLORS, bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(display);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The display holds the scroll bars and whatever really lies on the screen, so that way needs
    // a visible window. WM_PRINTCLIENT also works for a hidden one, but gives the client area
    // only.
    if (screen)
        BitBlt(dc, 0, 0, width, height, display, area.left, area.top, SRCCOPY);
    else
        SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    // GDI may still hold drawing back; it has to be finished before anyone reads the bits
    // directly.
    GdiFlush();
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, display);
    // The caller owns the bitmap. The bits belong to it and are gone once it is deleted.
    return bitmap;
}

bool WritePng(HBITMAP bitmap, const std::wstring& path)
{
    bool ok = false;
    // This fails when the thread already runs COM in another mode. COM can be used all the same,
    // but then it must not be uninitialised here, hence the check at the end.
    HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory* factory = nullptr;
    IWICBitmap* source = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    // The chain stops at the first step that fails. Pointers not reached stay null, and that is
    // how the clean-up below knows what to release.
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_PPV_ARGS(&factory))) &&
        SUCCEEDED(
            factory->CreateBitmapFromHBITMAP(bitmap, nullptr, WICBitmapIgnoreAlpha, &source)) &&
        SUCCEEDED(factory->CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
        SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
        SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
        SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) &&
        SUCCEEDED(frame->Initialize(nullptr))) {
        UINT w = 0;
        UINT h = 0;
        source->GetSize(&w, &h);
        WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
        // The frame has to be committed before the encoder; only the encoder's commit completes
        // the file.
        ok = SUCCEEDED(frame->SetSize(w, h)) && SUCCEEDED(frame->SetPixelFormat(&format)) &&
             SUCCEEDED(frame->WriteSource(source, nullptr)) && SUCCEEDED(frame->Commit()) &&
             SUCCEEDED(encoder->Commit());
    }
    // The objects are released before CoUninitialize, since COM may unload the code behind them
    // after that.
    if (frame)
        frame->Release();
    if (encoder)
        encoder->Release();
    if (stream)
        stream->Release();
    if (source)
        source->Release();
    if (factory)
        factory->Release();
    if (SUCCEEDED(init))
        CoUninitialize();
    return ok;
}

} // namespace

// The caller owns the bitmap and has to delete it, or hand it to something that does.
HBITMAP SolidBitmap(int width, int height, COLORREF color)
{
    HDC screen = GetDC(nullptr);
    // Made for the screen, not for the new memory context: that one starts with a monochrome
    // bitmap, and the colour would be lost.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// GetObject gives 0 for a handle that no longer exists, and the full size of the structure for a
// living bitmap.
bool BitmapAlive(HBITMAP bitmap)
{
    BITMAP bm{};
    return GetObjectW(bitmap, sizeof bm, &bm) == sizeof bm;
}

HtmlViewHost::HtmlViewHost(int width, int height, bool visible)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // The class stays registered for the whole process, so only the first host registers it and
    // later ones find it.
    if (!GetClassInfoExW(instance, kHostClass, &wc)) {
        wc = WNDCLASSEXW{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = Proc;
        wc.hInstance = instance;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = kHostClass;
        RegisterClassExW(&wc);
    }
    InitHTMLControl(instance);
    // The frame is enlarged by the border, so that the client area has exactly the requested size
    // and the control fills it.
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, 0);
    // Shown on top, so that a screen capture sees this window and no other.
    m_window = CreateWindowExW(visible ? WS_EX_TOPMOST : 0, kHostClass, L"HTML view",
                               WS_POPUP | WS_BORDER | (visible ? WS_VISIBLE : 0), 10, 10,
                               frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                               instance, this);
    m_control = CreateWindowExW(0, WC_HTML, L"Crv.HTMLPreview", 0x54000000, 0, 0, width, height,
                                m_window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControlId)),
                                instance, nullptr);
}

HtmlViewHost::~HtmlViewHost()
{
    // Destroying the parent destroys the control with it.
    if (m_window)
        DestroyWindow(m_window);
}

LRESULT CALLBACK HtmlViewHost::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The host's address comes with the creation data and is kept in the window. Messages that
    // arrive earlier find a null pointer, which is why host is checked below.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* host = reinterpret_cast<HtmlViewHost*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NOTIFY && host) {
        const auto& notification = *reinterpret_cast<const NM_HTMLVIEW*>(lParam);
        // The target text is copied, since the control's pointer need not outlive the message; a
        // null target is recorded as empty. The entry is stored before the test's function runs,
        // so that function can already see it.
        host->notifications.push_back(
            {notification.hdr.code, notification.szTarget ? notification.szTarget : L"",
             notification.dwCookie, notification.hdr.idFrom, notification.hdr.hwndFrom});
        // The value goes back to the control as the result of its notification; without an answer
        // function it is 0.
        return host->answer ? host->answer(notification) : 0;
    }
    if (message == WM_NCDESTROY)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The old page is cleared first, then the sheet is set before the text comes in, and the end of
// the source is announced last.
void HtmlViewHost::Show(const std::wstring& page, const std::wstring& css)
{
    SendMessageW(m_control, DTM_ENABLESHRINK, 0, TRUE);
    SendMessageW(m_control, DTM_ENABLECLEARTYPE, 0, TRUE);
    SendMessageW(m_control, DTM_CLEAR, 0, 0);
    SendMessageW(m_control, DTM_SETSTYLESHEET, 0, reinterpret_cast<LPARAM>(css.c_str()));
    SendMessageW(m_control, DTM_ADDTEXTW, 0, reinterpret_cast<LPARAM>(page.c_str()));
    SendMessageW(m_control, DTM_ENDOFSOURCE, 0, 0);
}

std::wstring HtmlViewHost::Source(UINT which) const
{
    // Asked twice: without a buffer the control only tells the length, then the text is fetched.
    // The buffer has one more place for the closing zero, which the final resize cuts off.
    DTM_SOURCE request{which, nullptr, 0};
    auto length = static_cast<size_t>(
        SendMessageW(m_control, DTM_EMU_GETSOURCE, 0, reinterpret_cast<LPARAM>(&request)));
    std::wstring text(length + 1, L'\0');
    request.pszText = text.data();
    request.cchText = static_cast<UINT>(text.size());
    SendMessageW(m_control, DTM_EMU_GETSOURCE, 0, reinterpret_cast<LPARAM>(&request));
    text.resize(length);
    return text;
}

int HtmlViewHost::LinkCount() const
{
    // Index -1 names no link; only the returned count is used.
    DTM_LINK link{-1, {}, FALSE};
    return static_cast<int>(
        SendMessageW(m_control, DTM_EMU_GETLINK, 0, reinterpret_cast<LPARAM>(&link)));
}

DTM_LINK HtmlViewHost::Link(int index) const
{
    DTM_LINK link{index, {}, FALSE};
    SendMessageW(m_control, DTM_EMU_GETLINK, 0, reinterpret_cast<LPARAM>(&link));
    return link;
}

POINT HtmlViewHost::LinkCentre(int index) const
{
    RECT box = Link(index).rcBox;
    return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

// The point is in client coordinates of the control, as LinkCentre gives them. Each coordinate is
// packed into 16 bits.
void HtmlViewHost::Tap(POINT point) const
{
    SendMessageW(m_control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    SendMessageW(m_control, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
}

void HtmlViewHost::Key(WPARAM key) const
{
    SendMessageW(m_control, WM_KEYDOWN, key, 0);
    SendMessageW(m_control, WM_KEYUP, key, 0);
}

int HtmlViewHost::ScrollPosition() const
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    // No scroll information means the control has no vertical bar, and that counts as standing at
    // the top.
    if (!GetScrollInfo(m_control, SB_VERT, &info))
        return 0;
    return info.nPos;
}

// Returns the client area row by row from the top, or nothing if the bitmap could not be made. It
// works for hidden hosts too.
std::vector<COLORREF> HtmlViewHost::Capture(int& width, int& height) const
{
    void* bits = nullptr;
    HBITMAP bitmap = CaptureBitmap(m_control, width, height, &bits);
    std::vector<COLORREF> pixels;
    if (bitmap && bits) {
        const auto* raw = static_cast<const DWORD*>(bits);
        // The bitmap keeps red in the high byte and blue in the low one, while COLORREF has them
        // the other way round: 0x254f81 becomes RGB(0x25, 0x4f, 0x81).
        for (int i = 0; i < width * height; ++i)
            pixels.push_back(RGB((raw[i] >> 16) & 0xff, (raw[i] >> 8) & 0xff, raw[i] & 0xff));
    }
    DeleteObject(bitmap);
    return pixels;
}

// Returns the path of the written file, or an empty string if the capture or the writing failed.
std::wstring HtmlViewHost::SavePng(const std::wstring& name) const
{
    std::wstring dir = ExeDir() + L"\\..\\test-output";
    // The result is not looked at, because the directory usually exists from an earlier run; if it
    // is missing, writing the file fails.
    CreateDirectoryW(dir.c_str(), nullptr);
    std::wstring path = dir + L"\\" + name + L".png";
    bool visible = IsWindowVisible(m_window) != FALSE;
    // A visible host is copied from the screen, so it is repainted at once, scroll bars included,
    // and waiting messages are handled before the copy is taken.
    if (visible) {
        RedrawWindow(m_window, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        GdiFlush();
    }
    int width = 0;
    int height = 0;
    void* bits = nullptr;
    HBITMAP bitmap = CaptureBitmap(m_control, width, height, &bits, visible);
    bool ok = bitmap && WritePng(bitmap, path);
    DeleteObject(bitmap);
    return ok ? path : std::wstring();
}

// Returns copies in the order of arrival, so a result does not change when later notifications
// come in.
std::vector<HtmlViewHost::Notification> HtmlViewHost::Of(UINT code) const
{
    std::vector<Notification> found;
    for (const auto& notification : notifications) {
        if (notification.code == code)
            found.push_back(notification);
    }
    return found;
}

} // namespace tarvel::test
