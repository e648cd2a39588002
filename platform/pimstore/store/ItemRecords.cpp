/*
 * Converts the structured parts of an item record to bytes and back, maps item kinds to databases
 * and id bits, and decides which properties a caller may write. The encoders append to an Out and
 * the decoders take from an In, which have matching methods; fields carry no tags, so both sides
 * must handle them in the same order. Notes streams have a layout of their own and use neither
 * class.
 */
#include "platform/pimstore/store/ItemRecords.h"

#include "platform/pimstore/store/OleDate.h"
#include "platform/pimstore/store/Props.h"
#include "platform/pimstore/store/VolumeData.h"

#include "pimstore.h"

#include <cstring>

namespace tarvel::pimstore {

namespace {

constexpr char kNotesMagic[4] = {'T', 'N', 'T', '1'};

// Numbers go in as the machine holds them, without padding. Blobs and texts are preceded by their
// length in bytes, so with a two-byte wchar_t a text of three characters is written as 6 and then
// six bytes.
class Out {
public:
    void U32(uint32_t v) { m_bytes.append(reinterpret_cast<const char*>(&v), 4); }
    void F64(double v) { m_bytes.append(reinterpret_cast<const char*>(&v), 8); }
    void Bytes(std::string_view b)
    {
        U32(static_cast<uint32_t>(b.size()));
        m_bytes.append(b);
    }
    void Text(const std::wstring& t)
    {
        Bytes(
            std::string_view(reinterpret_cast<const char*>(t.data()), t.size() * sizeof(wchar_t)));
    }
    // Moves the buffer out, so it has to be the last call on the object.
    std::string Take() { return std::move(m_bytes); }

private:
    std::string m_bytes;
};

// Reads from the front of a view it does not own, so the bytes must outlive it. A read returns
// false when too little is left; the value it was to fill is then not to be used.
class In {
public:
    explicit In(std::string_view b) : m_b(b) {}
    bool U32(uint32_t& v) { return Raw(&v, 4); }
    bool F64(double& v) { return Raw(&v, 8); }
    bool Bytes(std::string& out)
    {
        uint32_t n;
        // The length comes from the data itself, so it is checked against what is left before
        // anything is copied.
        if (!U32(n) || m_b.size() < n)
            return false;
        out.assign(m_b.data(), n);
        m_b.remove_prefix(n);
        return true;
    }
    bool Text(std::wstring& out)
    {
        std::string b;
        // An odd byte count cannot be whole two-byte characters. The halving below counts on
        // wchar_t being two bytes.
        if (!Bytes(b) || (b.size() & 1))
            return false;
        out.assign(b.size() / 2, L'\0');
        std::memcpy(out.data(), b.data(), b.size());
        return true;
    }

private:
    bool Raw(void* p, size_t n)
    {
        if (m_b.size() < n)
            return false;
        std::memcpy(p, m_b.data(), n);
        m_b.remove_prefix(n);
        return true;
    }
    std::string_view m_b;
};

// Properties the object model knows, by kind (0: every kind).
struct KnownProp {
    CEPROPID tag;
    int kind;
};

const KnownProp kKnown[] = {
    {PIMPR_CATEGORIES, 0},
    {PIMPR_BODY_TEXT, 0},
    {PIMPR_BODY_BINARY, 0},
    {PIMPR_SUBJECT, 0},
    {PIMPR_SENSITIVITY, 0},
    {PIMPR_REMINDER_SET, 0},
    {PIMPR_REMINDER_SOUND_FILE, 0},
    {PIMPR_REMINDER_OPTIONS, 0},
    {PIMPR_LOCATION, olAppointmentItem},
    {PIMPR_ALL_DAY_EVENT, olAppointmentItem},
    {PIMPR_BUSY_STATUS, olAppointmentItem},
    {PIMPR_REMINDER_MINUTES_BEFORE_START, olAppointmentItem},
    {PIMPR_MEETING_STATUS, olAppointmentItem},
    {PIMPR_MEETING_ORGANIZER_NAME, olAppointmentItem},
    {PIMPR_DURATION, olAppointmentItem},
    {PIMPR_START, olAppointmentItem},
    {PIMPR_END, olAppointmentItem},
    {PIMPR_IMPORTANCE, olTaskItem},
    {PIMPR_TEAM_TASK, olTaskItem},
    {PIMPR_START_DATE, olTaskItem},
    {PIMPR_DUE_DATE, olTaskItem},
    {PIMPR_DATE_COMPLETED, olTaskItem},
    {PIMPR_COMPLETE, olTaskItem},
    {PIMPR_REMINDER_TIME, olTaskItem},
    {0x1067000B, olTaskItem},
    {PIMPR_BIRTHDAY, olContactItem},
    {PIMPR_ANNIVERSARY, olContactItem},
    {PIMPR_SMARTPROP, olContactItem},
    {PIMPR_PICTURE, olContactItem},
    {PIMPR_CONTACT_TYPE, olContactItem},
    {0x101C000B, olContactItem},
};

// Ids that must hold CEVT_LPWSTR on a contact. CheckWritableProp asks this only after kKnown has
// given no answer for the id. The ranges include both ends.
bool IsContactTextId(WORD id)
{
    return id == 0x0003 || (id >= 0x0080 && id <= 0x00AB) || (id >= 0x00C1 && id <= 0x00C5) ||
           (id >= 0x00D1 && id <= 0x00D5) || (id >= 0x00E1 && id <= 0x00E5) || id == 0x0101 ||
           id == 0x10A2 || id == 0x10A3 || id == 0x10A4 || id == 0x10C0 || id == 0x10D0 ||
           id == 0x10E0;
}

} // namespace

// Data that ends early yields the exceptions read whole up to there, and data too short for the
// count yields an empty list. The count only bounds the loop and reserves nothing, so a count that
// is too large ends at the first failed read.
std::vector<OccurrenceException> DecodeExceptions(std::string_view bytes)
{
    std::vector<OccurrenceException> out;
    In in(bytes);
    uint32_t count = 0;
    if (!in.U32(count))
        return out;
    for (uint32_t i = 0; i < count; ++i) {
        OccurrenceException e;
        uint32_t deleted = 0;
        if (!in.F64(e.originalStart) || !in.U32(deleted) || !in.Bytes(e.overrides))
            break;
        e.deleted = deleted != 0;
        out.push_back(std::move(e));
    }
    return out;
}

// One exception with 5 bytes of overrides takes 25 bytes: 4 for the count, 8 for the start, 4 for
// the deleted flag, 4 for the length and the 5 themselves.
std::string EncodeExceptions(const std::vector<OccurrenceException>& exceptions)
{
    Out out;
    out.U32(static_cast<uint32_t>(exceptions.size()));
    for (const auto& e : exceptions) {
        out.F64(e.originalStart);
        out.U32(e.deleted ? 1 : 0);
        out.Bytes(e.overrides);
    }
    return out.Take();
}

// Stops at the first recipient that is cut short or has an odd text length, and returns those
// before it.
std::vector<Recipient> DecodeRecipients(std::string_view bytes)
{
    std::vector<Recipient> out;
    In in(bytes);
    uint32_t count = 0;
    if (!in.U32(count))
        return out;
    for (uint32_t i = 0; i < count; ++i) {
        Recipient r;
        if (!in.Text(r.name) || !in.Text(r.address))
            break;
        out.push_back(std::move(r));
    }
    return out;
}

// One recipient named "Al" with an empty address takes 16 bytes with a two-byte wchar_t: count 4,
// length 4, name 4, length 4.
std::string EncodeRecipients(const std::vector<Recipient>& recipients)
{
    Out out;
    out.U32(static_cast<uint32_t>(recipients.size()));
    for (const auto& r : recipients) {
        out.Text(r.name);
        out.Text(r.address);
    }
    return out.Take();
}

// The count in the header is in characters, unlike the byte lengths that Out writes. "Hi" becomes
// 12 bytes with a two-byte wchar_t: 4 of magic, 4 holding the count 2, and 4 of text.
std::string NotesStreamOfText(std::wstring_view text)
{
    std::string out(kNotesMagic, 4);
    uint32_t chars = static_cast<uint32_t>(text.size());
    out.append(reinterpret_cast<const char*>(&chars), 4);
    out.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    return out;
}

// An empty optional means the stream is not a text note, which differs from a text note without
// characters: that one is 8 bytes long and gives an empty string.
std::optional<std::wstring> TextOfNotesStream(std::string_view stream)
{
    if (stream.size() < 8 || std::memcmp(stream.data(), kNotesMagic, 4) != 0)
        return std::nullopt;
    uint32_t chars;
    std::memcpy(&chars, stream.data() + 4, 4);
    // The size must match exactly, so a stream with bytes after the text is refused just like one
    // cut short.
    if (stream.size() != 8 + size_t(chars) * sizeof(wchar_t))
        return std::nullopt;
    std::wstring text(chars, L'\0');
    std::memcpy(text.data(), stream.data() + 8, chars * sizeof(wchar_t));
    return text;
}

// An unknown kind gives -1, not 0 as in the two functions below, so the result needs a check
// before it is used as an index.
int DatabaseOfKind(int kind)
{
    switch (kind) {
    case olAppointmentItem:
        return kAppointmentsDb;
    case olContactItem:
        return kContactsDb;
    case olTaskItem:
        return kTasksDb;
    default:
        return -1;
    }
}

int KindOfOid(CEOID oid)
{
    switch (oid & PIM_OID_KIND_MASK) {
    case PIM_OID_APPOINTMENT:
        return olAppointmentItem;
    case PIM_OID_CONTACT:
        return olContactItem;
    case PIM_OID_TASK:
        return olTaskItem;
    default:
        return 0;
    }
}

// The inverse of KindOfOid for the three kinds. An unknown kind gives 0, which adds no bits when
// joined to a record id.
CEOID KindBits(int kind)
{
    switch (kind) {
    case olAppointmentItem:
        return PIM_OID_APPOINTMENT;
    case olContactItem:
        return PIM_OID_CONTACT;
    case olTaskItem:
        return PIM_OID_TASK;
    default:
        return 0;
    }
}

// fallback comes back only when the record has no such property, so the caller decides what a
// missing date means.
double GetDate(std::string_view record, CEPROPID tag, double fallback)
{
    auto ft = FindFileTime(record, tag);
    return ft ? FileTimeToDate(*ft) : fallback;
}

void SetDate(std::string& record, CEPROPID tag, double date)
{
    SetFileTime(record, tag, DateToFileTime(date));
}

HRESULT CheckWritableProp(int kind, CEPROPID tag)
{
    WORD type = TypeFromPropID(tag);
    WORD id = IdFromPropID(tag);
    if (!IsSupportedType(type))
        return E_INVALIDARG;
    // PIMPR_IS_RECURRING is barred by id, so giving it another type does not get round this. The
    // limit 0x7F00 covers the store's own blobs: kRecurrenceProp, 0x7F010041, has id 0x7F01.
    if (tag == PIMPR_OID || tag == PIMPR_IS_RECURRING || id == IdFromPropID(PIMPR_IS_RECURRING) ||
        id >= 0x7F00)
        return E_INVALIDARG;
    // Rows are matched by id alone so that a known property with the wrong type is found and
    // refused. Rows of other kinds are passed over: the appointment row for PIMPR_LOCATION puts no
    // limit on a task.
    for (const KnownProp& k : kKnown) {
        if (IdFromPropID(k.tag) != id)
            continue;
        if (k.kind != 0 && k.kind != kind)
            continue;
        return k.tag == tag ? S_OK : E_INVALIDARG;
    }
    if (kind == olContactItem && IsContactTextId(id))
        return type == CEVT_LPWSTR ? S_OK : E_INVALIDARG;
    // An id without a rule for this kind may be written with any type that IsSupportedType
    // accepts.
    return S_OK;
}

} // namespace tarvel::pimstore
