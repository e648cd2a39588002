/*
 * Holds the pictures of a page by cookie, from request to answer. Expect opens a pending entry,
 * and Set, Fail and LoadFile settle it as ready or failed; they turn away a cookie that has no
 * entry, so Expect must come first. The entry's owned flag decides whether Release deletes the
 * bitmap or just forgets it. LoadFile decodes through WIC into a 32-bit bitmap of the store's own,
 * and FileUrlToPath turns a file address into a path that can be loaded.
 */
#include "platform/htmlview/HtmlImageStore.h"

#include "platform/htmlview/CssValues.h"

#include <wincodec.h>

namespace tarvel::htmlview {

namespace {

// Owns one interface reference and releases it at scope end. Out is for an empty pointer: what it
// held would be overwritten without a Release.
template <typename T> class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr()
    {
        if (m_p)
            m_p->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T* operator->() const { return m_p; }
    T* Get() const { return m_p; }
    T** Out() { return &m_p; }

private:
    T* m_p = nullptr;
};

// COM for the length of one load, on whatever apartment the thread already has.
class ComScope {
public:
    ComScope() : m_result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope()
    {
        // S_FALSE, for a thread already initialized, counts as success and needs its own
        // CoUninitialize. RPC_E_CHANGED_MODE added no reference, so nothing is undone for it
        // although COM is usable.
        if (SUCCEEDED(m_result))
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    bool Usable() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }

private:
    HRESULT m_result;
};

// Pictures larger than this are refused rather than held in memory.
constexpr UINT kMaxPictureSide = 8192;

// Null on any failure, with width and height written only on success. The caller owns the bitmap.
HBITMAP DecodeFile(const std::wstring& path, int& width, int& height)
{
    // Declared before the interface pointers so that it is destroyed after them: they must be
    // released while COM is still up.
    ComScope com;
    if (!com.Usable())
        return nullptr;
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(factory.Out()))) ||
        FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, decoder.Out())) ||
        FAILED(decoder->GetFrame(0, frame.Out())) ||
        FAILED(factory->CreateFormatConverter(converter.Out())) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA,
                                     WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom)))
        return nullptr;
    UINT w = 0;
    UINT h = 0;
    if (FAILED(converter->GetSize(&w, &h)) || w == 0 || h == 0 || w > kMaxPictureSide ||
        h > kMaxPictureSide)
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = static_cast<LONG>(w);
    // A negative height makes the rows run top down, the order in which CopyPixels writes them.
    info.bmiHeader.biHeight = -static_cast<LONG>(h);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return nullptr;
    // Four bytes a pixel keep rows DWORD-aligned without padding. At the size limit the buffer is
    // 8192 * 8192 * 4 = 268435456 bytes, which still fits a UINT.
    if (FAILED(converter->CopyPixels(nullptr, w * 4, w * h * 4, static_cast<BYTE*>(bits)))) {
        DeleteObject(bitmap);
        return nullptr;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return bitmap;
}

int HexValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

} // namespace

std::wstring FileUrlToPath(const std::wstring& url)
{
    if (url.size() < 5 || !EqualsIgnoreCase(std::wstring_view(url).substr(0, 5), L"file:"))
        return {};
    std::wstring_view rest = std::wstring_view(url).substr(5);
    while (rest.size() >= 2 && rest[0] == L'/' && rest[1] == L'/')
        rest.remove_prefix(2);
    // "file:///C:/x": the slash before the drive letter is no part of the path.
    if (rest.size() >= 3 && rest[0] == L'/' && rest[2] == L':')
        rest.remove_prefix(1);
    std::wstring path;
    for (size_t i = 0; i < rest.size(); ++i) {
        wchar_t c = rest[i];
        // "%20" becomes 2 * 16 + 0 = 32, a space. A percent sign without two hex digits after it
        // stays as it is.
        if (c == L'%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 &&
            HexValue(rest[i + 2]) >= 0) {
            c = static_cast<wchar_t>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
            i += 2;
        }
        // Slashes are turned after decoding, so an escaped "%2F" becomes a backslash too and is
        // seen by the check below.
        path.push_back(c == L'/' ? L'\\' : c);
    }
    // A page names pictures on this device; a network or device path would
    // make showing the page reach out to another machine.
    if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\')
        return {};
    return path;
}

HtmlImageStore::~HtmlImageStore()
{
    Clear();
}

void HtmlImageStore::Release(Entry& entry)
{
    if (entry.owned && entry.bitmap)
        DeleteObject(entry.bitmap);
    entry.bitmap = nullptr;
    entry.owned = false;
}

void HtmlImageStore::Clear()
{
    for (auto& [cookie, entry] : m_entries)
        Release(entry);
    m_entries.clear();
}

void HtmlImageStore::Expect(DWORD cookie)
{
    // An entry that already exists is left alone, so asking again for a cookie keeps its picture.
    m_entries.try_emplace(cookie);
}

bool HtmlImageStore::Set(const INLINEIMAGEINFO& info)
{
    auto it = m_entries.find(info.dwCookie);
    if (it == m_entries.end() || !info.hbm)
        return false;
    // Checked before the entry is touched: a refused handle leaves the earlier picture in place.
    BITMAP bm{};
    if (GetObjectW(info.hbm, sizeof bm, &bm) != sizeof bm || bm.bmWidth <= 0 || bm.bmHeight == 0)
        return false;
    Entry& entry = it->second;
    // The same handle may be sent again; releasing it first would delete the bitmap about to be
    // stored.
    if (entry.bitmap != info.hbm)
        Release(entry);
    entry.state = State::Ready;
    entry.bitmap = info.hbm;
    entry.owned = info.bOwnBitmap != FALSE;
    entry.alpha = false;
    entry.width = info.iWidth > 0 ? info.iWidth : bm.bmWidth;
    entry.height = info.iHeight > 0 ? info.iHeight : (bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight);
    return true;
}

bool HtmlImageStore::Fail(DWORD cookie)
{
    auto it = m_entries.find(cookie);
    if (it == m_entries.end())
        return false;
    Release(it->second);
    it->second.state = State::Failed;
    return true;
}

bool HtmlImageStore::LoadFile(DWORD cookie, const std::wstring& path)
{
    auto it = m_entries.find(cookie);
    if (it == m_entries.end())
        return false;
    int width = 0;
    int height = 0;
    // An empty path, as FileUrlToPath gives for an address it refuses, counts as a failed load.
    // The old picture is released either way.
    HBITMAP bitmap = path.empty() ? nullptr : DecodeFile(path, width, height);
    Entry& entry = it->second;
    Release(entry);
    if (!bitmap) {
        entry.state = State::Failed;
        return false;
    }
    entry.state = State::Ready;
    entry.bitmap = bitmap;
    entry.owned = true;
    entry.alpha = true;
    entry.width = width;
    entry.height = height;
    return true;
}

const HtmlImageStore::Entry* HtmlImageStore::Find(DWORD cookie) const
{
    auto it = m_entries.find(cookie);
    return it == m_entries.end() ? nullptr : &it->second;
}

bool HtmlImageStore::IsPending(DWORD cookie) const
{
    const Entry* entry = Find(cookie);
    return entry && entry->state == State::Pending;
}

} // namespace tarvel::htmlview
