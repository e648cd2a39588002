/*
 * Keeps the device's categories in a fixed-capacity array with the colour, time window and icons
 * attached to each, and passes additions and deletions on to the store. Load has to run first: it
 * sizes the array, fills it from the database through Add and sorts it once. Later additions go to
 * the end and a removed category only loses its name, so an index obtained after Load stays valid.
 * Lookups by name go through Find, while the two special entries live outside the array and are
 * reached by their own index or key.
 */
#include "pim/CategoryTable.h"

#include <devicecompat.h>

#include <cstdlib>
#include <cwchar>
#include <new>

#include "core/CommaList.h"
#include "core/DateTime.h"
#include "core/LanguageModule.h"
#include "core/LocalMemory.h"
#include "pim/CCedbDatabase.h"
#include "pim/PimCom.h"
#include "pim/PimConnection.h"
#include "settings/CColorScheme.h"

namespace {

constexpr CEPROPID kPropCategoryId = 0x00010066;
constexpr CEPROPID kPropCategoryName = 0x0002001F;
constexpr CEPROPID kPropCategoryAdded = 0x00030003;
constexpr CEPROPID kPropAssocCategoryId = 0x00020003;
constexpr DWORD kRecordBufferBytes = 2048;
constexpr UINT kStringNoCategories = 851;
constexpr UINT kStringEvent = 852;

// The copy comes from LocalAlloc and belongs to the caller; null when memory runs out. Text longer
// than maxChars is cut, with the terminator added beyond that limit.
wchar_t* HeapCopy(const wchar_t* text, size_t maxChars)
{
    size_t length = wcslen(text);
    if (length > maxChars)
        length = maxChars;
    auto* copy = static_cast<wchar_t*>(LocalAlloc(LMEM_FIXED, (length + 1) * sizeof(wchar_t)));
    if (copy) {
        wmemcpy(copy, text, length);
        copy[length] = L'\0';
    }
    return copy;
}

// Reads all properties of the record at the database's position into the
// fixed buffer; 0 when the read fails or the record does not fit.
CEOID ReadRecord(CCedbDatabase& db, BYTE* buffer, WORD* count)
{
    ZeroMemory(buffer, kRecordBufferBytes);
    LPBYTE target = buffer;
    DWORD size = kRecordBufferBytes;
    *count = 0;
    // With flags 0 the call may not reallocate the buffer, and the null id list asks for all
    // properties. Strings in the result point into the buffer, so they last only until the next
    // read.
    return CeReadRecordPropsEx(db.GetHandle(), 0, count, nullptr, &target, &size, nullptr);
}

// Makes "CategoryMainDB" exist by saving (and then deleting) an appointment
// with a category.
void CreateCategoryDatabase(PimConnection* connection)
{
    PimConnection* use = connection;
    PimConnection* temporary = nullptr;
    if (!use || !use->IsLoggedOn()) {
        // Start-up reads the categories before the program's connection logs
        // on; a connection of its own lets the store create the database now.
        temporary = new (std::nothrow) PimConnection();
        if (!temporary)
            return;
        if (!temporary->Logon(nullptr, false, nullptr, 0, nullptr)) {
            delete temporary;
            return;
        }
        use = temporary;
    }
    ComPtr<IAppointment> appointment(use->CreateAppointment());
    if (appointment) {
        Bstr subject(L"Temp");
        Bstr categories(L"0A1B2C3D4E5F6G7H8I9J");
        appointment->put_Subject(subject);
        appointment->put_Start(DateToday());
        appointment->put_Duration(60);
        appointment->put_Categories(categories);
        if (appointment->Save() == S_OK)
            appointment->Delete();
    }
    // The appointment is released before the connection it came from is deleted; deleting a null
    // temporary does nothing.
    appointment.Reset();
    delete temporary;
}

}  // namespace

const wchar_t* const CategoryTable::kSpecialKeys[2] = {L"_NoCategories_", L"_Event_"};

CategoryInfo::~CategoryInfo()
{
    SetName(nullptr);
    DestroyIconSizeSet(&m_icons);
}

// Frees the old name before copying the new one, so text must not point into this entry's own
// m_name. After a failed allocation the name is null, which Add checks.
void CategoryInfo::SetName(const wchar_t* text)
{
    if (m_name)
        LocalFree(m_name);
    m_name = text ? HeapCopy(text, wcslen(text)) : nullptr;
}

// The qsort callback used by Load. CompareStringW does not answer with signs, so its result is
// mapped to them; a failed comparison returns 0 and counts as equal.
int CompareCategoryNames(const void* a, const void* b)
{
    const wchar_t* left = static_cast<const CategoryInfo*>(a)->m_name;
    const wchar_t* right = static_cast<const CategoryInfo*>(b)->m_name;
    const int result = CompareStringW(LOCALE_USER_DEFAULT, 0, left ? left : L"", -1,
                                      right ? right : L"", -1);
    if (result == CSTR_LESS_THAN)
        return -1;
    if (result == CSTR_GREATER_THAN)
        return 1;
    return 0;
}

CategoryTable::~CategoryTable()
{
    delete[] m_entries;
}

// The array never grows afterwards: Add refuses names once m_count reaches this capacity. An
// earlier array is not freed here, so this may run once per table.
bool CategoryTable::Allocate(int capacity)
{
    m_entries = new (std::nothrow) CategoryInfo[capacity];
    if (!m_entries)
        return false;
    m_capacity = capacity;
    return true;
}

// An empty m_iconsFolder means no icon files, which GetIconPath checks, so a null or overlong
// folder turns them off. A stored folder ends in a backslash so that a file name can be put
// straight behind it.
void CategoryTable::SetIconsFolder(const wchar_t* folder)
{
    m_iconsFolder[0] = L'\0';
    if (!folder)
        return;
    const size_t length = wcslen(folder);
    if (length + 2 > MAX_PATH)
        return;
    wcscpy(m_iconsFolder, folder);
    CreateDirectoryW(m_iconsFolder, nullptr);
    if (length && m_iconsFolder[length - 1] != L'\\')
        wcscat(m_iconsFolder, L"\\");
}

// Takes the names in record order through Add, which also drops duplicates, and sorts them
// afterwards. Colours and time windows are matched by name, so ReadColorsFile has to come after
// this; names without an entry are ignored there.
void CategoryTable::Load(const wchar_t* iconsFolder, PimConnection* connection)
{
    SetIconsFolder(iconsFolder);

    CCedbDatabase db;
    if (OpenPimDatabase(&db, kDbCategoryMain, false, 0, 0, nullptr, 0) == INVALID_HANDLE_VALUE) {
        CreateCategoryDatabase(connection);
        OpenPimDatabase(&db, kDbCategoryMain, false, 0, 0, nullptr, 0);
    }

    if (db.IsOpen()) {
        CEDBASEINFOEX info{};
        const int records = db.GetInfo(&info, true) ? static_cast<int>(info.dwNumRecords) : 0;
        // With 12 records the capacity is 62, leaving 50 places for categories added during the
        // session. When the record count cannot be read it is taken as 0 and nothing is loaded.
        if (Allocate(records + kSpareEntries)) {
            db.SeekFirst();
            LocalMemory block(LPTR, kRecordBufferBytes);
            BYTE* buffer = block.As<BYTE>();
            for (int i = 0; buffer && i < records; ++i) {
                WORD count = 0;
                if (ReadRecord(db, buffer, &count)) {
                    const auto* props = reinterpret_cast<const CEPROPVAL*>(buffer);
                    for (WORD p = 0; p < count; ++p) {
                        if ((props[p].wFlags & CEDB_PROPNOTFOUND) ||
                            props[p].propid != kPropCategoryName || !props[p].val.lpwstr ||
                            !props[p].val.lpwstr[0])
                            continue;
                        wchar_t name[kMaxLoadedName + 1];
                        wcsncpy(name, props[p].val.lpwstr, kMaxLoadedName);
                        name[kMaxLoadedName] = L'\0';
                        Add(name, false);
                    }
                }
                db.SeekNext();
            }
        }
        db.Close();
    } else {
        // Without the database the spare entries still let the session's
        // new categories be kept.
        Allocate(kSpareEntries);
    }

    if (m_entries) {
        m_specials[kSpecialNoCategories].SetName(GetResString(kStringNoCategories));
        m_specials[kSpecialEvent].SetName(GetResString(kStringEvent));
        if (m_count > 1)
            qsort(m_entries, m_count, sizeof(CategoryInfo), CompareCategoryNames);
    }
}

// Null means the index is out of range; an empty text is a removed category, whose slot is still
// counted.
const wchar_t* CategoryTable::GetName(int index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    return m_entries[index].m_name ? m_entries[index].m_name : L"";
}

// Linear search that ignores case. Empty names are refused at the start, so the slots blanked by
// Remove can never match. The index may be null when only existence matters, as in Add.
bool CategoryTable::Find(const wchar_t* name, int* index) const
{
    if (!name || !name[0])
        return false;
    for (int i = 0; i < m_count; ++i) {
        const wchar_t* entry = m_entries[i].m_name;
        if (entry && _wcsicmp(entry, name) == 0) {
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
}

int CategoryTable::IndexOf(const wchar_t* name) const
{
    int index = -1;
    return Find(name, &index) ? index : -1;
}

CategoryInfo* CategoryTable::GetEntry(int index)
{
    return index >= 0 && index < m_count ? &m_entries[index] : nullptr;
}

CategoryInfo* CategoryTable::GetSpecialEntry(int which)
{
    return which == 0 || which == 1 ? &m_specials[which] : nullptr;
}

// hasColor is written only for a valid index; with one out of range the caller's value stays as it
// was.
DWORD CategoryTable::GetColor(int index, DWORD defaultColor, bool* hasColor) const
{
    if (index < 0 || index >= m_count)
        return defaultColor;
    const bool has = m_entries[index].HasColor();
    if (hasColor)
        *hasColor = has;
    return has ? m_entries[index].m_color : defaultColor;
}

DWORD CategoryTable::GetColorByName(const wchar_t* name, DWORD defaultColor, bool* hasColor) const
{
    int index = -1;
    if (!Find(name, &index)) {
        if (hasColor)
            *hasColor = false;
        return defaultColor;
    }
    return GetColor(index, defaultColor, hasColor);
}

DWORD CategoryTable::GetSpecialColor(int which, DWORD defaultColor, bool* hasColor) const
{
    if (which != 0 && which != 1)
        return defaultColor;
    const bool has = m_specials[which].HasColor();
    if (hasColor)
        *hasColor = has;
    return has ? m_specials[which].m_color : defaultColor;
}

void CategoryTable::SetSpecialColor(int which, DWORD color)
{
    if (which == 0 || which == 1)
        m_specials[which].m_color = color;
}

void CategoryTable::ApplyEventColor(const CColorScheme& scheme)
{
    SetSpecialColor(kSpecialEvent, scheme.ContactEvent.GetValue());
}

// A category in the table wins over a special key of the same text. Keys that match neither are
// ignored, so colours of categories no longer in the store fall away.
void CategoryTable::SetColorByName(const wchar_t* key, DWORD color)
{
    int index = -1;
    if (Find(key, &index)) {
        m_entries[index].m_color = color;
        return;
    }
    if (!key)
        return;
    for (int which = 0; which < 2; ++which) {
        if (_wcsicmp(key, kSpecialKeys[which]) == 0)
            m_specials[which].m_color = color;
    }
}

void CategoryTable::SetTimeWindow(const wchar_t* name, const CategoryTimeWindow* window)
{
    int index = -1;
    if (!Find(name, &index))
        return;
    m_entries[index].m_window = window ? *window : CategoryTimeWindow{};
}

bool CategoryTable::HasTimeWindows() const
{
    for (int i = 0; i < m_count; ++i) {
        if (m_entries[i].m_window.active)
            return true;
    }
    return false;
}

int CategoryTable::GetHiddenByTimeWindow(CommaList* list) const
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return GetHiddenByTimeWindowAt(list, now);
}

// A category with an active window is hidden when its half for this kind of day is off or the
// minute lies outside it. With 480 to 1020 on weekdays, 08:00 gives 8 * 60 = 480 and is shown,
// while 17:00 gives 1020 and is hidden, because the end is exclusive. The list may be null when
// only the number is wanted.
int CategoryTable::GetHiddenByTimeWindowAt(CommaList* list, const SYSTEMTIME& now) const
{
    if (list)
        list->Clear();
    const unsigned minute = now.wHour * 60u + now.wMinute;
    const bool weekend = now.wDayOfWeek == 0 || now.wDayOfWeek == 6;
    int hidden = 0;
    for (int i = 0; i < m_count; ++i) {
        const CategoryTimeWindow& w = m_entries[i].m_window;
        if (!w.active)
            continue;
        const bool on = weekend ? w.weekendOn != 0 : w.weekdayOn != 0;
        const unsigned start = static_cast<unsigned>(weekend ? w.weekendStart : w.weekdayStart);
        const unsigned end = static_cast<unsigned>(weekend ? w.weekendEnd : w.weekdayEnd);
        if (on && start <= minute && minute < end)
            continue;
        ++hidden;
        if (list)
            list->Add(m_entries[i].m_name ? m_entries[i].m_name : L"", false);
    }
    return hidden;
}

// Returns the new index, or -1 for an empty name, a full table, a duplicate or failed memory. A
// failed database write is not reported: the category then lives only in this session.
int CategoryTable::Add(const wchar_t* name, bool writeToDatabase)
{
    if (!name || !name[0] || m_count >= m_capacity)
        return -1;
    if (Find(name, nullptr))
        return -1;
    const int index = m_count;
    m_entries[index].SetName(name);
    if (!m_entries[index].m_name)
        return -1;
    ++m_count;
    if (writeToDatabase)
        AddToDatabase(name);
    return index;
}

bool CategoryTable::AddToDatabase(const wchar_t* name)
{
    if (!name || !name[0])
        return false;
    CCedbDatabase db;
    if (OpenPimDatabase(&db, kDbCategoryMain, false, 0, 0, nullptr, 0) == INVALID_HANDLE_VALUE)
        return false;
    wchar_t stored[kMaxStoredName + 1];
    wcsncpy(stored, name, kMaxStoredName);
    stored[kMaxStoredName] = L'\0';
    CEPROPVAL props[2] = {};
    props[0].propid = kPropCategoryName;
    props[0].val.lpwstr = stored;
    props[1].propid = kPropCategoryAdded;
    props[1].val.lVal = 1;
    const CEOID oid = CeWriteRecordProps(db.GetHandle(), 0, 2, props);
    db.Close();
    return oid != 0;
}

// Finds the record and its category id, counts the association records that carry this id, and
// deletes only when there are none and allowDelete is set. False covers a deleted category as well
// as every failure, so the caller has to read deleted to tell them apart. With allowDelete false
// the call just asks for the use count.
bool CategoryTable::Delete(const wchar_t* name, int* useCount, bool allowDelete, int* deleted)
{
    if (useCount)
        *useCount = 0;
    if (deleted)
        *deleted = 0;
    if (!name || !name[0])
        return false;

    CCedbDatabase main;
    if (OpenPimDatabase(&main, kDbCategoryMain, false, 0, 0, nullptr, 0) == INVALID_HANDLE_VALUE)
        return false;
    CEDBASEINFOEX info{};
    const int records = main.GetInfo(&info, true) ? static_cast<int>(info.dwNumRecords) : 0;
    if (records == 0)
        return false;
    LocalMemory block(LPTR, kRecordBufferBytes);
    BYTE* buffer = block.As<BYTE>();
    if (!buffer)
        return false;

    bool found = false;
    long categoryId = 0;
    CEOID recordOid = 0;
    main.SeekFirst();
    for (int i = 0; i < records && !found; ++i) {
        WORD count = 0;
        const CEOID oid = ReadRecord(main, buffer, &count);
        if (oid) {
            bool hasId = false, matches = false;
            long id = 0;
            const auto* props = reinterpret_cast<const CEPROPVAL*>(buffer);
            for (WORD p = 0; p < count; ++p) {
                if (props[p].wFlags & CEDB_PROPNOTFOUND)
                    continue;
                if (props[p].propid == kPropCategoryId) {
                    hasId = true;
                    id = static_cast<long>(props[p].val.ulVal);
                } else if (props[p].propid == kPropCategoryName && props[p].val.lpwstr &&
                           _wcsicmp(props[p].val.lpwstr, name) == 0) {
                    matches = true;
                }
            }
            if (matches) {
                recordOid = oid;
                // A record that matches by name but has no id cannot be checked for use, so the
                // search goes on.
                if (hasId) {
                    categoryId = id;
                    found = true;
                }
            }
        }
        if (!found)
            main.SeekNext();
    }
    main.Close();
    if (!found)
        return false;

    CCedbDatabase assoc;
    // Without the association database the use is unknown, so nothing is deleted.
    if (OpenPimDatabase(&assoc, kDbCategoryAssoc, false, 0, 0, nullptr, 0) == INVALID_HANDLE_VALUE)
        return false;
    int uses = 0;
    const int assocRecords = assoc.GetInfo(&info, true) ? static_cast<int>(info.dwNumRecords) : 0;
    assoc.SeekFirst();
    for (int i = 0; i < assocRecords; ++i) {
        WORD count = 0;
        if (ReadRecord(assoc, buffer, &count)) {
            const auto* props = reinterpret_cast<const CEPROPVAL*>(buffer);
            for (WORD p = 0; p < count; ++p) {
                if (!(props[p].wFlags & CEDB_PROPNOTFOUND) &&
                    props[p].propid == kPropAssocCategoryId && props[p].val.lVal == categoryId)
                    ++uses;
            }
        }
        assoc.SeekNext();
    }
    assoc.Close();

    if (uses > 0) {
        if (useCount)
            *useCount = uses;
        return true;
    }
    if (!allowDelete || !recordOid)
        return false;
    if (OpenPimDatabase(&main, kDbCategoryMain, false, 0, 0, nullptr, 0) == INVALID_HANDLE_VALUE)
        return false;
    const BOOL removed = CeDeleteRecord(main.GetHandle(), recordOid);
    main.Close();
    if (deleted)
        *deleted = removed ? 1 : 0;
    // The table follows the store: its entry is blanked only after the record is really gone.
    if (removed)
        Remove(name);
    return false;
}

// Blanks the name instead of closing the gap, so the indices of the other entries do not move. The
// slot is not given back: m_count and the free capacity stay as they were, and WriteColorsFile
// leaves the entry out.
bool CategoryTable::Remove(const wchar_t* name)
{
    int index = -1;
    if (!Find(name, &index))
        return false;
    m_entries[index].SetName(L"");
    return true;
}
