/*
 * Holds what appointments, tasks and contacts share in memory, with the helpers they load through.
 * ReadProps fetches a property array from the store and passes it to the kind's LoadFromProps, for
 * which LoadCommonProp handles the shared tags. Notes text goes through SetNotesText, where
 * m_loading tells a load from an edit. Binary notes come separately, through the stream that
 * ReadNotesBlob opens. Flag changes on tasks also move a process-wide edit stamp.
 */
#include "pim/PimItem.h"

#include <cstdint>

#include "pim/PimConnection.h"

#include <new>
#include <cwchar>
#include <cwctype>

// The kind is kept in the bits of PIM_OID_KIND_MASK, so the record id must leave them clear for
// KindFromOid to give kKindTask back.
CEOID TaskOidFromRecord(DWORD recordId)
{
    return recordId | PIM_OID_TASK;
}

CEOID ContactOidFromRecord(DWORD recordId)
{
    return recordId | PIM_OID_CONTACT;
}

int KindFromOid(CEOID oid)
{
    switch (oid & PIM_OID_KIND_MASK) {
    case PIM_OID_TASK:
        return kKindTask;
    case PIM_OID_CONTACT:
        return kKindContact;
    case PIM_OID_APPOINTMENT:
        return kKindAppointment;
    default:
        return 0;
    }
}

namespace {

constexpr uint64_t kTicksPerSecond = 10000000;
constexpr int64_t kFileTimeDayOfOleZero = 109205; // 30 December 1899, from 1 January 1601
constexpr int64_t kLastOleDay = 2958465;          // 31 December 9999

// The date of a time from 30 December 1899 to the end of year 9999, as
// FileTimeToSystemTime and SystemTimeToVariantTime give it (milliseconds
// dropped; day, hours, minutes and seconds added in that order), without the
// two calls: a range's load converts thousands of times. False outside it.
bool PlainOleDate(const FILETIME& ft, double* date)
{
    const uint64_t ticks = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    const uint64_t seconds = ticks / kTicksPerSecond;
    // Made signed before the subtraction, so that a day before 30 December 1899 turns negative and
    // is refused instead of wrapping to a huge number.
    const auto day = static_cast<int64_t>(seconds / 86400) - kFileTimeDayOfOleZero;
    if (day < 0 || day > kLastOleDay)
        return false;
    const auto second = static_cast<unsigned>(seconds % 86400);
    // For day 109205 at 12:34:56, day is 0 and second is 45296, so the sum is 0 + 12/24 + 34/1440
    // + 56/86400, about 0.52426.
    double value = static_cast<double>(day);
    value += (second / 3600) / 24.0;
    value += (second / 60 % 60) / 1440.0;
    value += (second % 60) / 86400.0;
    *date = value;
    return true;
}

} // namespace

double FileTimeToOleDate(const FILETIME& ft, SYSTEMTIME* systemTime)
{
    double plain = 0;
    // The short way fills no SYSTEMTIME, so it serves only callers that did not ask for one.
    if (!systemTime && PlainOleDate(ft, &plain))
        return plain;
    // Zeroed first: if FileTimeToSystemTime fails, the date is 0 and the caller receives a zeroed
    // SYSTEMTIME.
    SYSTEMTIME st{};
    double date = 0;
    if (FileTimeToSystemTime(&ft, &st))
        SystemTimeToVariantTime(&st, &date);
    if (systemTime)
        *systemTime = st;
    return date;
}

wchar_t* DuplicateText(const wchar_t* text)
{
    if (!text)
        return nullptr;
    size_t n = wcslen(text) + 1;
    wchar_t* copy = new (std::nothrow) wchar_t[n];
    if (copy)
        wmemcpy(copy, text, n);
    return copy;
}

void ReplaceText(wchar_t*& field, const wchar_t* text)
{
    // Copied before the old text is freed, so text may point into field itself. The field ends up
    // null if text is null or memory runs out.
    wchar_t* copy = DuplicateText(text);
    delete[] field;
    field = copy;
}

PimItem::PimItem() = default;

PimItem::~PimItem()
{
    ClearBase();
}

void PimItem::FreeNotesText()
{
    m_notesText.Reset();
}

// Resets the content but not m_oid, so the item still knows which store record it stands for.
void PimItem::ClearBase()
{
    m_deleted = 0;
    m_hasNotes = 0;
    m_flags = 0;
    m_categories.Clear();
    delete[] m_notesBlob;
    m_notesBlob = nullptr;
    FreeNotesText();
    m_notesChanged = 0;
    m_notesKnown = 0;
    m_notesBlobSize = 0;
    m_notesEdited = false;
}

namespace {
volatile LONG g_taskEdits = 0;
} // namespace

void NoteTaskEdit()
{
    // Interlocked, so that edits made on different threads at once are each counted.
    InterlockedIncrement(&g_taskEdits);
}

LONG TaskEditStamp()
{
    return g_taskEdits;
}

PimItem* PimItem::SetFlags(DWORD bits, bool on)
{
    if (on)
        m_flags |= bits;
    else
        m_flags &= ~bits;
    // The stamp moves even if the bits were already as asked; that costs at most a needless
    // rebuild of the index.
    if (GetKind() == kKindTask)
        NoteTaskEdit();
    return this;
}

void PimItem::SetNotesText(const wchar_t* text)
{
    // An editor leaves line breaks and blanks behind in notes that were cleared;
    // such a remnant is no notes, but any other character makes a real note.
    if (text && !text[wcsspn(text, L" \t\r\n")])
        text = nullptr;
    ReplaceText(m_notesText, text);
    m_notesChanged = 1;
    m_notesKnown = 1;
    // Taken from the stored copy and not from the argument, so blank notes such as " \r\n", turned
    // into null above, count as none.
    m_hasNotes = m_notesText ? 1 : 0;
    if (!m_loading)
        m_notesEdited = true;
}

bool PimItem::LoadCommonProp(const CEPROPVAL& value)
{
    switch (value.propid) {
    case PIMPR_CATEGORIES:
        if (value.val.lpwstr && value.val.lpwstr[0])
            m_categories.Parse(value.val.lpwstr);
        return true;
    case PIMPR_BODY_TEXT:
        // Keeps SetNotesText from setting m_notesEdited; otherwise merely loading an item would
        // make its next save write the notes back.
        m_loading = true;
        SetNotesText(value.val.lpwstr);
        m_loading = false;
        return true;
    default:
        return false;
    }
}

// Returns true only if properties were read, though m_oid is set in either case. With
// useCallerBuffer the values land in the given buffer and sizeOut gets their size; otherwise
// GetProps allocates a block on the process heap and sizeOut stays 0.
bool PimItem::ReadProps(CEOID oid, IItem* item, const CEPROPID* tags, int count,
                        bool useCallerBuffer, void* buffer, ULONG bufferSize, bool probeNotes,
                        ULONG* sizeOut)
{
    m_oid = oid;
    if (sizeOut)
        *sizeOut = 0;
    bool loaded = false;
    if (item) {
        if (useCallerBuffer) {
            CEPROPVAL* values = static_cast<CEPROPVAL*>(buffer);
            ULONG size = bufferSize;
            if (SUCCEEDED(
                    item->GetProps(tags, 0, static_cast<WORD>(count), &values, &size, nullptr)) &&
                values && size) {
                LoadFromProps(values, count);
                if (sizeOut)
                    *sizeOut = size;
                loaded = true;
            }
        } else {
            CEPROPVAL* values = nullptr;
            ULONG size = 0;
            HANDLE heap = GetProcessHeap();
            if (SUCCEEDED(item->GetProps(tags, CEDB_ALLOWREALLOC, static_cast<WORD>(count), &values,
                                         &size, heap)) &&
                values && size) {
                LoadFromProps(values, count);
                loaded = true;
            }
            // The block goes away here, so LoadFromProps must copy whatever it wants to keep from
            // the values.
            if (values)
                HeapFree(heap, 0, values);
        }
    }
    // Done after the load, so the probe's answer replaces what LoadFromProps may have set.
    if (probeNotes) {
        m_hasNotes = HasNotesText(item);
        m_notesKnown = 1;
    }
    return loaded;
}

HRESULT PimItem::ReadNotesBlob(IItem* item)
{
    if (!item)
        return E_HANDLE;
    ComPtr<IStream> stream;
    HRESULT hr = item->OpenProperty(PIMPR_BODY_BINARY, GENERIC_READ, stream.Out());
    if (FAILED(hr))
        return hr;
    if (!stream)
        return E_FAIL;
    // Seeking to the end yields the length; the stream must then go back to the start, or Read
    // would find nothing.
    LARGE_INTEGER zero{};
    ULARGE_INTEGER end{};
    if (FAILED(stream->Seek(zero, STREAM_SEEK_END, &end)))
        return E_FAIL;
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    if (end.QuadPart == 0)
        return S_OK;
    // Checked while the length is still 64 bits wide, since the cast to ULONG below would cut off
    // a larger one.
    if (end.QuadPart > 0x7FFFFFFF)
        return E_OUTOFMEMORY;
    ULONG size = static_cast<ULONG>(end.QuadPart);
    delete[] m_notesBlob;
    // Zero until the read succeeds, so a failed allocation or read never leaves a size that
    // promises bytes.
    m_notesBlobSize = 0;
    m_notesBlob = new (std::nothrow) BYTE[size]();
    if (!m_notesBlob)
        return E_OUTOFMEMORY;
    ULONG read = 0;
    hr = stream->Read(m_notesBlob, size, &read);
    if (FAILED(hr))
        return hr;
    // The bytes actually read, which may be fewer than the buffer holds.
    m_notesBlobSize = read;
    return S_OK;
}

// Prefix mode ignores case by itself and needs no scratch. The other mode upper-cases a copy of
// the field, so search must already be in upper case: "Milk" is found by "IL" but not by "il".
bool PimItem::MatchField(const wchar_t* field, const wchar_t* search, int mode, wchar_t* scratch,
                         int scratchChars)
{
    if (!field || !search)
        return false;
    size_t searchLength = wcslen(search);
    if (wcslen(field) < searchLength)
        return false;
    if (mode == kMatchPrefix)
        return _wcsnicmp(field, search, searchLength) == 0;
    if (!scratch || scratchChars <= 0)
        return false;
    // A field longer than the scratch is cut to scratchChars - 1 characters, and only that part is
    // searched.
    wcsncpy_s(scratch, scratchChars, field, _TRUNCATE);
    _wcsupr(scratch);
    return wcsstr(scratch, search) != nullptr;
}
