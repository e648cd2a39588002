/*
 * Keeps an item's properties as one encoded string and reads, changes and stores them for the item
 * classes built on it. Init supplies the volume and kind; after that the oid decides what Commit
 * does, creating a record while it is 0 and updating the record it names otherwise. Setters change
 * only the object and note the tag they touched, and Commit carries those tags into the record as
 * the store has it by then. The string, the oid and the touched tags belong together and are
 * guarded by m_lock.
 */
#include "platform/pimstore/poom/PoomItem.h"

#include "platform/pimstore/poom/ItemDialogs.h"
#include "platform/pimstore/poom/MemoryStream.h"
#include "platform/pimstore/store/Categories.h"
#include "platform/pimstore/store/PropBuffer.h"
#include "platform/pimstore/store/Props.h"

namespace tarvel::pimstore {

void PoomItemBase::Init(std::shared_ptr<Volume> volume, int kind)
{
    m_volume = std::move(volume);
    m_kind = kind;
}

std::set<CEPROPID> PoomItemBase::Touched()
{
    std::lock_guard<ItemLock> lock(m_lock);
    return m_touched;
}

void PoomItemBase::Load(CEOID oid, std::string props)
{
    std::lock_guard<ItemLock> lock(m_lock);
    m_oid = oid;
    m_props = std::move(props);
    // The properties now equal the stored record, so only later changes count as touched.
    m_touched.clear();
}

// With an oid of 0 the next Commit creates a record. All given properties count as touched, since
// none is stored yet.
void PoomItemBase::InitNew(std::string props)
{
    std::lock_guard<ItemLock> lock(m_lock);
    m_oid = 0;
    m_props = std::move(props);
    m_touched.clear();
    ForEachProp(m_props, [&](const PropRef& p) { m_touched.insert(p.tag); });
}

// A copy lets the caller go on working after the lock is released.
std::string PoomItemBase::PropsCopy()
{
    std::lock_guard<ItemLock> lock(m_lock);
    return m_props;
}

std::wstring PoomItemBase::Text(CEPROPID tag)
{
    std::lock_guard<ItemLock> lock(m_lock);
    return GetText(m_props, tag);
}

uint32_t PoomItemBase::Number(CEPROPID tag, uint32_t fallback)
{
    std::lock_guard<ItemLock> lock(m_lock);
    return GetU32(m_props, tag, fallback);
}

double PoomItemBase::Date(CEPROPID tag, double fallback)
{
    std::lock_guard<ItemLock> lock(m_lock);
    return GetDate(m_props, tag, fallback);
}

bool PoomItemBase::Has(CEPROPID tag)
{
    std::lock_guard<ItemLock> lock(m_lock);
    return HasProp(m_props, tag);
}

std::string PoomItemBase::Bytes(CEPROPID tag)
{
    std::lock_guard<ItemLock> lock(m_lock);
    return GetBytes(m_props, tag);
}

void PoomItemBase::SetTextProp(CEPROPID tag, std::wstring_view text)
{
    std::lock_guard<ItemLock> lock(m_lock);
    SetText(m_props, tag, text);
    Touch(tag);
}

void PoomItemBase::SetNumber(CEPROPID tag, uint32_t value)
{
    std::lock_guard<ItemLock> lock(m_lock);
    SetU32(m_props, tag, value);
    Touch(tag);
}

void PoomItemBase::SetDateProp(CEPROPID tag, double date)
{
    std::lock_guard<ItemLock> lock(m_lock);
    SetDate(m_props, tag, date);
    Touch(tag);
}

void PoomItemBase::SetBytesProp(CEPROPID tag, std::string_view bytes)
{
    std::lock_guard<ItemLock> lock(m_lock);
    SetBytes(m_props, tag, bytes);
    Touch(tag);
}

// The tag is noted even though its value is gone: touched but absent is how Commit knows to remove
// it from the record.
void PoomItemBase::RemoveProp(CEPROPID tag)
{
    std::lock_guard<ItemLock> lock(m_lock);
    // Qualified because the member of the same name hides the free function.
    pimstore::RemoveProp(m_props, tag);
    Touch(tag);
}

// Writes the text and its binary form together, so that a reader of either sees the same notes.
// Empty text removes both.
void PoomItemBase::SetNotesText(std::wstring_view text)
{
    // The setters called below take this lock again, so ItemLock has to allow that; holding it
    // here keeps others from seeing one half changed.
    std::lock_guard<ItemLock> lock(m_lock);
    if (text.empty()) {
        RemoveProp(PIMPR_BODY_TEXT);
        RemoveProp(PIMPR_BODY_BINARY);
        return;
    }
    SetTextProp(PIMPR_BODY_TEXT, text);
    SetBytesProp(PIMPR_BODY_BINARY, NotesStreamOfText(text));
}

void PoomItemBase::SetNotesStream(std::string_view stream)
{
    std::lock_guard<ItemLock> lock(m_lock);
    if (stream.empty()) {
        RemoveProp(PIMPR_BODY_TEXT);
        RemoveProp(PIMPR_BODY_BINARY);
        return;
    }
    SetBytesProp(PIMPR_BODY_BINARY, stream);
    // Binary notes that hold a text show that text; ink has none.
    if (auto text = TextOfNotesStream(stream); text && !text->empty())
        SetTextProp(PIMPR_BODY_TEXT, *text);
    else
        RemoveProp(PIMPR_BODY_TEXT);
}

// No stored rule means the item doesn't recur. The rule is decoded anew on each call, so changing
// the result does nothing until SetRule.
std::optional<RecurrenceRule> PoomItemBase::Rule()
{
    std::lock_guard<ItemLock> lock(m_lock);
    auto ref = FindProp(m_props, kRecurrenceProp);
    if (!ref)
        return std::nullopt;
    return RecurrenceRule::Decode(std::string_view(ref->data, ref->size));
}

void PoomItemBase::SetRule(const RecurrenceRule& rule)
{
    std::lock_guard<ItemLock> lock(m_lock);
    SetBytesProp(kRecurrenceProp, rule.Encode());
    // The flag is kept in step with the rule, so that it can be read without decoding the rule.
    SetNumber(PIMPR_IS_RECURRING, 1);
}

void PoomItemBase::ClearRule()
{
    std::lock_guard<ItemLock> lock(m_lock);
    RemoveProp(kRecurrenceProp);
    // Exceptions name occurrences of the rule being removed, so they go with it.
    RemoveProp(kExceptionsProp);
    SetNumber(PIMPR_IS_RECURRING, 0);
}

std::vector<OccurrenceException> PoomItemBase::Exceptions()
{
    std::lock_guard<ItemLock> lock(m_lock);
    return DecodeExceptions(GetBytes(m_props, kExceptionsProp));
}

void PoomItemBase::SetExceptions(const std::vector<OccurrenceException>& exceptions)
{
    std::lock_guard<ItemLock> lock(m_lock);
    // An empty list is stored as no property at all, and the touched tag makes Commit drop the old
    // one.
    if (exceptions.empty())
        RemoveProp(kExceptionsProp);
    else
        SetBytesProp(kExceptionsProp, EncodeExceptions(exceptions));
}

std::vector<Recipient> PoomItemBase::Recipients()
{
    std::lock_guard<ItemLock> lock(m_lock);
    return DecodeRecipients(GetBytes(m_props, kRecipientsProp));
}

void PoomItemBase::SetRecipients(const std::vector<Recipient>& recipients)
{
    std::lock_guard<ItemLock> lock(m_lock);
    if (recipients.empty())
        RemoveProp(kRecipientsProp);
    else
        SetBytesProp(kRecipientsProp, EncodeRecipients(recipients));
}

// Writes a new record inside the caller's transaction and returns the item's oid. The database is
// keyed by the bare record id, while categories and change notes use the oid with the kind's bits.
CEOID PutNewItem(Transaction& t, int kind, const std::string& props)
{
    CEOID recid = t.NewOid();
    const int db = DatabaseOfKind(kind);
    t.Put(db, recid, props);
    CEOID oid = recid | KindBits(kind);
    SyncItemCategories(t, oid, SplitCategories(GetText(props, PIMPR_CATEGORIES)), true);
    t.Note(ChangeKind::Created, oid, FolderOfDatabase(db));
    return oid;
}

// Merges this object's changes into the stored record. If two objects hold the same record and one
// saves a new subject, the other's later save of a location starts from the current record and
// replaces only the location, so the subject stays. The optional alongside runs in the same
// transaction.
HRESULT PoomItemBase::Commit(const std::function<HRESULT(Transaction&)>& alongside)
{
    std::lock_guard<ItemLock> lock(m_lock);
    const int db = DatabaseOfKind(m_kind);
    std::string saved;
    CEOID savedOid = 0;
    HRESULT hr = m_volume->Write([&](Transaction& t) -> HRESULT {
        // Runs first, so its failure returns before the item itself is written.
        if (alongside) {
            HRESULT first = alongside(t);
            if (FAILED(first))
                return first;
        }
        if (m_oid == 0) {
            // A copy, because m_props must still be whole if the write fails.
            saved = m_props;
            savedOid = PutNewItem(t, m_kind, saved);
            return S_OK;
        }
        CEOID recid = RecordIdOf(m_oid);
        RecordRef current = t.Db(db).Find(recid);
        // The record was deleted after this object was loaded; it isn't created again.
        if (!current)
            return E_INVALIDARG;
        saved.assign(current.Props());
        for (CEPROPID tag : m_touched) {
            if (auto ref = FindProp(m_props, tag))
                SetProp(saved, tag, ref->data, ref->size);
            else
                pimstore::RemoveProp(saved, tag);
        }
        t.Put(db, recid, saved);
        savedOid = m_oid;
        SyncItemCategories(t, savedOid, SplitCategories(GetText(saved, PIMPR_CATEGORIES)), false);
        t.Note(ChangeKind::Changed, savedOid, FolderOfDatabase(db));
        return S_OK;
    });
    // Object state changes only after a successful write. After a failure the oid and touched tags
    // are as before, so Save can be tried again. After a success m_props holds the merged record,
    // other writers' changes included.
    if (SUCCEEDED(hr)) {
        m_oid = savedOid;
        m_props = std::move(saved);
        m_touched.clear();
    }
    return hr;
}

HRESULT PoomItemBase::DeleteFromStore()
{
    std::lock_guard<ItemLock> lock(m_lock);
    // An item that was never saved has no record to delete.
    if (m_oid == 0)
        return E_FAIL;
    const int db = DatabaseOfKind(m_kind);
    const CEOID oid = m_oid;
    return m_volume->Write([&](Transaction& t) -> HRESULT {
        if (!t.Remove(db, RecordIdOf(oid)))
            return E_INVALIDARG;
        RemoveItemCategories(t, oid);
        // The note goes out with the same transaction as the removal of the record and its
        // category entries.
        t.Note(ChangeKind::Deleted, oid, FolderOfDatabase(db));
        return S_OK;
    });
}

HRESULT PoomItemBase::GetTextValue(CEPROPID tag, BSTR* out)
{
    return ReturnText(Text(tag), out);
}

HRESULT PoomItemBase::PutTextValue(CEPROPID tag, BSTR value)
{
    SetTextProp(tag, TextOf(value));
    return S_OK;
}

// Numbers are stored unsigned; a fallback of -1 passes through as 4294967295 and comes back as -1.
HRESULT PoomItemBase::GetLongValue(CEPROPID tag, long* out, long fallback)
{
    if (!out)
        return E_POINTER;
    *out = static_cast<long>(Number(tag, static_cast<uint32_t>(fallback)));
    return S_OK;
}

HRESULT PoomItemBase::PutLongValue(CEPROPID tag, long value, long low, long high)
{
    // Both limits are allowed values, and a refused value leaves the property untouched.
    if (value < low || value > high)
        return E_INVALIDARG;
    SetNumber(tag, static_cast<uint32_t>(value));
    return S_OK;
}

HRESULT PoomItemBase::GetFlagValue(CEPROPID tag, VARIANT_BOOL* out)
{
    if (!out)
        return E_POINTER;
    *out = ToVariantBool(Number(tag) != 0);
    return S_OK;
}

HRESULT PoomItemBase::PutFlagValue(CEPROPID tag, VARIANT_BOOL value)
{
    // Stored as 1 or 0, although VARIANT_TRUE is -1; GetFlagValue turns it back.
    SetNumber(tag, value != VARIANT_FALSE ? 1 : 0);
    return S_OK;
}

HRESULT PoomItemBase::GetDateValue(CEPROPID tag, DATE* out, double fallback)
{
    if (!out)
        return E_POINTER;
    *out = Date(tag, fallback);
    return S_OK;
}

HRESULT PoomItemBase::PutNotes(BSTR text)
{
    SetNotesText(TextOf(text));
    return S_OK;
}

HRESULT PoomItemBase::GetNotesStream(BSTR* out)
{
    if (!out)
        return E_POINTER;
    // The BSTR is only a carrier for bytes: its length is counted in bytes, so zero bytes and odd
    // lengths survive. The caller frees it.
    std::string bytes = Bytes(PIMPR_BODY_BINARY);
    *out = SysAllocStringByteLen(bytes.data(), static_cast<UINT>(bytes.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT PoomItemBase::PutNotesStream(BSTR bytes)
{
    // The length comes from the BSTR itself, not from a terminator. A null BSTR acts as an empty
    // stream and removes the notes.
    SetNotesStream(
        bytes ? std::string_view(reinterpret_cast<const char*>(bytes), SysStringByteLen(bytes))
              : std::string_view());
    return S_OK;
}

// Each item class passes its own interface as typed, and that pointer also answers IUnknown, so an
// object shows one identity.
HRESULT PoomItemBase::QueryItem(IDispatch* typed, REFIID typedIid, REFIID riid, void** out)
{
    if (!out)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == typedIid)
        *out = typed;
    else if (riid == IID_IItem)
        *out = static_cast<IItem*>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Works for both pointers because a COM interface begins with the methods of IUnknown.
    static_cast<IUnknown*>(*out)->AddRef();
    return S_OK;
}

HRESULT PoomItemBase::get_Oid(CEOID* oid)
{
    if (!oid)
        return E_POINTER;
    std::lock_guard<ItemLock> lock(m_lock);
    *oid = m_oid;
    return S_OK;
}

HRESULT PoomItemBase::GetProps(const CEPROPID* tags, ULONG flags, WORD count, CEPROPVAL** buffer,
                               ULONG* size, HANDLE heap)
{
    if (!size || (count && !tags))
        return E_INVALIDARG;
    std::lock_guard<ItemLock> lock(m_lock);
    // A loader asks for a dozen properties of thousands of items: those fit
    // on the stack.
    OutValue few[32];
    std::vector<OutValue> many;
    if (count > std::size(few))
        many.resize(count);
    std::span<OutValue> values(count > std::size(few) ? many.data() : few, count);
    SelectValuesInto(m_props, tags, count, values.data());
    // The object model answers the database record id with the item's oid.
    CEOID oid = m_oid;
    // An unsaved item has oid 0, and the property is then reported as not found.
    for (OutValue& v : values)
        if (v.tag == PIMPR_OID && !v.found && oid) {
            v.found = true;
            // Points at the local oid, which must stay in scope until PackValues is done.
            v.data = reinterpret_cast<const char*>(&oid);
            v.size = 4;
        }
    // Buffer size going in, and the size PackValues reports coming out, written back whatever the
    // result.
    DWORD bytes = *size;
    HRESULT hr = PackValues(values, flags, reinterpret_cast<BYTE**>(buffer), &bytes, heap);
    *size = bytes;
    return hr;
}

HRESULT PoomItemBase::SetProps(ULONG, WORD count, CEPROPVAL* values)
{
    if (count && !values)
        return E_INVALIDARG;
    // Checks and encodes all values before changing any, so one refused value leaves the item as
    // it was.
    std::vector<std::string> encoded(count);
    for (WORD i = 0; i < count; ++i) {
        HRESULT hr = CheckWritableProp(m_kind, values[i].propid);
        if (FAILED(hr))
            return hr;
        // A value marked for deletion carries nothing to encode.
        if (!(values[i].wFlags & CEDB_PROPDELETE) && !EncodeValue(values[i], encoded[i]))
            return E_INVALIDARG;
    }
    std::lock_guard<ItemLock> lock(m_lock);
    // Applied in the caller's order, so a later value for the same tag wins. Notes go through
    // their own setters to keep text and binary form in step; 10 encoded bytes make a text of 5
    // characters.
    for (WORD i = 0; i < count; ++i) {
        CEPROPID tag = values[i].propid;
        if (values[i].wFlags & CEDB_PROPDELETE)
            RemoveProp(tag);
        else if (tag == PIMPR_BODY_TEXT)
            SetNotesText(std::wstring_view(reinterpret_cast<const wchar_t*>(encoded[i].data()),
                                           encoded[i].size() / 2));
        else if (tag == PIMPR_BODY_BINARY)
            SetNotesStream(encoded[i]);
        else
            SetBytesProp(tag, encoded[i]);
    }
    // Called once, after the last value and with the lock still held, so a derived class sees the
    // complete set.
    AfterSetProps();
    return S_OK;
}

HRESULT PoomItemBase::Edit(HWND owner)
{
    return EditItemDialog(*this, owner);
}

HRESULT PoomItemBase::Display(HWND owner)
{
    return DisplayItemDialog(*this, owner);
}

HRESULT PoomItemBase::get_DefaultItemType(long* itemType)
{
    if (!itemType)
        return E_POINTER;
    *itemType = m_kind;
    return S_OK;
}

HRESULT PoomItemBase::OpenProperty(CEPROPID tag, DWORD access, IStream** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    if (TypeFromPropID(tag) != CEVT_STREAM)
        return E_INVALIDARG;
    // Exactly GENERIC_READ is accepted; adding write access is refused because the stream can't
    // write back to the item.
    if (access != GENERIC_READ)
        return E_ACCESSDENIED;
    std::lock_guard<ItemLock> lock(m_lock);
    // The stream gets its own copy of the bytes, so later changes to the item don't show in it.
    auto ref = FindProp(m_props, tag);
    if (!ref)
        return STG_E_FILENOTFOUND;
    *result = MemoryStream::Create(std::string(ref->data, ref->size));
    return *result ? S_OK : E_OUTOFMEMORY;
}

} // namespace tarvel::pimstore
