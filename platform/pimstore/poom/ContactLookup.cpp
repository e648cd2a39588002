// The contact look-up and the contact chooser of the platform.

#include "platform/pimstore/poom/ItemDialogs.h"
#include "platform/pimstore/poom/PoomApplication.h"
#include "platform/pimstore/poom/PoomItem.h"
#include "platform/pimstore/store/Categories.h"
#include "platform/pimstore/store/DeviceFolder.h"
#include "platform/pimstore/store/Props.h"
#include "platform/pimstore/store/StoreErrors.h"

#include "pimstore.h"

using namespace tarvel::pimstore;

extern "C" {

// Walks the contacts and returns the first that matches, without regard to case. Within one
// contact the file-as name is tested before the three e-mail addresses, so a contact matching in
// both reports PIMPR_FILEAS. The item is required, while `matched` may be null and is written only
// on success.
HRESULT WINAPI FindMatchingContact(IPOutlookApp* app, LPCWSTR name, DWORD flags, IItem** item,
                                   CEPROPID* matched)
{
    if (item)
        *item = nullptr;
    if (!app || !name || !item || !(flags & (FMCF_FINDFILEAS | FMCF_FINDEMAIL)))
        return E_INVALIDARG;
    PoomApplication* self = PoomApplication::From(app);
    auto volume = self ? self->LoggedOnVolume() : nullptr;
    if (!volume)
        return E_FAIL;
    const CEPROPID emails[] = {PIMPR_EMAIL1_ADDRESS, PIMPR_EMAIL2_ADDRESS, PIMPR_EMAIL3_ADDRESS};
    CEOID found = 0;
    CEPROPID foundProp = 0;
    volume->Read([&](const VolumeData& data) {
        data.dbs[kContactsDb].ForEach([&](const RecordRef& r) {
            // Returning from the callback doesn't end the walk; this test makes the remaining
            // records pass by, so a later match can't replace the first.
            if (found)
                return;
            if ((flags & FMCF_FINDFILEAS) && EqualNoCase(GetText(r.Props(), PIMPR_FILEAS), name)) {
                found = r.Oid();
                foundProp = PIMPR_FILEAS;
                return;
            }
            if (flags & FMCF_FINDEMAIL)
                for (CEPROPID p : emails) {
                    std::wstring address = GetText(r.Props(), p);
                    // An unset address reads as empty text and must not match an empty name.
                    if (!address.empty() && EqualNoCase(address, name)) {
                        found = r.Oid();
                        foundProp = p;
                        return;
                    }
                }
        });
    });
    if (!found)
        return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    // Only the id and the property leave the Read callback; the item is made afterwards from the
    // id, marked as a contact's.
    HRESULT hr = self->GetItemFromOidEx(found | PIM_OID_CONTACT, 0, item);
    if (SUCCEEDED(hr) && matched)
        *matched = foundProp;
    return hr;
}

HRESULT WINAPI ChooseContact(LPCHOOSECONTACT chooser)
{
    if (!chooser || chooser->cbSize != sizeof(CHOOSECONTACT))
        return E_INVALIDARG;
    // The results are cleared before the store is opened, so a caller finds no stale pointers in
    // them after a failure.
    chooser->bstrContactName = nullptr;
    chooser->bstrPropertyValueSelected = nullptr;
    chooser->propidSelected = 0;
    StoreError error;
    auto volume = Volume::Open(DeviceFolder(), error);
    if (!volume) {
        RecordStoreError(error.message);
        // A zero code would turn into S_OK and report success without a choice, so an error
        // without a code becomes ERROR_FILE_CORRUPT.
        return HRESULT_FROM_WIN32(error.code ? error.code : ERROR_FILE_CORRUPT);
    }
    return ChooseContactDialog(volume, *chooser);
}

} // extern "C"
