/*
 * Creates, copies and saves contacts, leaving property storage to PoomItemBase. Save makes sure of
 * a file-as name where the properties offer one, then commits.
 */
#include "platform/pimstore/poom/PoomContact.h"

#include "platform/pimstore/store/Props.h"

namespace tarvel::pimstore {

std::wstring DefaultFileAs(const std::string& props)
{
    std::wstring last = GetText(props, PIMPR_LAST_NAME), first = GetText(props, PIMPR_FIRST_NAME);
    if (!last.empty() && !first.empty())
        return last + L", " + first;
    // At most one of the two is set here, so joining them gives that name without a comma: first
    // name "Ada" alone gives "Ada".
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

HRESULT PoomContact::Save()
{
    // Held from the test to the commit, so no other thread changes the names in between.
    std::lock_guard<ItemLock> lock(m_lock);
    if (Text(PIMPR_FILEAS).empty()) {
        std::wstring fileAs = DefaultFileAs(PropsCopy());
        if (!fileAs.empty())
            SetTextProp(PIMPR_FILEAS, fileAs);
    }
    return Commit();
}

HRESULT PoomContact::Display()
{
    return PoomItemBase::Display(nullptr);
}

PoomContact* PoomContact::NewCopy()
{
    // The copy has no oid yet, so its first Save creates a separate record.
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
