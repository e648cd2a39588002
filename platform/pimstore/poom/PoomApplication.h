#pragma once

#include "platform/pimstore/poom/ComObject.h"
#include "platform/pimstore/store/Volume.h"

#include "pimstore.h"

#include <memory>
#include <mutex>

namespace tarvel::pimstore {

// The application object: one logon session with the store of the device
// folder. A session with a window is registered with the store so that
// item changes reach the window for the folders whose mask asks for them;
// the masks belong to the session.
class PoomApplication final : public ComObject<IPOutlookApp2> {
public:
    static PoomApplication* Create();
    // The application behind an interface of this server, or null.
    static PoomApplication* From(IUnknown* unknown);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;

    HRESULT STDMETHODCALLTYPE Logon(HWND hwnd) override;
    HRESULT STDMETHODCALLTYPE Logoff() override;
    HRESULT STDMETHODCALLTYPE get_Version(BSTR* version) override;
    HRESULT STDMETHODCALLTYPE GetDefaultFolder(int folder, IFolder** result) override;
    HRESULT STDMETHODCALLTYPE CreateItem(int itemType, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE GetItemFromOid(CEOID oid, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE GetItemFromOidEx(CEOID oid, DWORD flags, IItem** result) override;

    // Null when not logged on.
    std::shared_ptr<Volume> LoggedOnVolume();
    HRESULT SetFolderMask(int folder, DWORD mask);
    bool FolderMask(int folder, DWORD& mask);

private:
    PoomApplication() = default;
    ~PoomApplication() override;

    std::mutex m_lock;
    std::shared_ptr<Volume> m_volume;
    DWORD m_session = 0;
    DWORD m_masks[SharedState::kFolderSlots] = {};
};

} // namespace tarvel::pimstore
