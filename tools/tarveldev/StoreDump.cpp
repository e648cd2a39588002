/*
 * Mounts the store volume and writes each listed database as a heading followed by one line per
 * record. DumpStore owns the mount, DumpDatabase walks the records, and PropName and Value turn
 * each property into a name and a readable value. Blobs with a known layout are decoded through
 * the store's own record types; others show only their size. Output is appended to the caller's
 * string as the walk proceeds.
 */
#include "tools/tarveldev/StoreDump.h"

#include "tools/tarveldev/ItemFields.h"

#include "platform/pimstore/store/ItemRecords.h"
#include "platform/pimstore/store/OleDate.h"
#include "platform/pimstore/store/VolumeData.h"

#include "pimstore.h"
#include "pimstoredev.h"
#include "windbase.h"

#include <cstdio>
#include <vector>

namespace tarvel::devtool {

namespace {

// The position in this table is the kind passed to DumpDatabase, which gives the first three their
// item oid bits. Those three must keep their places; others can be added after them.
const wchar_t* const kDatabases[] = {
    L"Appointments Database", L"Tasks Database",          L"Contacts Database", L"\\SimEntries",
    L"CategoryMainDB",        L"CategoryAssocDB",         L"clog.db",           L"PIMNamedPropVals",
    L"PIMNamedPropTags",      L"PIMNamedPropValsIndexed", L"speed.db"};

std::wstring Hex(DWORD v)
{
    wchar_t text[16];
    swprintf(text, 16, L"%08lX", static_cast<unsigned long>(v));
    return text;
}

// Puts a recurrence rule into words, naming only the parts its type uses. A weekly rule on
// weekdays with 30 occurrences reads "weekly every 1 days=0x3E from ..., 30 times". A type outside
// 0 to 6, or the unused 4, prints as a question mark.
std::wstring Describe(const pimstore::RecurrenceRule& r)
{
    static const wchar_t* const types[] = {L"daily", L"weekly", L"monthly",   L"monthly-nth",
                                           L"?",     L"yearly", L"yearly-nth"};
    std::wstring text = r.type >= 0 && r.type <= 6 ? types[r.type] : L"?";
    text += L" every " + std::to_wstring(r.interval);
    // Hex gives eight digits, and seven weekday bits fit in the last two: 62 becomes 0000003E and
    // then 3E.
    if (r.mask)
        text += L" days=0x" + Hex(static_cast<DWORD>(r.mask)).substr(6);
    if (r.type == 2 || r.type == 5)
        text += L" day=" + std::to_wstring(r.dayOfMonth);
    if (r.type == 3 || r.type == 6)
        text += L" instance=" + std::to_wstring(r.instance);
    if (r.type == 5 || r.type == 6)
        text += L" month=" + std::to_wstring(r.month);
    text += L" from " + FormatDate(pimstore::DateOf(r.startDay));
    // The order matters: no end wins over a count, and the end date is used only when there is no
    // count of at least 1.
    if (r.noEnd)
        text += L", no end";
    else if (r.occurrences >= 1)
        text += L", " + std::to_wstring(r.occurrences) + L" times";
    else
        text += L", until " + FormatDate(pimstore::DateOf(r.endDay));
    return text;
}

// Formats one property by the type held in its tag. Strings and blobs are read through pointers in
// v, so the record buffer must still be allocated.
std::wstring Value(const CEPROPVAL& v)
{
    switch (TypeFromPropID(v.propid)) {
    case CEVT_LPWSTR: {
        std::wstring text = L"\"";
        for (const wchar_t* p = v.val.lpwstr; *p; ++p) {
            // Keeps a record on one line: a carriage return is dropped and a line feed becomes a
            // backslash and an n, so a Windows line break shows as one mark.
            if (*p == L'\r')
                continue;
            text += *p == L'\n' ? std::wstring(L"\\n") : std::wstring(1, *p);
        }
        return text + L"\"";
    }
    case CEVT_FILETIME:
        return FormatDate(pimstore::FileTimeToDate(v.val.filetime));
    case CEVT_BLOB:
    case CEVT_STREAM: {
        std::string_view bytes(reinterpret_cast<const char*>(v.val.blob.lpb), v.val.blob.dwCount);
        // The tag alone tells which layout a blob has. A rule that does not decode is shown as
        // unreadable, and the dump goes on.
        if (v.propid == pimstore::kRecurrenceProp) {
            auto rule = pimstore::RecurrenceRule::Decode(bytes);
            return rule ? L"\"" + Describe(*rule) + L"\"" : L"<unreadable>";
        }
        if (v.propid == pimstore::kExceptionsProp) {
            std::wstring text;
            for (const auto& e : pimstore::DecodeExceptions(bytes))
                text += (text.empty() ? L"" : L", ") + FormatDate(e.originalStart) +
                        (e.deleted ? L" deleted" : L" changed");
            return L"\"" + text + L"\"";
        }
        if (v.propid == pimstore::kRecipientsProp) {
            std::wstring text;
            for (const auto& r : pimstore::DecodeRecipients(bytes))
                text += (text.empty() ? L"" : L", ") + r.name + L" <" + r.address + L">";
            return L"\"" + text + L"\"";
        }
        return L"<" + std::to_wstring(bytes.size()) + L" bytes>";
    }
    case CEVT_I2:
    case CEVT_I4:
        return std::to_wstring(v.val.lVal);
    default:
        return std::to_wstring(v.val.ulVal);
    }
}

// Names the blobs and the category database properties here and leaves every other tag to
// FieldName.
std::wstring PropName(CEPROPID tag)
{
    if (tag == pimstore::kRecurrenceProp)
        return L"recurrence";
    if (tag == pimstore::kExceptionsProp)
        return L"exceptions";
    if (tag == pimstore::kRecipientsProp)
        return L"attendees";
    switch (tag) {
    case pimstore::kCategoryIdProp:
        return L"id";
    case pimstore::kCategoryNameProp:
        return L"name";
    case pimstore::kCategoryFlagsProp:
        return L"added";
    case pimstore::kAssocItemProp:
        return L"item";
    case pimstore::kAssocCategoryProp:
        return L"category";
    default:
        return FieldName(tag);
    }
}

// Appends one database to text. False means only that it could not be opened, and then nothing has
// been added; a record that cannot be read is left out, though the heading still counts it.
bool DumpDatabase(const CEGUID& guid, int kind, std::wstring& text)
{
    CEGUID g = guid;
    CEOID dbOid = 0;
    HANDLE h = CeOpenDatabaseInSession(nullptr, &g, &dbOid, kDatabases[kind], nullptr, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CEOIDINFOEX info{};
    // The version must be set before the call, since it tells the API which layout of the
    // structure to fill.
    info.wVersion = 2;
    CeOidGetInfoEx2(&g, dbOid, &info);
    text += std::wstring(kDatabases[kind]) + L": " +
            std::to_wstring(info.infDatabase.dwNumRecords) + L" records\n";
    // Records carry a plain database oid. Adding the kind's bits gives the oid under which the
    // object model knows the item; the other databases hold no items and print theirs unchanged.
    const DWORD bits = kind == 0   ? PIM_OID_APPOINTMENT
                       : kind == 1 ? PIM_OID_TASK
                       : kind == 2 ? PIM_OID_CONTACT
                                   : 0;
    // Goes to the first record, then one forward at a time until the seek returns 0. The step is
    // in the loop header, so it also runs after a record is skipped.
    for (CEOID r = CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 0, nullptr); r;
         r = CeSeekDatabaseEx(h, CEDB_SEEK_CURRENT, 1, 0, nullptr)) {
        // Starting from null and size 0 lets the API allocate the buffer on the process heap. It
        // holds the values and the strings and blobs they point to, so the line is completed
        // before HeapFree, which must name the same heap.
        BYTE* buffer = nullptr;
        DWORD size = 0;
        WORD count = 0;
        if (!CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size,
                                 GetProcessHeap()))
            continue;
        std::wstring line = L"  " + Hex(r | bits);
        auto* values = reinterpret_cast<CEPROPVAL*>(buffer);
        for (WORD i = 0; i < count; ++i) {
            // Text notes show as their text; the stream behind them is noise.
            if (values[i].propid == PIMPR_BODY_BINARY)
                continue;
            line += L" " + PropName(values[i].propid) + L"=" + Value(values[i]);
        }
        text += line + L"\n";
        HeapFree(GetProcessHeap(), 0, buffer);
    }
    CeCloseHandle(h);
    return true;
}

} // namespace

bool DumpStore(std::wstring& text, std::wstring& error)
{
    CEGUID guid{};
    // OPEN_EXISTING makes the mount fail when there is no volume, so a dump does not create an
    // empty store.
    if (!CeMountDBVolEx(&guid, L"pim.vol", nullptr, OPEN_EXISTING)) {
        wchar_t reason[512] = {};
        PimDevLastError(reason, 512);
        error = reason[0] ? reason : L"the store cannot be opened";
        return false;
    }
    // A database that cannot be opened gets a line of its own and the rest still follow; DumpStore
    // returns true even then.
    for (int kind = 0; kind < static_cast<int>(std::size(kDatabases)); ++kind)
        if (!DumpDatabase(guid, kind, text))
            text += std::wstring(kDatabases[kind]) + L": cannot be opened\n";
    CeUnmountDBVol(&guid);
    return true;
}

} // namespace tarvel::devtool
