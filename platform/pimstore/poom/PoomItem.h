#pragma once

#include "platform/pimstore/poom/ComObject.h"
#include "platform/pimstore/poom/ItemLock.h"
#include "platform/pimstore/store/ItemRecords.h"
#include "platform/pimstore/store/Volume.h"

#include "pimstore.h"

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace tarvel::pimstore {

// The part every item object shares: the item's properties as the object
// holds them (the record as loaded plus the caller's changes) and the
// generic IItem interface. A save writes the changed properties onto the
// record as it is in the store then, so that changes of other fields made
// meanwhile by someone else are kept.
class PoomItemBase : public IItem {
public:
    PoomItemBase() = default;
    void Init(std::shared_ptr<Volume> volume, int kind);

    int Kind() const { return m_kind; }
    CEOID Oid() const { return m_oid; }
    const std::shared_ptr<Volume>& VolumePtr() const { return m_volume; }

    // Loads a stored record (oid with the kind bits).
    void Load(CEOID oid, std::string props);
    // A new item: every property counts as changed.
    void InitNew(std::string props);

    // Property access for the typed interfaces; setters mark the property
    // changed.
    std::string PropsCopy();
    std::wstring Text(CEPROPID tag);
    uint32_t Number(CEPROPID tag, uint32_t fallback = 0);
    double Date(CEPROPID tag, double fallback);
    bool Has(CEPROPID tag);
    std::string Bytes(CEPROPID tag);
    void SetTextProp(CEPROPID tag, std::wstring_view text);
    void SetNumber(CEPROPID tag, uint32_t value);
    void SetDateProp(CEPROPID tag, double date);
    void SetBytesProp(CEPROPID tag, std::string_view bytes);
    void RemoveProp(CEPROPID tag);

    // The typed interfaces' accessors, shared by the kinds. Numbers outside
    // [low, high] are refused with E_INVALIDARG.
    HRESULT GetTextValue(CEPROPID tag, BSTR* out);
    HRESULT PutTextValue(CEPROPID tag, BSTR value);
    HRESULT GetLongValue(CEPROPID tag, long* out, long fallback = 0);
    HRESULT PutLongValue(CEPROPID tag, long value, long low, long high);
    HRESULT GetFlagValue(CEPROPID tag, VARIANT_BOOL* out);
    HRESULT PutFlagValue(CEPROPID tag, VARIANT_BOOL value);
    HRESULT GetDateValue(CEPROPID tag, DATE* out, double fallback);
    HRESULT PutNotes(BSTR text);
    HRESULT GetNotesStream(BSTR* out);
    HRESULT PutNotesStream(BSTR bytes);
    // QueryInterface of an item: its typed interface (also as IUnknown and
    // IDispatch) and IItem.
    HRESULT QueryItem(IDispatch* typed, REFIID typedIid, REFIID riid, void** out);

    // Notes kept as text and as the binary notes stream.
    void SetNotesText(std::wstring_view text);
    void SetNotesStream(std::string_view stream);

    // The recurrence pattern, its exceptions and the recipients.
    std::optional<RecurrenceRule> Rule();
    void SetRule(const RecurrenceRule& rule);
    void ClearRule();
    std::vector<OccurrenceException> Exceptions();
    void SetExceptions(const std::vector<OccurrenceException>& exceptions);
    std::vector<Recipient> Recipients();
    void SetRecipients(const std::vector<Recipient>& recipients);

    // The properties changed since the item was loaded or saved.
    std::set<CEPROPID> Touched();

    // Writes the item (a new one gets its oid) and keeps the category
    // databases in step; one item message follows. `alongside` runs first in
    // the same transaction: both writes are kept, or neither.
    HRESULT Commit(const std::function<HRESULT(Transaction&)>& alongside = nullptr);
    HRESULT DeleteFromStore();

    // IItem
    HRESULT STDMETHODCALLTYPE get_Oid(CEOID* oid) override;
    HRESULT STDMETHODCALLTYPE GetProps(const CEPROPID* tags, ULONG flags, WORD count,
                                       CEPROPVAL** buffer, ULONG* size, HANDLE heap) override;
    HRESULT STDMETHODCALLTYPE SetProps(ULONG flags, WORD count, CEPROPVAL* values) override;
    HRESULT STDMETHODCALLTYPE Edit(HWND owner) override;
    HRESULT STDMETHODCALLTYPE Display(HWND owner) override;
    HRESULT STDMETHODCALLTYPE get_DefaultItemType(long* itemType) override;
    HRESULT STDMETHODCALLTYPE OpenProperty(CEPROPID tag, DWORD access, IStream** result) override;

protected:
    virtual ~PoomItemBase() = default;
    // After a raw property write, for the kind's derived properties.
    virtual void AfterSetProps() {}

    ItemLock m_lock;

private:
    void Touch(CEPROPID tag) { m_touched.insert(tag); }

    std::shared_ptr<Volume> m_volume;
    int m_kind = 0;
    CEOID m_oid = 0;
    std::string m_props;
    std::set<CEPROPID> m_touched;
};

// Adds a record of a kind to the store as a new item; its oid.
CEOID PutNewItem(Transaction& t, int kind, const std::string& props);

// The typed object of an item, as IDispatch (its typed interface).
HRESULT MakeItemObject(const std::shared_ptr<Volume>& volume, int kind, CEOID oid,
                       std::string props, IDispatch** result);
// A new, unsaved item of a kind.
HRESULT NewItemObject(const std::shared_ptr<Volume>& volume, int kind, IDispatch** result);
// A stored item by its oid; E_INVALIDARG when there is none.
HRESULT OpenItemObject(const std::shared_ptr<Volume>& volume, CEOID oid, IDispatch** result);

} // namespace tarvel::pimstore
