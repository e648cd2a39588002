/*
 * Presents one default folder of a session: it hands out the folder's items and answers a few
 * folder properties. Each request for items or properties first asks the application for the
 * logged-on volume and fails with E_FAIL without one. The notification mask lives in the
 * application, not here, so folder objects of one session share it.
 */
#include "platform/pimstore/poom/PoomFolder.h"

#include "platform/pimstore/poom/PoomApplication.h"
#include "platform/pimstore/poom/PoomCollection.h"
#include "platform/pimstore/store/Categories.h"
#include "platform/pimstore/store/PropBuffer.h"
#include "platform/pimstore/store/Props.h"

namespace tarvel::pimstore {

PoomFolder* PoomFolder::Create(PoomApplication* app, int folder)
{
    return new PoomFolder(app, folder);
}

PoomFolder::PoomFolder(PoomApplication* app, int folder) : m_app(app), m_folder(folder)
{
    // The folder keeps its application alive, as its methods call it without checking; the
    // destructor gives the reference back.
    m_app->AddRef();
}

PoomFolder::~PoomFolder()
{
    m_app->Release();
}

int PoomFolder::Kind() const
{
    switch (m_folder) {
    case olFolderCalendar:
        return olAppointmentItem;
    case olFolderContacts:
        return olContactItem;
    case olFolderTasks:
        return olTaskItem;
    default:
        // Other folders, the infrared one among them, have no item kind, and get_Items then makes
        // an empty collection.
        return 0;
    }
}

HRESULT PoomFolder::QueryInterface(REFIID riid, void** out)
{
    if (!out)
        return E_POINTER;
    // IFolder and IItem each bring an IUnknown, so the cast must name one; IUnknown is answered
    // with the IFolder pointer each time to keep COM identity.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IFolder)
        *out = static_cast<IFolder*>(this);
    else if (riid == IID_IItem)
        *out = static_cast<IItem*>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

HRESULT PoomFolder::get_Items(IPOutlookItemCollection** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    auto volume = m_app->LoggedOnVolume();
    if (!volume)
        return E_FAIL;
    *result = PoomCollection::CreateFolderItems(volume, Kind());
    return S_OK;
}

HRESULT PoomFolder::get_DefaultItemType(int* itemType)
{
    if (!itemType)
        return E_POINTER;
    *itemType = Kind();
    return S_OK;
}

HRESULT PoomFolder::get_DefaultItemType(long* itemType)
{
    if (!itemType)
        return E_POINTER;
    *itemType = Kind();
    return S_OK;
}

HRESULT PoomFolder::get_Application(IPOutlookApp** result)
{
    if (!result)
        return E_POINTER;
    // QueryInterface adds the reference that the caller has to release.
    return m_app->QueryInterface(IID_IPOutlookApp, reinterpret_cast<void**>(result));
}

HRESULT PoomFolder::AddItemToInfraredFolder(int itemType, IDispatch* item)
{
    if (m_folder != olFolderInfrared || !item || itemType < olAppointmentItem ||
        itemType > olTaskItem)
        return E_INVALIDARG;
    // The item is only counted; no reference to it is kept.
    ++m_infraredItems;
    return S_OK;
}

HRESULT PoomFolder::SendToInfrared()
{
    if (m_folder != olFolderInfrared)
        return E_INVALIDARG;
    // The queue is emptied even though the call reports failure.
    m_infraredItems = 0;
    // There is no infrared port on this device.
    return HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);
}

HRESULT PoomFolder::get_Oid(CEOID* oid)
{
    if (!oid)
        return E_POINTER;
    *oid = 0;
    return E_NOTIMPL;
}

HRESULT PoomFolder::GetProps(const CEPROPID* tags, ULONG flags, WORD count, CEPROPVAL** buffer,
                             ULONG* size, HANDLE heap)
{
    if (!size || (count && !tags))
        return E_INVALIDARG;
    auto volume = m_app->LoggedOnVolume();
    DWORD mask = 0;
    if (!volume || !m_app->FolderMask(m_folder, mask))
        return E_FAIL;
    // The folder has no record of its own, so its values are put in a temporary property string
    // and then selected and packed as an item's are.
    std::string props;
    SetU32(props, PIMPR_FOLDERNOTIFICATIONS, mask);
    // Category names cost a read of the store, so they are joined only when a tag asks for them,
    // and once however often it is repeated.
    for (WORD i = 0; i < count; ++i)
        if (tags[i] == PIMPR_FOLDER_CATEGORIES) {
            SetText(props, PIMPR_FOLDER_CATEGORIES,
                    volume->Read([](const VolumeData& d) { return JoinStoreCategories(d); }));
            break;
        }
    // On entry the size of the caller's buffer, on return the size PackValues reports, written
    // back on failure too.
    DWORD bytes = *size;
    HRESULT hr = PackValues(SelectValues(props, tags, count), flags,
                            reinterpret_cast<BYTE**>(buffer), &bytes, heap);
    *size = bytes;
    return hr;
}

HRESULT PoomFolder::SetProps(ULONG, WORD count, CEPROPVAL* values)
{
    if (count && !values)
        return E_INVALIDARG;
    // Everything is checked before anything is set, so a refused tag or mask leaves the folder's
    // mask as it was.
    for (WORD i = 0; i < count; ++i)
        if (values[i].propid != PIMPR_FOLDERNOTIFICATIONS ||
            values[i].val.ulVal > PIMFOLDERNOTIFICATION_ALL)
            return E_INVALIDARG;
    for (WORD i = 0; i < count; ++i) {
        HRESULT hr = m_app->SetFolderMask(m_folder, values[i].val.ulVal);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

} // namespace tarvel::pimstore
