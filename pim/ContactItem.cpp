/*
 * Fills a contact from a raw database record or from an object-model item, and answers, formats,
 * matches and saves parts of it. SlotOf maps a property tag to a text slot both when LoadFromProps
 * stores a value and when GetPropField reads one, so the two sides agree on where a text lives.
 * Loads through the object model meet in LoadFromItem, which resets an item already in use before
 * it reads, while LoadFromDbRecord hands its values straight to LoadFromProps. Dates, the default
 * communication tag and the flags have fields of their own, and texts composed on request go
 * through per-thread buffers.
 */
#include "pim/ContactItem.h"

#include <devicecompat.h>

#include <imaging.h>

#include <cmath>
#include <cwchar>
#include <memory>

#include "core/LanguageModule.h"
#include "core/ScreenScaling.h"
#include "pim/PimCom.h"
#include "pim/PimConnection.h"
#include "core/DateTime.h"

namespace {

// In a property tag the high word is the id and the low word the type of the value, so 0x0080001F
// is text property 0x0080. Comparing whole tags therefore compares the type as well.
constexpr CEPROPID kBirthday = 0x00F00040;
constexpr CEPROPID kAnniversary = 0x00F10040;
constexpr CEPROPID kDefaultComm = 0x00F80013;
constexpr CEPROPID kSimMarker = 0x01020013;
constexpr CEPROPID kFlag101C = 0x101C000B;
constexpr CEPROPID kRecordId = 0x10000066;
constexpr CEPROPID kFileAs = 0x0080001F;
constexpr CEPROPID kDisplayName2 = 0x10A4001F;
constexpr CEPROPID kPictureStream = 0x00FF0064;
constexpr CEPROPID kJoinedCategories = 0x101D001F;
constexpr CEPROPID kNotes = 0x101F001F;

CEPROPID Tag(DWORD id)
{
    return (id << 16) | CEVT_LPWSTR;
}

// Which text slot each text tag fills: pairs of tags share one slot.
int SlotOf(CEPROPID tag)
{
    // The answer -1 tells LoadFromProps and GetPropField to go on to the properties that are kept
    // outside the slots. Tag 0, which stands for no default communication, also ends here.
    if (TypeFromPropID(tag) != CEVT_LPWSTR)
        return -1;
    const DWORD id = IdFromPropID(tag);
    switch (id) {
    // Where a record carries both tags of a pair, the one that comes later in the values wins the
    // slot.
    case 0x0080: case 0x0101: return 0;
    case 0x0089: case 0x008A: return 1;
    case 0x0082: case 0x0087: return 2;
    case 0x0084: case 0x0088: return 3;
    case 0x0003: return 4;
    case 0x0081: return 5;
    case 0x0083: return 6;
    case 0x0085: return 7;
    case 0x0086: return 8;
    case 0x10A2: return 9;
    case 0x10A3: return 10;
    case 0x10A4: return 11;
    case 0x10C0: return 12;
    case 0x10D0: return 13;
    case 0x10E0: return 14;
    default: break;
    }
    // The runs of ids follow each other without gaps: 0x0096 becomes 15 + 11 = 26, and the last
    // run ends at 55 + 4 = 59. LoadFromProps indexes an array of PackedTexts::kSlots with the
    // result, so that constant has to be at least 60.
    if (id >= 0x008B && id <= 0x00A1)
        return 15 + static_cast<int>(id - 0x008B);  // 15..37
    if (id >= 0x00A5 && id <= 0x00AB)
        return 38 + static_cast<int>(id - 0x00A5);  // 38..44
    if (id >= 0x00C1 && id <= 0x00C5)
        return 45 + static_cast<int>(id - 0x00C1);  // 45..49
    if (id >= 0x00D1 && id <= 0x00D5)
        return 50 + static_cast<int>(id - 0x00D1);
    if (id >= 0x00E1 && id <= 0x00E5)
        return 55 + static_cast<int>(id - 0x00E1);  // ..59
    return -1;
}

struct CommRow {
    CEPROPID tag;
    UINT stringId;
    const wchar_t* shortLabel;
};

// The order of the rows is behaviour: GetFirstCommValue takes the first row that has a text and
// StepDefaultCommTag walks them in turn. Both look at the first kStepRows rows only, so a row
// moved across that limit joins or leaves the choice. The short label serves when the string
// resource is missing or empty.
constexpr CommRow kCommTable[ContactItem::kCommRows] = {
    {0x0096001F, 14000, L"m"},   {0x0097001F, 14001, L"w"},   {0x0098001F, 14002, L"w2"},
    {0x0099001F, 14003, L"h"},   {0x009A001F, 14004, L"h2"},  {0x00A0001F, 14005, L"co"},
    {0x009D001F, 14006, L"pgr"}, {0x009E001F, 14007, L"car"}, {0x009F001F, 14008, L"rdo"},
    {0x00A1001F, 14009, L"ast"}, {0x10A2001F, 14010, L"txt"}, {0x0090001F, 14011, L"e"},
    {0x0091001F, 14012, L"e2"},  {0x0092001F, 14013, L"e3"},  {0x0093001F, 14014, L"im"},
    {0x0094001F, 14015, L"im2"}, {0x0095001F, 14016, L"im3"}, {0x00A7001F, 14017, L"web"},
    {0x10A3001F, 14018, L"mms"}, {0x009B001F, 14019, L"fax"}, {0x009C001F, 14020, L"hfx"},
};

constexpr CEPROPID kPhoneTags[] = {0x0096001F, 0x0097001F, 0x0098001F, 0x0099001F,
                                   0x009A001F, 0x00A0001F, 0x009D001F, 0x009E001F,
                                   0x009F001F, 0x00A1001F, 0x009B001F, 0x009C001F};

std::unique_ptr<CEPROPID[]> BuildTypedTags(int* count)
{
    // The add helper does not check the capacity of 80. This list uses 69 entries, so a longer one
    // may need a larger array.
    auto tags = std::make_unique<CEPROPID[]>(80);
    int n = 0;
    auto add = [&](CEPROPID t) { tags[n++] = t; };
    auto range = [&](DWORD first, DWORD last) {
        for (DWORD id = first; id <= last; ++id)
            add(Tag(id));
    };
    add(0x0086001F); add(0x10A4001F); add(0x101F001F);
    range(0x0080, 0x0085);
    add(0x008A001F); add(0x008B001F); add(0x008C001F); add(0x00A9001F); add(0x00AA001F);
    add(0x00AB001F); add(0x00A7001F); add(0x10A2001F); add(0x10A3001F); add(0x0003001F);
    range(0x008D, 0x00A1);
    add(0x00A5001F); add(0x00A6001F); add(0x00A8001F);
    add(0x10C0001F); range(0x00C1, 0x00C5);
    add(0x10D0001F); range(0x00D1, 0x00D5);
    add(0x10E0001F); range(0x00E1, 0x00E5);
    add(kBirthday); add(kAnniversary); add(kDefaultComm); add(0x0101001F); add(0x0087001F);
    add(0x0088001F); add(0x0089001F); add(kFlag101C);
    *count = n;
    return tags;
}

std::unique_ptr<CEPROPID[]> BuildSearchTags(int* count)
{
    // Compared with the typed list, this one leaves out the two dates, the default communication
    // tag, 0x00A8 and 0x101C, and adds the joined categories, 65 tags in all. LoadAndMatchText
    // tries the fields in this order and stops at the first match.
    auto tags = std::make_unique<CEPROPID[]>(80);
    int n = 0;
    auto add = [&](CEPROPID t) { tags[n++] = t; };
    auto range = [&](DWORD first, DWORD last) {
        for (DWORD id = first; id <= last; ++id)
            add(Tag(id));
    };
    add(0x0086001F); add(0x10A4001F); add(0x101F001F);
    range(0x0080, 0x0085);
    add(0x008A001F); add(0x008B001F); add(0x008C001F); add(0x00A9001F); add(0x00AA001F);
    add(0x00AB001F); add(0x00A5001F); add(0x00A6001F); add(0x00A7001F); add(0x10A2001F);
    add(0x10A3001F); add(0x0003001F);
    range(0x008D, 0x00A1);
    add(0x10C0001F); range(0x00C1, 0x00C5);
    add(0x10D0001F); range(0x00D1, 0x00D5);
    add(0x10E0001F); range(0x00E1, 0x00E5);
    add(0x0101001F); add(0x0087001F); add(0x0088001F); add(0x0089001F); add(kJoinedCategories);
    *count = n;
    return tags;
}

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// True when the event falls on the date; years from the event to the date.
bool EventOn(const SYSTEMTIME& event, double eventDay, const SYSTEMTIME& date, int* years)
{
    if (eventDay == kNoDate)
        return false;
    int month = event.wMonth, day = event.wDay;
    // An event of 29 February 2000 falls on 28 February in 2023 and on the 29th in 2024, so it is
    // met exactly once in every year.
    if (month == 2 && day == 29 && !IsLeapYear(date.wYear))
        day = 28;
    if (month != date.wMonth || day != date.wDay)
        return false;
    if (years) {
        // A date before the event's own year still counts as a hit, with 0 years; FormatYears then
        // prints the year of the event. Without a hit the caller's value stays as it was.
        const int y = date.wYear - event.wYear;
        *years = y < 0 ? 0 : y;
    }
    return true;
}

// A format that reads exactly one integer argument.
bool IsOneNumberFormat(const wchar_t* format)
{
    // The format goes to swprintf with a single int, so any other conversion would read an
    // argument that is not there. L"%d years" passes, while L"%d of %d" counts two and L"%s" or
    // L"%ld" is refused at once. A lone % at the end also returns here, before the loop could step
    // past the terminator.
    if (!format)
        return false;
    int numbers = 0;
    for (const wchar_t* p = format; *p; ++p) {
        if (*p != L'%')
            continue;
        ++p;
        if (*p == L'%')
            continue;
        while (*p && wcschr(L"-+ #0123456789", *p))
            ++p;
        if (*p == L'd' || *p == L'u' || *p == L'i')
            ++numbers;
        else
            return false;
    }
    return numbers == 1;
}

void FormatYears(wchar_t* out, int size, const wchar_t* format, int years, int eventYear)
{
    // Below one year there is nothing to count, so an event of 2020 seen in 2020 reads "2020"
    // whatever the format.
    if (years >= 1 && IsOneNumberFormat(format))
        swprintf(out, size, format, years);
    else
        swprintf(out, size, L"%u", static_cast<unsigned>(eventYear));
}

// GetPropField returns pointers to these. Each text lasts until the next request of its kind on
// the same thread, and threads do not overwrite one another's.
thread_local wchar_t t_dateText[32];
thread_local wchar_t t_commText[1024];
thread_local wchar_t t_categoriesText[1024];

}  // namespace

const CEPROPID* ContactTypedTags(int* count)
{
    // The count is a constant 0 before the tags are built, and the builder then fills it in. The
    // list is built once, on the first call, and remains the property of this function.
    static int n = 0;
    static const std::unique_ptr<CEPROPID[]> tags = BuildTypedTags(&n);
    if (count)
        *count = n;
    return tags.get();
}

const CEPROPID* ContactSearchTags(int* count)
{
    static int n = 0;
    static const std::unique_ptr<CEPROPID[]> tags = BuildSearchTags(&n);
    if (count)
        *count = n;
    return tags.get();
}

HBITMAP DecodePictureFitted(IStream* stream, int width, int height, SIZE* size)
{
    if (!stream || width <= 0 || height <= 0)
        return nullptr;
    // LoadPicture and LoadPictureOnLoad have moved the stream to its end to learn its length, so
    // decoding must start with a rewind.
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    ComPtr<IImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IImagingFactory, reinterpret_cast<void**>(factory.Out()))) ||
        !factory)
        return nullptr;
    ComPtr<IImage> image;
    if (FAILED(factory->CreateImageFromStream(stream, image.Out())) || !image)
        return nullptr;
    ImageInfo info{};
    if (FAILED(image->GetImageInfo(&info)) || !info.Width || !info.Height)
        return nullptr;
    // Fitted into the box with the aspect kept.
    int w = width;
    // The width is tried first: 400 x 300 in a box of 100 x 50 gives 100 x 75, which is too high,
    // so the height becomes 50 and the width 400 * 50 / 300 = 66. The products are taken in 64
    // bits because large pictures could overflow an int.
    int h = static_cast<int>(static_cast<long long>(info.Height) * width / info.Width);
    if (h > height) {
        h = height;
        w = static_cast<int>(static_cast<long long>(info.Width) * height / info.Height);
    }
    // A very flat or narrow picture can round down to 0, and no bitmap can be created with an
    // empty side.
    if (w < 1)
        w = 1;
    if (h < 1)
        h = 1;
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    // A negative height asks for a bitmap whose rows run from the top down.
    bmi.bmiHeader.biHeight = -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    OwnedMemoryDC dc(nullptr);
    OwnedBitmap bitmap(CreateDIBSection(dc.Get(), &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap)
        return nullptr;
    {
        // The block puts the bitmap out of the device context before it is released to the caller,
        // since a bitmap can be selected into only one context at a time.
        ScopedSelectObject drawn(dc.Get(), bitmap.Get());
        RECT target{0, 0, w, h};
        if (FAILED(image->Draw(dc.Get(), &target, nullptr)))
            return nullptr;
    }
    if (size)
        *size = SIZE{w, h};
    return bitmap.Release();
}

void ContactItem::EventDate::Clear()
{
    // Only this field tells that there is no date, because month and day hold valid numbers. The
    // year 4501 lies outside the span that GetPropField prints.
    day = static_cast<std::int32_t>(kNoDate);
    year = 4501;
    month = 1;
    dayOfMonth = 1;
}

void ContactItem::EventDate::Set(const FILETIME& time)
{
    SYSTEMTIME date{};
    day = static_cast<std::int32_t>(std::floor(FileTimeToOleDate(time, &date)));
    year = date.wYear;
    month = static_cast<BYTE>(date.wMonth);
    dayOfMonth = static_cast<BYTE>(date.wDay);
}

SYSTEMTIME ContactItem::EventDate::Date() const
{
    SYSTEMTIME date{};
    date.wYear = year;
    date.wMonth = month;
    date.wDay = dayOfMonth;
    // The weekday by Sakamoto's rule, for the formatters that read it.
    if (month >= 1 && month <= 12) {
        // January and February count with the year before. For 29 February 2000, y is 1999 and the
        // sum 1999 + 499 - 19 + 4 + 3 + 29 = 2515 leaves 2, a Tuesday, with Sunday as 0. The month
        // is checked first because it indexes the table.
        static const int kMonthOffset[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
        const int y = year - (month < 3 ? 1 : 0);
        date.wDayOfWeek = static_cast<WORD>(
            (y + y / 4 - y / 100 + y / 400 + kMonthOffset[month - 1] + dayOfMonth) % 7);
    }
    return date;
}

ContactItem::ContactItem() = default;

ContactItem::~ContactItem()
{
    Reset(true);
}

void ContactItem::Reset(bool freeTexts)
{
    m_recordId = 0;
    // The flag governs the base class's part alone; the packed texts, the picture and the dates go
    // in either case.
    if (freeTexts)
        ClearBase();
    m_texts.Clear();
    m_picture.Reset();
    m_birthday.Clear();
    m_anniversary.Clear();
    m_defaultCommTag = 0;
    m_flag101C = FALSE;
}

const wchar_t* ContactItem::TextOf(CEPROPID tag) const
{
    return m_texts.Get(SlotOf(tag));
}

void ContactItem::LoadFromProps(const CEPROPVAL* values, int count)
{
    if (!values || count < 1)
        return;
    // The record's texts are gathered and packed once, at the end.
    const wchar_t* texts[PackedTexts::kSlots] = {};
    bool textsRead = false;
    for (int i = 0; i < count; ++i) {
        const CEPROPVAL& v = values[i];
        // A property that was not found carries no usable value, so what the item already holds
        // for it stays.
        if (v.wFlags & CEDB_PROPNOTFOUND)
            continue;
        if (const int slot = SlotOf(v.propid); slot >= 0) {
            // The first text of the batch starts from the slots held so far, so a batch with a few
            // texts keeps the others. These are borrowed pointers, some of them into m_texts
            // itself: they have to stay valid until Assign, and Assign must cope with being given
            // its own texts.
            if (!textsRead) {
                for (int k = 0; k < PackedTexts::kSlots; ++k)
                    texts[k] = m_texts.Get(k);
                textsRead = true;
            }
            texts[slot] = v.val.lpwstr;
            continue;
        }
        switch (v.propid) {
        case kBirthday:
            m_birthday.Set(v.val.filetime);
            break;
        case kAnniversary:
            m_anniversary.Set(v.val.filetime);
            break;
        case kDefaultComm:
            m_defaultCommTag = v.val.ulVal;
            break;
        case kSimMarker:
            // Other values do not take the flag away again; a batch can only set it.
            if (v.val.ulVal == 1)
                SetFlags(kItemSimContact, true);
            break;
        case kFlag101C:
            m_flag101C = v.val.boolVal;
            break;
        case kRecordId:
            m_recordId = v.val.ulVal;
            break;
        default:
            LoadCommonProp(v);
            break;
        }
    }
    if (textsRead)
        m_texts.Assign(texts);
}

bool ContactItem::LoadFromDbRecord(const CEPROPVAL* values, int count)
{
    if (!values || count <= 0)
        return false;
    // An item that has an object id was used before. Without the reset, properties absent from the
    // new record would keep the values of the old one.
    if (m_oid)
        Reset(true);
    LoadFromProps(values, count);
    // The id is derived from the record id that LoadFromProps has just read, so the values must
    // include kRecordId.
    m_oid = ContactOidFromRecord(m_recordId);
    return false;
}

namespace {

ComPtr<IContact> OpenContact(PimConnection* connection, CEOID oid)
{
    ComPtr<IContact> contact;
    // Every failure, from a missing id to a failed logon, comes back as an empty pointer, so
    // callers have one thing to test.
    if (!connection || !oid || !connection->EnsureLoggedOn())
        return contact;
    ComPtr<IDispatch> item;
    if (FAILED(connection->GetItemFromOid(oid, item.Out())) || !item)
        return contact;
    return item.As<IContact>(IID_IContact);
}

}  // namespace

bool ContactItem::LoadByOid(PimConnection* connection, const CEPROPID* tags, int count, CEOID oid)
{
    // The item's own id goes before the argument, which counts only for an item that has none yet.
    auto contact = OpenContact(connection, m_oid ? m_oid : oid);
    if (!contact)
        return false;
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[kContactBufferSize]());
    if (!buffer)
        return false;
    // The buffer is freed on return, so nothing the item keeps may point into it.
    return LoadFromItem(contact.Get(), tags, count, true, buffer.get(), kContactBufferSize, true,
                        0, nullptr);
}

bool ContactItem::LoadFromItem(IDispatch* item, const CEPROPID* tags, int count,
                               bool useCallerBuffer, void* buffer, ULONG bufferSize,
                               bool probeNotes, DWORD loadFlags, ULONG* sizeOut)
{
    CEOID oid = 0;
    ComPtr<IItem> props;
    if (!OpenStoreItem<IContact>(item, IID_IContact, &oid, props))
        return false;
    // The reset waits until the store item is open, so a failed open leaves the old contents in
    // place. It must come before the notes and the picture are read, as it would throw the new
    // picture away.
    if (m_oid)
        Reset(true);
    if (loadFlags & kLoadNotesBlob)
        ReadNotesBlob(props.Get());
    if (loadFlags & kLoadPicture)
        LoadPictureOnLoad(props.Get());
    return ReadProps(oid, props.Get(), tags, count, useCallerBuffer, buffer, bufferSize,
                     probeNotes, sizeOut);
}

void ContactItem::LoadPictureOnLoad(IItem* item)
{
    ComPtr<IStream> stream;
    if (FAILED(item->OpenProperty(kPictureStream, GENERIC_READ, stream.Out())) || !stream)
        return;
    LARGE_INTEGER zero{};
    ULARGE_INTEGER end{};
    // The end position is the length of the stream; an empty one counts as no picture.
    if (FAILED(stream->Seek(zero, STREAM_SEEK_END, &end)) || end.QuadPart == 0)
        return;
    m_picture.Reset();
    const int dpiX = ScreenDpiX();
    const int dpiY = ScreenDpiY();
    const int width = MulDivRound((32 * dpiX + 48) / 96, dpiX, 96);
    const int height = MulDivRound((32 * dpiY + 48) / 96, dpiY, 96);
    m_picture.Reset(DecodePictureFitted(stream.Get(), width, height, nullptr));
}

bool ContactItem::Open(PimConnection* connection, HWND owner, CEOID oid, DWORD loadFlags,
                       const SYSTEMTIME*)
{
    // A null id reopens the contact the item already stands for.
    if (oid)
        m_oid = oid;
    if (!m_oid)
        return false;
    // Without a connection from the caller one is made for this call and closed with it.
    std::unique_ptr<PimConnection> own;
    if (!connection) {
        own = std::make_unique<PimConnection>();
        connection = own.get();
    }
    auto contact = OpenContact(connection, m_oid);
    if (!contact)
        return false;
    // The contact is already open here, so a failure to open it does not empty the item.
    Reset(true);
    return LoadFromTyped(contact.Get(), owner, false, false, loadFlags);
}

bool ContactItem::LoadFromTyped(IDispatch* item, HWND, bool resetFirst, bool, DWORD loadFlags)
{
    ComPtr<IContact> contact;
    if (!item ||
        FAILED(item->QueryInterface(IID_IContact, reinterpret_cast<void**>(contact.Out()))) ||
        !contact)
        return false;
    if (resetFirst)
        Reset(true);
    // Setting the id makes LoadFromItem reset the item before it reads, even when resetFirst is
    // false.
    contact->get_Oid(&m_oid);
    int count = 0;
    const CEPROPID* tags = ContactTypedTags(&count);
    const bool loaded =
        LoadFromItem(contact.Get(), tags, count, false, nullptr, 0, false, loadFlags, nullptr);
    // The categories are not among the typed tags and are fetched from the contact itself. This
    // follows LoadFromItem because that may reset the item, and a failure here does not change the
    // result.
    Bstr categories;
    if (SUCCEEDED(contact->get_Categories(categories.Out()))) {
        wchar_t text[4096];
        wcsncpy_s(text, 4096, categories.Text(), _TRUNCATE);
        m_categories.Clear();
        if (text[0])
            m_categories.Parse(text);
    }
    return loaded;
}

bool ContactItem::GetTitle(wchar_t* destination, int capacity) const
{
    if (!destination || capacity <= 0)
        return false;
    const wchar_t* name = m_texts.Get(0);
    // A contact without a name yields an empty title and still true; false means only that the
    // destination cannot be used.
    wcsncpy_s(destination, capacity, name ? name : L"", _TRUNCATE);
    return true;
}

const wchar_t* ContactItem::GetPropField(CEPROPID tag) const
{
    if (const int slot = SlotOf(tag); slot >= 0)
        return m_texts.Get(slot);
    if (tag == kBirthday || tag == kAnniversary) {
        const SYSTEMTIME date = tag == kBirthday ? GetBirthday() : GetAnniversary();
        t_dateText[0] = L'\0';
        // A year outside this span leaves the text empty rather than null.
        if (date.wYear >= 1900 && date.wYear <= 2999)
            GetDateFormatW(LOCALE_SYSTEM_DEFAULT, DATE_SHORTDATE, &date, nullptr, t_dateText, 32);
        return t_dateText;
    }
    if (tag == kDefaultComm) {
        const wchar_t* value = GetDefaultCommValue();
        wcsncpy_s(t_commText, 1024, value ? value : L"", _TRUNCATE);
        return t_commText;
    }
    // This tag and kNotes are of the text type but have no slot, so SlotOf has let them through to
    // here.
    if (tag == kJoinedCategories) {
        t_categoriesText[0] = L'\0';
        m_categories.Join(t_categoriesText, 1024);
        return t_categoriesText;
    }
    if (tag == kNotes)
        return m_notesText;
    return nullptr;
}

const wchar_t* ContactItem::GetPropText(CEPROPID tag, bool emptyForNull) const
{
    const wchar_t* text = GetPropField(tag);
    return text ? text : (emptyForNull ? L"" : nullptr);
}

const wchar_t* ContactItem::GetTagLabel(CEPROPID tag)
{
    for (const CommRow& row : kCommTable) {
        if (row.tag == tag) {
            const wchar_t* text = GetResString(row.stringId);
            return text && text[0] ? text : row.shortLabel;
        }
    }
    return L"";
}

bool ContactItem::IsPhoneTag(CEPROPID tag)
{
    for (CEPROPID t : kPhoneTags)
        if (t == tag)
            return true;
    return false;
}

bool ContactItem::IsMessagingTag(CEPROPID tag)
{
    // The id sits above the type, so the span also takes in tags such as 0x00910013, which is no
    // text; the type test keeps those out.
    return (tag >= 0x0090001F && tag <= 0x0095001F && TypeFromPropID(tag) == CEVT_LPWSTR) ||
           tag == 0x10A3001F;
}

CEPROPID ContactItem::GetCommRowTag(int row)
{
    return row >= 0 && row < kCommRows ? kCommTable[row].tag : 0;
}

const wchar_t* ContactItem::GetDefaultCommValue() const
{
    return TextOf(m_defaultCommTag);
}

void ContactItem::SetDefaultCommTag(CEPROPID tag, bool save, PimConnection* connection)
{
    // The choice holds in memory even when the item has no id or the save fails, and nothing
    // reports that failure. A caller who wants it stored passes save.
    m_defaultCommTag = tag;
    if (!save || !m_oid)
        return;
    std::unique_ptr<PimConnection> own;
    if (!connection) {
        own = std::make_unique<PimConnection>();
        connection = own.get();
    }
    if (!connection->EnsureLoggedOn())
        return;
    ComPtr<IItem> item;
    if (FAILED(connection->GetItemFromOidEx(m_oid, 0, item.Out())) || !item)
        return;
    CEPROPVAL value{};
    value.propid = kDefaultComm;
    value.val.ulVal = tag;
    if (SUCCEEDED(item->SetProps(0, 1, &value)))
        item->Save();
}

void ContactItem::StepDefaultCommTag(bool forward, PimConnection* connection)
{
    // A default tag outside the stepped rows counts as row 0.
    int row = 0;
    for (int r = 0; r < kStepRows; ++r)
        if (kCommTable[r].tag == m_defaultCommTag)
            row = r;
    int chosen = row;
    for (int step = 1; step <= kStepRows; ++step) {
        // Adding kStepRows - step goes back without a negative remainder: from row 0 the first
        // step back is the last row. The final step lands on the starting row, so a contact with
        // one filled row keeps it and nothing is saved.
        const int candidate = (row + (forward ? step : kStepRows - step)) % kStepRows;
        const wchar_t* text = TextOf(kCommTable[candidate].tag);
        if (text && text[0]) {
            chosen = candidate;
            break;
        }
    }
    if (kCommTable[chosen].tag != m_defaultCommTag)
        SetDefaultCommTag(kCommTable[chosen].tag, true, connection);
}

const wchar_t* ContactItem::GetFirstCommValue(CEPROPID* tag) const
{
    for (int r = 0; r < kStepRows; ++r) {
        const wchar_t* text = TextOf(kCommTable[r].tag);
        // Empty texts are passed over like missing ones. When no row has a text, the caller's tag
        // is not written.
        if (text && text[0]) {
            if (tag)
                *tag = kCommTable[r].tag;
            return text;
        }
    }
    return nullptr;
}

bool ContactItem::GetEventsOn(const SYSTEMTIME& date, bool* birthday, bool* anniversary,
                              int* birthdayYears, int* anniversaryYears) const
{
    // Both events are worked out before they are combined, so a day that holds both fills in both
    // counts of years.
    const bool b = EventOn(GetBirthday(), GetBirthdayDay(), date, birthdayYears);
    const bool a = EventOn(GetAnniversary(), GetAnniversaryDay(), date, anniversaryYears);
    if (birthday)
        *birthday = b;
    if (anniversary)
        *anniversary = a;
    return a || b;
}

void ContactItem::FormatEventText(bool withName, const SYSTEMTIME& date, wchar_t* destination,
                                  int size, int kind, const wchar_t* yearsFormat,
                                  const wchar_t* secondFormat) const
{
    if (!destination || size <= 0)
        return;
    bool birthday = false, anniversary = false;
    int birthdayYears = 0, anniversaryYears = 0;
    // With no event on the date the destination is not written, so the caller must have given it a
    // value beforehand.
    if (!GetEventsOn(date, &birthday, &anniversary, &birthdayYears, &anniversaryYears))
        return;
    wchar_t event[128] = L"";
    if (kind == kEventEither) {
        // When both events fall on the date, the birthday is the one shown.
        if (birthday)
            FormatYears(event, 128, yearsFormat, birthdayYears, m_birthday.year);
        else if (anniversary)
            FormatYears(event, 128, secondFormat, anniversaryYears, m_anniversary.year);
        else {
            destination[0] = L'\0';
            return;
        }
    } else if (kind == kEventBirthday && birthday) {
        FormatYears(event, 128, yearsFormat, birthdayYears, m_birthday.year);
    } else if (kind == kEventAnniversary && anniversary) {
        FormatYears(event, 128, secondFormat, anniversaryYears, m_anniversary.year);
    }
    if (!withName) {
        swprintf(destination, size, L"%ls", event);
        return;
    }
    const wchar_t* name = m_texts.Get(0);
    // Without a file-as name the second display name steps in; without either, the event stands
    // alone.
    if (!name || !name[0]) {
        const wchar_t* second = TextOf(kDisplayName2);
        name = second && second[0] ? second : nullptr;
    }
    if (!name) {
        swprintf(destination, size, L"%ls", event);
        return;
    }
    // The name is cut at 63 characters to leave room for the event. A contact named Ann, born in
    // 1990 and shown in 2020 with L"%d years", reads "Ann (30 years)".
    swprintf(destination, size, L"%.63ls (%ls)", name, event);
}

HIMAGELIST ContactItem::LoadPicture(PimConnection* connection, int width, int height) const
{
    if (!connection || !m_oid)
        return nullptr;
    ComPtr<IItem> item;
    if (FAILED(connection->GetItemFromOidEx(m_oid, 0, item.Out())) || !item)
        return nullptr;
    ComPtr<IStream> stream;
    if (FAILED(item->OpenProperty(kPictureStream, GENERIC_READ, stream.Out())) || !stream)
        return nullptr;
    LARGE_INTEGER zero{};
    ULARGE_INTEGER end{};
    if (FAILED(stream->Seek(zero, STREAM_SEEK_END, &end)) || end.QuadPart == 0)
        return nullptr;
    SIZE size{};
    OwnedBitmap bitmap(DecodePictureFitted(stream.Get(), width, height, &size));
    if (!bitmap)
        return nullptr;
    // The list takes the fitted size, which can be smaller than the box asked for. ImageList_Add
    // copies the bitmap, so the holder may delete it afterwards; the list itself belongs to the
    // caller.
    HIMAGELIST list = ImageList_Create(size.cx, size.cy, ILC_COLOR32, 0, 1);
    if (list && ImageList_Add(list, bitmap.Get(), nullptr) < 0) {
        ImageList_Destroy(list);
        list = nullptr;
    }
    return list;
}

bool ContactItem::LoadAndMatchText(IContact* item, const wchar_t* search, int mode, void* buffer,
                                   ULONG bufferSize)
{
    if (!item || !search || !buffer)
        return false;
    // One item can serve a whole search, since each call first drops the contact before it.
    Reset(true);
    item->get_Oid(&m_oid);
    int count = 0;
    const CEPROPID* tags = ContactSearchTags(&count);
    bool matched = false;
    if (LoadFromItem(item, tags, count, true, buffer, bufferSize, false, 0, nullptr)) {
        // The buffer serves twice, for reading the properties and then as scratch space for the
        // matching. A buffer of 4096 bytes gives 1024 characters, which is its first half.
        wchar_t* scratch = static_cast<wchar_t*>(buffer);
        const int chars = static_cast<int>(bufferSize / 2 / sizeof(wchar_t));
        for (int i = 0; i < count && !matched; ++i)
            matched = MatchField(GetPropField(tags[i]), search, mode, scratch, chars);
    }
    // The notes are one of the fields matched above, so they can be freed only after the loop.
    FreeNotesText();
    return matched;
}
