/*
 * Translates between the field names and texts typed for the tool and the property values of a
 * store item. An argument such as "due=2024-05-01" is split by ParseField, which finds the tag in
 * one table and lets the property type in that tag decide how the text is read. The resulting
 * FieldValue owns its data, and ApplyFields hands a list of them to the item in a single call.
 * FieldName and FormatDate go the other way, in forms that FieldTag and ParseDate accept again.
 */
#include "tools/tarveldev/ItemFields.h"

#include "platform/pimstore/store/OleDate.h"

#include <cmath>
#include <cwctype>
#include <fstream>
#include <iterator>

namespace tarvel::devtool {

namespace {

struct NamedField {
    const wchar_t* name;
    CEPROPID tag;
    int kind; // 0: every kind
};

// Lookups take the first row that fits, by name and kind in FieldTag and by tag alone in
// FieldName. A row carries no type: that comes from the tag, so a new field normally needs nothing
// but its row.
const NamedField kFields[] = {
    {L"subject", PIMPR_SUBJECT, 0},
    {L"categories", PIMPR_CATEGORIES, 0},
    {L"notes", PIMPR_BODY_TEXT, 0},
    {L"sensitivity", PIMPR_SENSITIVITY, 0},
    {L"reminder", PIMPR_REMINDER_SET, 0},
    {L"recurring", PIMPR_IS_RECURRING, 0},
    {L"start", PIMPR_START, olAppointmentItem},
    {L"end", PIMPR_END, olAppointmentItem},
    {L"duration", PIMPR_DURATION, olAppointmentItem},
    {L"location", PIMPR_LOCATION, olAppointmentItem},
    {L"allday", PIMPR_ALL_DAY_EVENT, olAppointmentItem},
    {L"busy", PIMPR_BUSY_STATUS, olAppointmentItem},
    {L"reminderminutes", PIMPR_REMINDER_MINUTES_BEFORE_START, olAppointmentItem},
    {L"meetingstatus", PIMPR_MEETING_STATUS, olAppointmentItem},
    {L"organizer", PIMPR_MEETING_ORGANIZER_NAME, olAppointmentItem},
    {L"startdate", PIMPR_START_DATE, olTaskItem},
    {L"due", PIMPR_DUE_DATE, olTaskItem},
    {L"completed", PIMPR_DATE_COMPLETED, olTaskItem},
    {L"complete", PIMPR_COMPLETE, olTaskItem},
    {L"importance", PIMPR_IMPORTANCE, olTaskItem},
    {L"team", PIMPR_TEAM_TASK, olTaskItem},
    {L"remindertime", PIMPR_REMINDER_TIME, olTaskItem},
    {L"fileas", PIMPR_FILEAS, olContactItem},
    {L"title", PIMPR_TITLE, olContactItem},
    {L"first", PIMPR_FIRST_NAME, olContactItem},
    {L"middle", PIMPR_MIDDLE_NAME, olContactItem},
    {L"last", PIMPR_LAST_NAME, olContactItem},
    {L"suffix", PIMPR_SUFFIX, olContactItem},
    {L"nickname", PIMPR_NICKNAME, olContactItem},
    {L"company", PIMPR_COMPANY_NAME, olContactItem},
    {L"department", PIMPR_DEPARTMENT, olContactItem},
    {L"jobtitle", PIMPR_JOB_TITLE, olContactItem},
    {L"email", PIMPR_EMAIL1_ADDRESS, olContactItem},
    {L"email2", PIMPR_EMAIL2_ADDRESS, olContactItem},
    {L"email3", PIMPR_EMAIL3_ADDRESS, olContactItem},
    {L"im", PIMPR_IM1_ADDRESS, olContactItem},
    {L"mobile", PIMPR_MOBILE_TELEPHONE_NUMBER, olContactItem},
    {L"work", PIMPR_BUSINESS_TELEPHONE_NUMBER, olContactItem},
    {L"work2", PIMPR_BUSINESS2_TELEPHONE_NUMBER, olContactItem},
    {L"home", PIMPR_HOME_TELEPHONE_NUMBER, olContactItem},
    {L"home2", PIMPR_HOME2_TELEPHONE_NUMBER, olContactItem},
    {L"fax", PIMPR_BUSINESS_FAX_NUMBER, olContactItem},
    {L"homefax", PIMPR_HOME_FAX_NUMBER, olContactItem},
    {L"pager", PIMPR_PAGER_NUMBER, olContactItem},
    {L"car", PIMPR_CAR_TELEPHONE_NUMBER, olContactItem},
    {L"radio", PIMPR_RADIO_TELEPHONE_NUMBER, olContactItem},
    {L"companyphone", PIMPR_COMPANY_TELEPHONE_NUMBER, olContactItem},
    {L"assistant", PIMPR_ASSISTANT_TELEPHONE_NUMBER, olContactItem},
    {L"web", PIMPR_WEB_PAGE, olContactItem},
    {L"sms", PIMPR_SMS, olContactItem},
    {L"mms", PIMPR_MMS, olContactItem},
    {L"businessaddress", PIMPR_BUSINESS_ADDRESS, olContactItem},
    {L"businessstreet", PIMPR_BUSINESS_ADDRESS_STREET, olContactItem},
    {L"businesscity", PIMPR_BUSINESS_ADDRESS_CITY, olContactItem},
    {L"businessstate", PIMPR_BUSINESS_ADDRESS_STATE, olContactItem},
    {L"businesszip", PIMPR_BUSINESS_ADDRESS_POSTAL_CODE, olContactItem},
    {L"businesscountry", PIMPR_BUSINESS_ADDRESS_COUNTRY, olContactItem},
    {L"homeaddress", PIMPR_HOME_ADDRESS, olContactItem},
    {L"homestreet", PIMPR_HOME_ADDRESS_STREET, olContactItem},
    {L"homecity", PIMPR_HOME_ADDRESS_CITY, olContactItem},
    {L"homestate", PIMPR_HOME_ADDRESS_STATE, olContactItem},
    {L"homezip", PIMPR_HOME_ADDRESS_POSTAL_CODE, olContactItem},
    {L"homecountry", PIMPR_HOME_ADDRESS_COUNTRY, olContactItem},
    {L"birthday", PIMPR_BIRTHDAY, olContactItem},
    {L"anniversary", PIMPR_ANNIVERSARY, olContactItem},
    {L"default", PIMPR_SMARTPROP, olContactItem},
    {L"picture", PIMPR_PICTURE, olContactItem},
    {L"sim", PIMPR_CONTACT_TYPE, olContactItem},
};

// Ignores case by ordinal comparison, so the result does not vary with the machine's locale.
bool SameName(const std::wstring& a, const wchar_t* b)
{
    return CompareStringOrdinal(a.c_str(), -1, b, -1, TRUE) == CSTR_EQUAL;
}

// Accepts the words for yes and no, or a number that takes up the whole text: "12a" fails. `value`
// may have been changed even when the result is false.
bool ParseNumber(const std::wstring& text, DWORD& value)
{
    if (SameName(text, L"yes") || SameName(text, L"true")) {
        value = 1;
        return true;
    }
    if (SameName(text, L"no") || SameName(text, L"false")) {
        value = 0;
        return true;
    }
    wchar_t* end = nullptr;
    // Base 0 lets the prefix choose: "0x10" is 16, "010" is octal 8 and "10" is 10.
    value = wcstoul(text.c_str(), &end, 0);
    // An empty text would pass the end check, since its first character is already the terminator,
    // so it is refused separately.
    return !text.empty() && end && *end == L'\0';
}

} // namespace

int KindByName(const std::wstring& name)
{
    if (SameName(name, L"appointment"))
        return olAppointmentItem;
    if (SameName(name, L"task"))
        return olTaskItem;
    if (SameName(name, L"contact"))
        return olContactItem;
    // 0 means an unknown name. The field table uses the same number for fields of every kind, so
    // FieldTag with this result finds only those common fields by name.
    return 0;
}

const wchar_t* KindName(int kind)
{
    switch (kind) {
    case olAppointmentItem:
        return L"appointment";
    case olTaskItem:
        return L"task";
    case olContactItem:
        return L"contact";
    default:
        return L"item";
    }
}

CEPROPID FieldTag(int kind, const std::wstring& name)
{
    // "0x" with eight digits is taken as the tag itself, whatever the kind. This reaches
    // properties that have no row in the table.
    if (name.size() == 10 && name[0] == L'0' && (name[1] == L'x' || name[1] == L'X'))
        return wcstoul(name.c_str(), nullptr, 16);
    for (const NamedField& f : kFields)
        if ((f.kind == 0 || f.kind == kind) && SameName(name, f.name))
            return f.tag;
    return 0;
}

std::wstring FieldName(CEPROPID tag)
{
    for (const NamedField& f : kFields)
        if (f.tag == tag)
            return f.name;
    // A tag without a name is written as "0x" and eight digits, the form FieldTag reads back.
    wchar_t text[16];
    swprintf(text, 16, L"0x%08lX", static_cast<unsigned long>(tag));
    return text;
}

// Takes "none", a date, or a date with a time after "T" or a space. `date` is set only on success.
bool ParseDate(const std::wstring& text, double& date)
{
    if (SameName(text, L"none")) {
        date = PIM_NO_DATE;
        return true;
    }
    int y = 0, m = 0, d = 0, hour = 0, minute = 0;
    wchar_t sep = 0;
    int n = swscanf(text.c_str(), L"%4d-%2d-%2d%lc%2d:%2d", &y, &m, &d, &sep, &hour, &minute);
    // swscanf returns how many parts it read: 3 for a date alone, 6 with separator, hour and
    // minute. 4 or 5 means that the time was broken off.
    if (n != 3 && n != 6)
        return false;
    if (n == 6 && sep != L'T' && sep != L' ')
        return false;
    // The month is checked first, so DaysInMonth is asked only about months 1 to 12. It is what
    // turns down 2023-02-29.
    if (m < 1 || m > 12 || d < 1 || d > pimstore::DaysInMonth(y, m) || hour > 23 || minute > 59)
        return false;
    // The time is a fraction of a day: 14:30 is 870 / 1440, about 0.604.
    date = pimstore::DateOf(pimstore::DayFromCivil(y, m, d), (hour * 60 + minute) / 1440.0);
    return true;
}

std::wstring FormatDate(double date)
{
    if (date >= PIM_NO_DATE)
        return L"none";
    pimstore::CivilDate c = pimstore::CivilFromDay(pimstore::DayOf(date));
    // Rounded, because the fraction is seldom exact: 14:30 may come back as slightly less than 870
    // minutes, and cutting it off would print 14:29.
    long minutes = std::lround(pimstore::TimeOfDayOf(date) * 1440.0);
    wchar_t text[32];
    // Midnight is written as a bare date, since a date without a time has the same value.
    if (minutes == 0)
        swprintf(text, 32, L"%04d-%02d-%02d", c.year, c.month, c.day);
    else
        swprintf(text, 32, L"%04d-%02d-%02d %02ld:%02ld", c.year, c.month, c.day, minutes / 60,
                 minutes % 60);
    return text;
}

bool ParseField(int kind, const std::wstring& argument, FieldValue& value, std::wstring& error)
{
    // Only the first "=" separates, so "notes=a=b" sets the notes to "a=b". An empty value is
    // allowed, an empty name is not.
    size_t eq = argument.find(L'=');
    if (eq == std::wstring::npos || eq == 0) {
        error = L"expected name=value: " + argument;
        return false;
    }
    std::wstring name = argument.substr(0, eq), text = argument.substr(eq + 1);
    // Clears what an earlier call left, so that only the member for this field's type is filled.
    value = FieldValue{};
    value.tag = FieldTag(kind, name);
    if (!value.tag) {
        error = std::wstring(L"unknown field for a ") + KindName(kind) + L": " + name;
        return false;
    }
    switch (TypeFromPropID(value.tag)) {
    case CEVT_LPWSTR:
        value.text = text;
        return true;
    case CEVT_FILETIME:
        if (ParseDate(text, value.date))
            return true;
        error = L"not a date (YYYY-MM-DD or YYYY-MM-DDTHH:MM): " + text;
        return false;
    case CEVT_STREAM:
    case CEVT_BLOB: {
        // "@" names a file whose bytes become the value. Other text is stored as its UTF-16 bytes
        // without a terminator, so "abc" gives 6 bytes.
        if (text.empty() || text[0] != L'@') {
            value.bytes.assign(reinterpret_cast<const char*>(text.data()),
                               text.size() * sizeof(wchar_t));
            return true;
        }
        // Binary mode keeps line ends and control bytes as they are in the file.
        std::ifstream file(text.substr(1).c_str(), std::ios::binary);
        if (!file) {
            error = L"cannot read " + text.substr(1);
            return false;
        }
        value.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        return true;
    }
    // Types not handled above are read as numbers, flags with "yes" or "no" among them.
    default:
        if (ParseNumber(text, value.number))
            return true;
        error = L"not a number: " + text;
        return false;
    }
}

// Sets the fields in one SetProps call and does not save the item; that is left to the caller.
HRESULT ApplyFields(IItem* item, const std::vector<FieldValue>& values)
{
    std::vector<CEPROPVAL> props(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const FieldValue& v = values[i];
        CEPROPVAL& p = props[i];
        p.propid = v.tag;
        switch (TypeFromPropID(v.tag)) {
        case CEVT_LPWSTR:
            // Points into `values` instead of copying, as the blob case does too, so the list must
            // stay unchanged until SetProps returns. The cast is needed because CEPROPVAL has only
            // a non-const pointer.
            p.val.lpwstr = const_cast<LPWSTR>(v.text.c_str());
            break;
        case CEVT_FILETIME:
            p.val.filetime = pimstore::DateToFileTime(v.date);
            break;
        case CEVT_STREAM:
        case CEVT_BLOB:
            p.val.blob.dwCount = static_cast<DWORD>(v.bytes.size());
            p.val.blob.lpb = reinterpret_cast<LPBYTE>(const_cast<char*>(v.bytes.data()));
            break;
        default:
            p.val.ulVal = v.number;
            break;
        }
    }
    // With no fields there is nothing to set, which counts as success without calling the item.
    // The count is passed as a WORD, so a list must stay below 65536 entries.
    return props.empty() ? S_OK : item->SetProps(0, static_cast<WORD>(props.size()), props.data());
}

} // namespace tarvel::devtool
