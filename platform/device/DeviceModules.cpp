// Modules, resource texts and in-process classes as the device has them.
#include "deviceapi.h"
#include "deviceprofile.h"

#include <imaging.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {

bool IsPhoneModule(LPCWSTR fileName)
{
    if (!fileName)
        return false;
    std::wstring name = fileName;
    size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        name = name.substr(slash + 1);
    for (const wchar_t* phone : {L"phone.dll", L"phone"})
        if (CompareStringOrdinal(name.c_str(), -1, phone, -1, TRUE) == CSTR_EQUAL)
            return true;
    return false;
}

// A text stored without its null character is given out as a copy that has
// one, kept for the life of the process like the module's own texts.
const wchar_t* TerminatedCopy(HINSTANCE instance, UINT id, const wchar_t* text, int length)
{
    static std::mutex lock;
    static std::map<std::pair<HINSTANCE, UINT>, std::wstring> copies;
    std::lock_guard<std::mutex> guard(lock);
    std::wstring& copy = copies[{instance, id}];
    copy.assign(text, length);
    return copy.c_str();
}

} // namespace

HMODULE WINAPI DeviceLoadLibraryW(LPCWSTR fileName)
{
    if (IsPhoneModule(fileName)) {
        // The phone radio's library exists only on a device with a phone;
        // its desktop stand-in sits beside the program, whatever path the
        // device would have used.
        if (!GetDeviceProfile().hasPhone) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
        return ::LoadLibraryW(L"phone.dll");
    }
    return ::LoadLibraryW(fileName);
}

DeviceStringResult WINAPI DeviceLoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer,
                                            int bufferMax)
{
    if (buffer || bufferMax != 0)
        return {::LoadStringW(instance, id, buffer, bufferMax), nullptr};
    const wchar_t* text = nullptr;
    int stored = ::LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (stored <= 0 || !text) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return {0, nullptr};
    }
    int length = 0;
    while (length < stored && text[length] != L'\0')
        ++length;
    if (length == stored)
        text = TerminatedCopy(instance, id, text, length);
    return {length, text};
}

HRESULT WINAPI DeviceCoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid,
                                      LPVOID* object)
{
    if (IsEqualCLSID(clsid, CLSID_ImagingFactory)) {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return CreateImagingFactory(iid, object);
    }
    return ::CoCreateInstance(clsid, outer, context, iid, object);
}
