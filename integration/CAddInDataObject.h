#pragma once

#include <windows.h>
#include <objidl.h>

// The data object handed to the shell's context-menu extensions as their
// owner: it gives them the oid of the item whose menu was built.
class CAddInDataObject : public IDataObject {
public:
    CAddInDataObject() = default;
    virtual ~CAddInDataObject() = default;
    CAddInDataObject(const CAddInDataObject&) = delete;
    CAddInDataObject& operator=(const CAddInDataObject&) = delete;

    DWORD GetOid() const { return m_oid; }
    void SetOid(DWORD oid) { m_oid = oid; }
    LONG RefCount() const { return m_refs; }
    // Back to the state of construction: one reference, no item.
    void Reset();

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override;
    STDMETHODIMP GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    STDMETHODIMP QueryGetData(FORMATETC* format) override;
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
    STDMETHODIMP SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) override;
    STDMETHODIMP DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink,
                         DWORD* connection) override;
    STDMETHODIMP DUnadvise(DWORD connection) override;
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA** enumerator) override;

private:
    LONG m_refs = 1;
    DWORD m_oid = 0;
};

// The block GetData hands out: one item, the identifier of the item kind
// list and the item's oid.
struct AddInItemData {
    DWORD count;
    const GUID* kind;
    DWORD oid;
};
extern const GUID kAddInItemDataId;
