#include "platform/pimstore/poom/PoomContact.h"

#include "platform/pimstore/store/Props.h"

namespace tarvel::pimstore {

std::wstring DefaultFileAs(const std::string& props)
{
    std::wstring last = GetText(props, PIMPR_LAST_NAME), first = GetText(props, PIMPR_FIRST_NAME);
    if (!last.empty() && !first.empty())
        return last + L", " + first;
    if (!last.empty() || !first.empty())
        return last + first;
    std::wstring company = GetText(props, PIMPR_COMPANY_NAME);
    if (!company.empty())
        return company;
    return GetText(props, PIMPR_EMAIL1_ADDRESS);
}

PoomContact* PoomContact::Create(const std::shared_ptr<Volume>& volume)
{
    auto* contact = new PoomContact();
    contact->Init(volume, olContactItem);
    return contact;
}

HRESULT PoomContact::QueryInterface(REFIID riid, void** out)
{
    if (!out)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IContact)
        *out = static_cast<IContact*>(this);
    else if (riid == IID_IItem)
        *out = static_cast<IItem*>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

HRESULT PoomContact::get_Oid(CEOID* oid)
{
    return PoomItemBase::get_Oid(oid);
}

HRESULT PoomContact::Save()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (Text(PIMPR_FILEAS).empty()) {
        std::wstring fileAs = DefaultFileAs(PropsCopy());
        if (!fileAs.empty())
            SetTextProp(PIMPR_FILEAS, fileAs);
    }
    return Commit();
}

HRESULT PoomContact::Delete()
{
    return DeleteFromStore();
}

HRESULT PoomContact::get_FileAs(BSTR* value)
{
    return ReturnText(Text(PIMPR_FILEAS), value);
}
HRESULT PoomContact::put_FileAs(BSTR value)
{
    SetTextProp(PIMPR_FILEAS, TextOf(value));
    return S_OK;
}
HRESULT PoomContact::get_Categories(BSTR* value)
{
    return ReturnText(Text(PIMPR_CATEGORIES), value);
}
HRESULT PoomContact::put_Categories(BSTR value)
{
    SetTextProp(PIMPR_CATEGORIES, TextOf(value));
    return S_OK;
}
HRESULT PoomContact::get_Body(BSTR* value)
{
    return ReturnText(Text(PIMPR_BODY_TEXT), value);
}
HRESULT PoomContact::put_Body(BSTR value)
{
    SetNotesText(TextOf(value));
    return S_OK;
}
HRESULT PoomContact::Display()
{
    return PoomItemBase::Display(nullptr);
}

PoomContact* PoomContact::NewCopy()
{
    auto* copy = Create(VolumePtr());
    copy->InitNew(PropsCopy());
    return copy;
}

HRESULT PoomContact::Copy(IContact** result)
{
    if (!result)
        return E_POINTER;
    *result = NewCopy();
    return S_OK;
}

HRESULT PoomContact::Copy(IItem** result)
{
    if (!result)
        return E_POINTER;
    *result = NewCopy();
    return S_OK;
}

} // namespace tarvel::pimstore
