/*
 * Declares the folder object of a session, which is both an IFolder for its items and an IItem for
 * its properties. Reads and writes go through the application that made it, so the object itself
 * holds little more than which folder it stands for.
 */
#pragma once

#include "platform/pimstore/poom/ComObject.h"

#include "pimstore.h"

namespace tarvel::pimstore {

// A forward declaration is enough here, since only a pointer is held.
class PoomApplication;

// A default folder of a session: its items, the session's notification
// mask for it and the store's category names as folder properties, and
// the infrared stand-ins.
class PoomFolder final : public ComObject<IFolder, IItem> {
public:
    static PoomFolder* Create(PoomApplication* app, int folder);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;

    // IFolder
    HRESULT STDMETHODCALLTYPE get_Items(IPOutlookItemCollection** result) override;
    // Answers IFolder; the overload with long* below answers the same question for IItem.
    HRESULT STDMETHODCALLTYPE get_DefaultItemType(int* itemType) override;
    HRESULT STDMETHODCALLTYPE get_Application(IPOutlookApp** result) override;
    HRESULT STDMETHODCALLTYPE AddItemToInfraredFolder(int itemType, IDispatch* item) override;
    HRESULT STDMETHODCALLTYPE SendToInfrared() override;

    // IItem: the folder's properties
    HRESULT STDMETHODCALLTYPE get_Oid(CEOID* oid) override;
    HRESULT STDMETHODCALLTYPE GetProps(const CEPROPID* tags, ULONG flags, WORD count,
                                       CEPROPVAL** buffer, ULONG* size, HANDLE heap) override;
    HRESULT STDMETHODCALLTYPE SetProps(ULONG flags, WORD count, CEPROPVAL* values) override;
    // A folder isn't a stored record, so the IItem calls that save, delete, copy or show one have
    // nothing to act on.
    HRESULT STDMETHODCALLTYPE Save() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Delete() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Copy(IItem**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Edit(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Display(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_DefaultItemType(long* itemType) override;
    HRESULT STDMETHODCALLTYPE OpenProperty(CEPROPID, DWORD, IStream**) override
    {
        return E_NOTIMPL;
    }

private:
    // Private, so that folders are made by Create and end through Release.
    PoomFolder(PoomApplication* app, int folder);
    ~PoomFolder() override;
    int Kind() const;

    // Referenced from constructor to destructor.
    PoomApplication* m_app;
    // An olFolder constant, not an item kind; Kind translates it.
    int m_folder;
    // Items added since the last SendToInfrared.
    int m_infraredItems = 0;
};

} // namespace tarvel::pimstore
