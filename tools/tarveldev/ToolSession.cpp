/*
 * Connects the tool to one device folder and gives out items of its object model. The constructor
 * sets the folder, starts COM, creates the application object and logs on; the destructor undoes
 * this in reverse. A failure leaves the session closed with a reason in m_error, and item requests
 * then return empty pointers. The printing and error text helpers need no session.
 */
#include "tools/tarveldev/ToolSession.h"

#include "pimstoredev.h"

#include <cstdio>

namespace tarvel::devtool {

namespace {

void Write(FILE* stream, const std::wstring& text)
{
    // The first call measures and the second converts. The length is passed explicitly, so no
    // terminator is counted or written.
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string utf8(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), n,
                        nullptr, nullptr);
    fwrite(utf8.data(), 1, utf8.size(), stream);
    fflush(stream);
}

// The object model's class object, from the server this tool is linked
// with, so that the tool works whether or not the server is registered.
HRESULT CreateApplication(IPOutlookApp2** app)
{
    using GetClassObject = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
    // Finds the server only if it is already loaded in this process; otherwise creation goes
    // through COM registration.
    HMODULE server = GetModuleHandleW(L"pimstore.dll");
    auto get = server ? reinterpret_cast<GetClassObject>(
                            reinterpret_cast<void*>(GetProcAddress(server, "DllGetClassObject")))
                      : nullptr;
    if (!get)
        return CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp2,
                                reinterpret_cast<void**>(app));
    IClassFactory* factory = nullptr;
    HRESULT hr = get(CLSID_Application, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    hr = factory->CreateInstance(nullptr, IID_IPOutlookApp2, reinterpret_cast<void**>(app));
    factory->Release();
    return hr;
}

} // namespace

void Print(const std::wstring& text)
{
    Write(stdout, text);
}
void PrintError(const std::wstring& text)
{
    Write(stderr, text);
}

// Gives the code in hex, with the system's message in brackets if it has one. E_FAIL starts with
// 0x80004005.
std::wstring HresultText(HRESULT hr)
{
    wchar_t text[16];
    swprintf(text, 16, L"0x%08lX", static_cast<unsigned long>(hr));
    wchar_t* message = nullptr;
    std::wstring out = text;
    if (FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                           FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<LPWSTR>(&message), 0,
                       nullptr)) {
        std::wstring m = message;
        LocalFree(message);
        // System messages end in a line break, which would split the caller's line.
        while (!m.empty() && (m.back() == L'\n' || m.back() == L'\r' || m.back() == L' '))
            m.pop_back();
        out += L" (" + m + L")";
    }
    return out;
}

ToolSession::ToolSession(const std::wstring& folder)
{
    // Set before the object model is created, so the folder is in place when the store is opened.
    // The variable belongs to the whole process, so a later session with another folder changes it
    // for all.
    SetEnvironmentVariableW(L"TARVEL_DEVICE", folder.c_str());
    // S_FALSE, for COM already started on this thread, counts as success and also needs its
    // CoUninitialize.
    m_comInitialized = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    IPOutlookApp2* app = nullptr;
    HRESULT hr = CreateApplication(&app);
    if (FAILED(hr)) {
        m_error = L"the object model cannot be created: " + HresultText(hr);
        return;
    }
    ComPtr<IPOutlookApp2> owned(app);
    hr = owned->Logon(nullptr);
    if (FAILED(hr)) {
        wchar_t reason[512] = {};
        PimDevLastError(reason, 512);
        m_error = reason[0] ? reason : HresultText(hr);
        return;
    }
    // Stored only after a successful logon, so IsOpen implies a logon and the destructor logs off
    // only then.
    m_app = owned;
}

ToolSession::~ToolSession()
{
    if (m_app)
        m_app->Logoff();
    // The application must be released before CoUninitialize; left to the member's own destructor,
    // it would go after. Items taken from the session should be released before it ends for the
    // same reason.
    m_app = ComPtr<IPOutlookApp2>();
    if (m_comInitialized)
        CoUninitialize();
}

ComPtr<IItem> ToolSession::NewItem(int kind)
{
    IDispatch* item = nullptr;
    if (!m_app || FAILED(m_app->CreateItem(kind, &item)))
        return ComPtr<IItem>();
    // Holds the IDispatch while As queries for IItem, which comes with a reference of its own.
    ComPtr<IDispatch> owned(item);
    return As<IItem>(item, IID_IItem);
}

ComPtr<IItem> ToolSession::OpenItem(CEOID oid)
{
    IItem* item = nullptr;
    if (!m_app || FAILED(m_app->GetItemFromOidEx(oid, 0, &item)))
        return ComPtr<IItem>();
    return ComPtr<IItem>(item);
}

} // namespace tarvel::devtool
