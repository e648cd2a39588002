/*
 * Serves a single item's oid as a COM data object and counts references without freeing itself.
 * The owner sets the oid first; GetData then copies it into a fresh block, so a later SetOid
 * leaves blocks already handed out as they are. The requested format plays no part in that, and
 * the enumeration and advise calls are refused.
 */
#include "integration/CAddInDataObject.h"

// {18103FDF-CAEC-42EB-90E7-1C76D6E60D24}
const GUID kAddInItemDataId = {
    0x18103fdf, 0xcaec, 0x42eb, {0x90, 0xe7, 0x1c, 0x76, 0xd6, 0xe6, 0x0d, 0x24}};

void CAddInDataObject::Reset()
{
    m_refs = 1;
    m_oid = 0;
}

STDMETHODIMP CAddInDataObject::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IDataObject) || IsEqualIID(iid, IID_IUnknown)) {
        AddRef();
        *object = static_cast<IDataObject*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CAddInDataObject::AddRef()
{
    return InterlockedIncrement(&m_refs);
}

STDMETHODIMP_(ULONG) CAddInDataObject::Release()
{
    // The object lives inside its add-in set and is never freed here: a count
    // that an extension releases too often stays at 0.
    LONG refs = m_refs;
    // Tries again when another thread changed the count between the read and the exchange, with
    // the value seen as the new start. From 1 the result is 0; from 0 the loop isn't entered, so
    // the count can't go negative.
    while (refs > 0) {
        const LONG seen = InterlockedCompareExchange(&m_refs, refs - 1, refs);
        if (seen == refs)
            return static_cast<ULONG>(refs - 1);
        refs = seen;
    }
    return 0;
}

STDMETHODIMP CAddInDataObject::GetData(FORMATETC*, STGMEDIUM* medium)
{
    if (!medium)
        return E_FAIL;
    // LPTR gives zeroed, fixed memory, whose handle is also its address, so the pointer can go
    // straight into hGlobal.
    auto* data = static_cast<AddInItemData*>(LocalAlloc(LPTR, sizeof(AddInItemData)));
    if (!data)
        return E_FAIL;
    data->count = 1;
    data->kind = &kAddInItemDataId;
    data->oid = m_oid;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = data;
    // With no releasing object named, the receiver frees the block itself.
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

STDMETHODIMP CAddInDataObject::GetDataHere(FORMATETC*, STGMEDIUM*)
{
    return DV_E_FORMATETC;
}

STDMETHODIMP CAddInDataObject::QueryGetData(FORMATETC*)
{
    return S_OK;
}

STDMETHODIMP CAddInDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out)
{
    // COM wants a null ptd even from an object that doesn't implement the call.
    if (out)
        out->ptd = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CAddInDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL)
{
    return S_OK;
}

STDMETHODIMP CAddInDataObject::EnumFormatEtc(DWORD, IEnumFORMATETC**)
{
    return E_NOTIMPL;
}

STDMETHODIMP CAddInDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

STDMETHODIMP CAddInDataObject::DUnadvise(DWORD)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

STDMETHODIMP CAddInDataObject::EnumDAdvise(IEnumSTATDATA**)
{
    return OLE_E_ADVISENOTSUPPORTED;
}
