/*
 * Holds one logon to the device's store and hands out folders and items from it. Logon opens the
 * volume and, given a live window, registers a session for notifications; Logoff undoes both, and
 * the destructor calls it. Calls that need the store fetch the volume first and fail with E_FAIL
 * when nobody is logged on. The volume, session and folder masks change together under one mutex.
 */
#include "platform/pimstore/poom/PoomApplication.h"

#include "platform/pimstore/poom/PoomFolder.h"
#include "platform/pimstore/poom/PoomItem.h"
#include "platform/pimstore/store/DeviceFolder.h"
#include "platform/pimstore/store/StoreErrors.h"

namespace tarvel::pimstore {

namespace {

// Asked for by this server only, to reach its own application object.
const IID kIidPoomApplication = {
    0x6F1C2B7A, 0x0E55, 0x4C61, {0x9B, 0x3D, 0x51, 0x7A, 0x28, 0xC4, 0x90, 0x1E}};

} // namespace

PoomApplication* PoomApplication::Create()
{
    return new PoomApplication();
}

// Asks for the private interface id, which a foreign object does not know, so the result is null
// for those. The pointer returned is borrowed.
PoomApplication* PoomApplication::From(IUnknown* unknown)
{
    if (!unknown)
        return nullptr;
    void* self = nullptr;
    if (FAILED(unknown->QueryInterface(kIidPoomApplication, &self)))
        return nullptr;
    auto* app = static_cast<PoomApplication*>(self);
    app->Release(); // the caller's reference keeps it alive
    return app;
}

PoomApplication::~PoomApplication()
{
    Logoff();
}

HRESULT PoomApplication::QueryInterface(REFIID riid, void** out)
{
    if (!out)
        return E_POINTER;
    // This branch stores the class pointer itself, because From casts the void pointer straight
    // back to PoomApplication. The public interfaces below need the interface pointer instead.
    if (riid == kIidPoomApplication) {
        *out = this;
    } else if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IPOutlookApp ||
               riid == IID_IPOutlookApp2) {
        *out = static_cast<IPOutlookApp2*>(this);
    } else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

HRESULT PoomApplication::Logon(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // A second logon succeeds without effect: its window is not registered and the masks stay.
    if (m_volume)
        return S_OK;
    StoreError error;
    auto volume = Volume::Open(DeviceFolder(), error);
    if (!volume) {
        RecordStoreError(error.message);
        // An error without a system code is reported as a corrupt file, since converting code 0
        // would give S_OK.
        return HRESULT_FROM_WIN32(error.code ? error.code : ERROR_FILE_CORRUPT);
    }
    m_volume = volume;
    for (DWORD& mask : m_masks)
        mask = 0;
    if (hwnd && IsWindow(hwnd))
        m_session = m_volume->AddSession(hwnd);
    return S_OK;
}

HRESULT PoomApplication::Logoff()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The session must be removed while the volume is still held. Without a window there is no
    // session, and the id stays 0.
    if (m_volume && m_session)
        m_volume->RemoveSession(m_session);
    m_session = 0;
    m_volume.reset();
    for (DWORD& mask : m_masks)
        mask = 0;
    return S_OK;
}

HRESULT PoomApplication::get_Version(BSTR* version)
{
    return ReturnText(L"6.0", version);
}

std::shared_ptr<Volume> PoomApplication::LoggedOnVolume()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The caller gets its own shared reference, so a logoff on another thread does not close the
    // volume in the middle of its work.
    return m_volume;
}

HRESULT PoomApplication::SetFolderMask(int folder, DWORD mask)
{
    int slot = SharedState::FolderSlot(folder);
    if (slot < 0 || mask > PIMFOLDERNOTIFICATION_ALL)
        return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_volume)
        return E_FAIL;
    // The mask is kept even without a window, so FolderMask can report it; the volume hears of it
    // when a session exists.
    m_masks[slot] = mask;
    if (m_session)
        m_volume->SetSessionMask(m_session, folder, mask);
    return S_OK;
}

bool PoomApplication::FolderMask(int folder, DWORD& mask)
{
    int slot = SharedState::FolderSlot(folder);
    std::lock_guard<std::mutex> lock(m_lock);
    if (slot < 0 || !m_volume)
        return false;
    mask = m_masks[slot];
    return true;
}

HRESULT PoomApplication::GetDefaultFolder(int folder, IFolder** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    if (folder != olFolderCalendar && folder != olFolderContacts && folder != olFolderTasks &&
        folder != olFolderInfrared)
        return E_INVALIDARG;
    if (!LoggedOnVolume())
        return E_FAIL;
    *result = PoomFolder::Create(this, folder);
    return S_OK;
}

HRESULT PoomApplication::CreateItem(int itemType, IDispatch** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    auto volume = LoggedOnVolume();
    if (!volume)
        return E_FAIL;
    return NewItemObject(volume, itemType, result);
}

HRESULT PoomApplication::GetItemFromOid(CEOID oid, IDispatch** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    auto volume = LoggedOnVolume();
    if (!volume)
        return E_FAIL;
    return OpenItemObject(volume, oid, result);
}

HRESULT PoomApplication::GetItemFromOidEx(CEOID oid, DWORD, IItem** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    IDispatch* typed = nullptr;
    HRESULT hr = GetItemFromOid(oid, &typed);
    if (FAILED(hr))
        return hr;
    // The query takes a reference of its own, so the first one is dropped whether it succeeds or
    // not.
    hr = typed->QueryInterface(IID_IItem, reinterpret_cast<void**>(result));
    typed->Release();
    return hr;
}

} // namespace tarvel::pimstore
