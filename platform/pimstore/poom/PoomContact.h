#pragma once

#include "platform/pimstore/poom/PoomItem.h"

namespace tarvel::pimstore {

class PoomContact final : public ComObject<IContact, PoomItemBase> {
public:
    static PoomContact* Create(const std::shared_ptr<Volume>& volume);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;

    HRESULT STDMETHODCALLTYPE get_Oid(CEOID* oid) override;
    HRESULT STDMETHODCALLTYPE Save() override;
    HRESULT STDMETHODCALLTYPE Delete() override;
    HRESULT STDMETHODCALLTYPE Copy(IItem** result) override;

    HRESULT STDMETHODCALLTYPE get_FileAs(BSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_FileAs(BSTR value) override;
    HRESULT STDMETHODCALLTYPE get_Categories(BSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_Categories(BSTR value) override;
    HRESULT STDMETHODCALLTYPE get_Body(BSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_Body(BSTR value) override;
    HRESULT STDMETHODCALLTYPE Display() override;
    HRESULT STDMETHODCALLTYPE Copy(IContact** result) override;

private:
    PoomContact() = default;
    ~PoomContact() override = default;
    PoomContact* NewCopy();
};

// "Last, First" from a contact's names, or its company or e-mail address,
// for a contact saved without a file-as name.
std::wstring DefaultFileAs(const std::string& props);

} // namespace tarvel::pimstore
