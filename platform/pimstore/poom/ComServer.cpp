// The in-process server: the class factory of the application object and
// its registration under HKLM\Software\Classes (Wine reads no per-user
// class registrations). The objects are free-threaded; "Both" lets callers
// of either apartment model use them directly, without a proxy.

#include "platform/pimstore/poom/PoomApplication.h"

#include "pimstore.h"

#include <olectl.h>

#include <string>

using namespace tarvel::pimstore;

namespace {

// Set once by DllMain at process attach. DllRegisterServer needs it to ask for the path of this
// module; a null handle would give the path of the host program instead.
HINSTANCE g_module = nullptr;

class ApplicationFactory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        if (!out)
            return E_POINTER;
        // No AddRef goes with the pointer handed out, because the factory's count is a fixed
        // number.
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The factory is a static object of the module.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    // Both counts are constants above zero, so no sequence of calls can bring the static factory
    // to deletion.
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // QueryInterface takes the caller's own reference, so the one held here is dropped
        // whatever the result. Without that Release each call would leave a reference behind, also
        // when the interface asked for is refused.
        PoomApplication* app = PoomApplication::Create();
        HRESULT hr = app->QueryInterface(riid, out);
        app->Release();
        return hr;
    }
    // There is nothing to lock, since DllCanUnloadNow answers S_FALSE at all times.
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

ApplicationFactory g_factory;

std::wstring GuidText(REFGUID guid)
{
    // The braced text of a GUID takes 38 characters and a terminator, so 64 are enough and the
    // call can't fail for lack of room.
    wchar_t text[64] = {};
    StringFromGUID2(guid, text, 64);
    return text;
}

std::wstring ClassKey()
{
    return L"Software\\Classes\\CLSID\\" + GuidText(CLSID_Application);
}

bool SetValue(HKEY key, const wchar_t* name, const std::wstring& value)
{
    // The registry wants the size in bytes with the terminator counted: "Both" is (4 + 1) * 2 = 10
    // bytes.
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) ==
           ERROR_SUCCESS;
}

} // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (clsid != CLSID_Application)
        return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(riid, out);
}

// The store and its objects live as long as the process.
HRESULT WINAPI DllCanUnloadNow()
{
    return S_FALSE;
}

HRESULT WINAPI DllRegisterServer()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(g_module, path, MAX_PATH);
    // A path that doesn't fit is cut and the buffer size returned, so n == MAX_PATH means a
    // truncated name, which must not be registered.
    if (n == 0 || n >= MAX_PATH)
        return SELFREG_E_CLASS;
    HKEY key = nullptr;
    // Creating this subkey also creates the class key above it, which the second call below then
    // opens to give it a description.
    std::wstring server = ClassKey() + L"\\InprocServer32";
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, server.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    bool ok = SetValue(key, nullptr, path) && SetValue(key, L"ThreadingModel", L"Both");
    RegCloseKey(key);
    if (ok && RegCreateKeyExW(HKEY_LOCAL_MACHINE, ClassKey().c_str(), 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr) == ERROR_SUCCESS) {
        ok = SetValue(key, nullptr, L"PIM application of the emulated device");
        RegCloseKey(key);
    }
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT WINAPI DllUnregisterServer()
{
    LSTATUS status = RegDeleteTreeW(HKEY_LOCAL_MACHINE, ClassKey().c_str());
    // A key that isn't there counts as success, so unregistering twice, or without having
    // registered, gives S_OK.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}

} // extern "C"
