/*
 * Declares the contact object, which answers both IContact and the general IItem interface from a
 * single property string kept by PoomItemBase. Its getters and putters pass a property tag to the
 * base's helpers, and changes stay in the object until Save.
 */
#pragma once

#include "platform/pimstore/poom/PoomItem.h"

namespace tarvel::pimstore {

// Objects come from Create, which gives them their volume and kind; neither Save nor Delete can
// work before that.
class PoomContact final : public ComObject<IContact, PoomItemBase> {
public:
    static PoomContact* Create(const std::shared_ptr<Volume>& volume);

    // The IContact pointer also serves as the object's IUnknown, so that identity comparisons hold
    // whichever interface was asked.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        return QueryItem(static_cast<IContact*>(this), IID_IContact, riid, out);
    }

    HRESULT STDMETHODCALLTYPE get_Oid(CEOID* oid) override { return PoomItemBase::get_Oid(oid); }
    HRESULT STDMETHODCALLTYPE Save() override;
    HRESULT STDMETHODCALLTYPE Delete() override { return DeleteFromStore(); }
    HRESULT STDMETHODCALLTYPE Copy(IItem** result) override;

    HRESULT STDMETHODCALLTYPE get_FileAs(BSTR* value) override
    {
        return GetTextValue(PIMPR_FILEAS, value);
    }
    HRESULT STDMETHODCALLTYPE put_FileAs(BSTR value) override
    {
        return PutTextValue(PIMPR_FILEAS, value);
    }
    HRESULT STDMETHODCALLTYPE get_Categories(BSTR* value) override
    {
        return GetTextValue(PIMPR_CATEGORIES, value);
    }
    HRESULT STDMETHODCALLTYPE put_Categories(BSTR value) override
    {
        return PutTextValue(PIMPR_CATEGORIES, value);
    }
    HRESULT STDMETHODCALLTYPE get_Body(BSTR* value) override
    {
        return GetTextValue(PIMPR_BODY_TEXT, value);
    }
    // Goes through PutNotes and not PutTextValue, because the binary form of the notes has to
    // change with the text.
    HRESULT STDMETHODCALLTYPE put_Body(BSTR value) override { return PutNotes(value); }
    HRESULT STDMETHODCALLTYPE Display() override;
    HRESULT STDMETHODCALLTYPE Copy(IContact** result) override;

private:
    PoomContact() = default;
    ~PoomContact() override = default;
    // Shared by the two Copy overloads, which differ only in the interface they return.
    PoomContact* NewCopy();
};

// "Last, First" from a contact's names, or its company or e-mail address,
// for a contact saved without a file-as name.
std::wstring DefaultFileAs(const std::string& props);

} // namespace tarvel::pimstore
