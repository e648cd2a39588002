/*
 * Turns a filter text such as [Subject] = "Lunch" AND [Duration] > 30 into a list of terms, and
 * tests items against it. Restriction::Parse reads the text with Scanner, finds each property
 * through PropertyByName and lets the property's type decide which values are allowed. FieldOf and
 * FieldOfProp bring stored properties into the same form as the parsed values, a text or a number,
 * so that Matches can compare the two. TimeBounds draws a rough time window from the same terms.
 */
#include "platform/pimstore/store/Restriction.h"

#include "platform/pimstore/store/OleDate.h"
#include "platform/pimstore/store/Props.h"

#include "pimstore.h"

#include <oleauto.h>

#include <cwctype>

namespace tarvel::pimstore {

namespace {

// One name that a restriction may use and the property behind it. kind ties the name to one kind
// of item.
struct NamedProp {
    const wchar_t* name;
    CEPROPID tag;
    int kind; // 0: every kind
};

// A name missing here, or listed for another kind, makes Parse reject the whole text: Start is
// known for appointments but not for tasks. The type within the tag also decides which values
// Parse accepts for the name.
const NamedProp kNames[] = {
    {L"Subject", PIMPR_SUBJECT, 0},
    {L"Categories", PIMPR_CATEGORIES, 0},
    {L"Body", PIMPR_BODY_TEXT, 0},
    {L"Sensitivity", PIMPR_SENSITIVITY, 0},
    {L"IsRecurring", PIMPR_IS_RECURRING, 0},
    {L"ReminderSet", PIMPR_REMINDER_SET, 0},
    {L"Start", PIMPR_START, olAppointmentItem},
    {L"End", PIMPR_END, olAppointmentItem},
    {L"Location", PIMPR_LOCATION, olAppointmentItem},
    {L"Duration", PIMPR_DURATION, olAppointmentItem},
    {L"AllDayEvent", PIMPR_ALL_DAY_EVENT, olAppointmentItem},
    {L"BusyStatus", PIMPR_BUSY_STATUS, olAppointmentItem},
    {L"MeetingStatus", PIMPR_MEETING_STATUS, olAppointmentItem},
    {L"ReminderMinutesBeforeStart", PIMPR_REMINDER_MINUTES_BEFORE_START, olAppointmentItem},
    {L"StartDate", PIMPR_START_DATE, olTaskItem},
    {L"DueDate", PIMPR_DUE_DATE, olTaskItem},
    {L"DateCompleted", PIMPR_DATE_COMPLETED, olTaskItem},
    {L"Complete", PIMPR_COMPLETE, olTaskItem},
    {L"Importance", PIMPR_IMPORTANCE, olTaskItem},
    {L"TeamTask", PIMPR_TEAM_TASK, olTaskItem},
    {L"ReminderTime", PIMPR_REMINDER_TIME, olTaskItem},
    {L"FileAs", PIMPR_FILEAS, olContactItem},
    {L"FirstName", PIMPR_FIRST_NAME, olContactItem},
    {L"MiddleName", PIMPR_MIDDLE_NAME, olContactItem},
    {L"LastName", PIMPR_LAST_NAME, olContactItem},
    {L"CompanyName", PIMPR_COMPANY_NAME, olContactItem},
    {L"Department", PIMPR_DEPARTMENT, olContactItem},
    {L"JobTitle", PIMPR_JOB_TITLE, olContactItem},
    {L"Email1Address", PIMPR_EMAIL1_ADDRESS, olContactItem},
    {L"Email2Address", PIMPR_EMAIL2_ADDRESS, olContactItem},
    {L"Email3Address", PIMPR_EMAIL3_ADDRESS, olContactItem},
    {L"MobileTelephoneNumber", PIMPR_MOBILE_TELEPHONE_NUMBER, olContactItem},
    {L"BusinessTelephoneNumber", PIMPR_BUSINESS_TELEPHONE_NUMBER, olContactItem},
    {L"HomeTelephoneNumber", PIMPR_HOME_TELEPHONE_NUMBER, olContactItem},
    {L"WebPage", PIMPR_WEB_PAGE, olContactItem},
    {L"Birthday", PIMPR_BIRTHDAY, olContactItem},
    {L"Anniversary", PIMPR_ANNIVERSARY, olContactItem},
};

// Reads the text from left to right, with m_at as the only state. Except for Until, the reading
// methods skip blanks first. It holds a view, so the text must outlive it.
class Scanner {
public:
    explicit Scanner(std::wstring_view text) : m_text(text) {}

    void SkipBlanks()
    {
        while (m_at < m_text.size() && std::iswspace(m_text[m_at]))
            ++m_at;
    }
    bool AtEnd()
    {
        SkipBlanks();
        return m_at >= m_text.size();
    }
    bool Take(wchar_t c)
    {
        SkipBlanks();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    // word must be given in capitals, as only the text is converted. A letter or digit right after
    // it means a longer word: AND is taken from "AND[" but not from "ANDES".
    bool TakeWord(std::wstring_view word)
    {
        SkipBlanks();
        if (m_text.size() - m_at < word.size())
            return false;
        for (size_t i = 0; i < word.size(); ++i)
            if (std::towupper(m_text[m_at + i]) != word[i])
                return false;
        size_t after = m_at + word.size();
        if (after < m_text.size() && std::iswalnum(m_text[after]))
            return false;
        m_at = after;
        return true;
    }
    // Takes everything up to end, blanks included, and steps over end itself. There is no escape:
    // a quoted value stops at the next quotation mark. When end is missing the position stays as
    // it was.
    bool Until(wchar_t end, std::wstring& out)
    {
        size_t stop = m_text.find(end, m_at);
        if (stop == std::wstring_view::npos)
            return false;
        out.assign(m_text.substr(m_at, stop - m_at));
        m_at = stop + 1;
        return true;
    }
    bool Number(double& value)
    {
        SkipBlanks();
        size_t start = m_at;
        if (m_at < m_text.size() && (m_text[m_at] == L'-' || m_text[m_at] == L'+'))
            ++m_at;
        bool digits = false;
        while (m_at < m_text.size() && (std::iswdigit(m_text[m_at]) || m_text[m_at] == L'.')) {
            digits = digits || std::iswdigit(m_text[m_at]);
            ++m_at;
        }
        // A lone sign or point is no number, and the position goes back to where it was.
        if (!digits) {
            m_at = start;
            return false;
        }
        std::wstring number(m_text.substr(start, m_at - start));
        wchar_t* end = nullptr;
        value = wcstod(number.c_str(), &end);
        // The loop above accepts several points, but wcstod stops at the second: "1.2.3" leaves a
        // rest and fails. Exponents are not read, so "1e5" gives 1 and leaves "e5" in the text.
        return end && *end == L'\0';
    }
    wchar_t Peek()
    {
        SkipBlanks();
        return m_at < m_text.size() ? m_text[m_at] : L'\0';
    }

private:
    std::wstring_view m_text;
    size_t m_at = 0;
};

// Reads the text by the user's locale, so the order of day and month follows the user's settings.
// The result is an OLE date.
bool ParseDateText(const std::wstring& text, double& date)
{
    BSTR bstr = SysAllocString(text.c_str());
    if (!bstr)
        return false;
    HRESULT hr = VarDateFromStr(bstr, LOCALE_USER_DEFAULT, 0, &date);
    SysFreeString(bstr);
    return SUCCEEDED(hr);
}

// Negative, zero or positive as a is before, equal to or after b. Both must be texts or both
// numbers, which Matches checks first.
int Compare(const FieldValue& a, const FieldValue& b)
{
    if (a.isText) {
        int r = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.text.c_str(),
                               static_cast<int>(a.text.size()), b.text.c_str(),
                               static_cast<int>(b.text.size()));
        // CompareStringW answers 1, 2 or 3 and CSTR_EQUAL is 2, so this gives -1, 0 or 1.
        return r - CSTR_EQUAL;
    }
    return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
}

} // namespace

// Ignores case and gives 0 for an unknown name. The name's length is passed along, so it needs no
// terminator.
CEPROPID PropertyByName(std::wstring_view name, int kind)
{
    for (const NamedProp& p : kNames) {
        if (p.kind != 0 && p.kind != kind)
            continue;
        if (CompareStringOrdinal(p.name, -1, name.data(), static_cast<int>(name.size()), TRUE) ==
            CSTR_EQUAL)
            return p.tag;
    }
    return 0;
}

std::optional<FieldValue> FieldOf(std::string_view record, CEPROPID tag)
{
    auto ref = FindProp(record, tag);
    if (!ref)
        return std::nullopt;
    return FieldOfProp(*ref);
}

// Relies on the walk in Props.h having checked prop: the data then has the 4 or 8 bytes that its
// type calls for, and the reads below need no checks of their own.
std::optional<FieldValue> FieldOfProp(const PropRef& prop)
{
    FieldValue v;
    switch (TypeFromPropID(prop.tag)) {
    case CEVT_LPWSTR:
        v.isText = true;
        // Stored texts have no terminator, so the length comes from the size in bytes.
        v.text.assign(reinterpret_cast<const wchar_t*>(prop.data), prop.size / 2);
        break;
    case CEVT_FILETIME:
        // The low half of a FILETIME comes first.
        v.number = FileTimeToDate(FILETIME{ReadU32(prop.data), ReadU32(prop.data + 4)});
        break;
    case CEVT_I2:
    case CEVT_I4:
        // The cast keeps the sign: 0xFFFFFFFF becomes -1, not 4294967295. Short integers are
        // stored in 4 bytes as well.
        v.number = static_cast<int32_t>(ReadU32(prop.data));
        break;
    case CEVT_BOOL:
        v.number = ReadU32(prop.data) ? 1 : 0;
        break;
    case CEVT_UI2:
    case CEVT_UI4:
    case CEVT_RECID:
        v.number = ReadU32(prop.data);
        break;
    case CEVT_R8: {
        double d;
        __builtin_memcpy(&d, prop.data, 8);
        v.number = d;
        break;
    }
    // Blobs and streams have no value to compare, so a term on one never matches.
    default:
        return std::nullopt;
    }
    return v;
}

// The text is one or more terms joined by AND, each a name in brackets, an operator and a value.
// Any error gives nullopt rather than the terms read so far, and so does an empty text.
std::optional<Restriction> Restriction::Parse(std::wstring_view text, int kind)
{
    Restriction r;
    Scanner s(text);
    do {
        Term term;
        std::wstring name;
        if (!s.Take(L'[') || !s.Until(L']', name))
            return std::nullopt;
        term.tag = PropertyByName(name, kind);
        if (!term.tag)
            return std::nullopt;
        if (s.Take(L'<')) {
            // The longer operators are tried before settling on the single character. Take skips
            // blanks, so "< =" is read as "<=".
            term.op = s.Take(L'=') ? Op::Le : s.Take(L'>') ? Op::Ne : Op::Lt;
        } else if (s.Take(L'>')) {
            term.op = s.Take(L'=') ? Op::Ge : Op::Gt;
        } else if (s.Take(L'=')) {
            term.op = Op::Eq;
        } else {
            return std::nullopt;
        }
        WORD type = TypeFromPropID(term.tag);
        if (s.Take(L'"')) {
            std::wstring quoted;
            if (!s.Until(L'"', quoted))
                return std::nullopt;
            // Quotes are for texts and dates only. A number in quotes is refused, and so is a text
            // without them.
            if (type == CEVT_LPWSTR) {
                term.value.isText = true;
                term.value.text = quoted;
            } else if (type == CEVT_FILETIME) {
                if (!ParseDateText(quoted, term.value.number))
                    return std::nullopt;
            } else {
                return std::nullopt;
            }
        } else if (type == CEVT_LPWSTR) {
            return std::nullopt;
        } else if (s.TakeWord(L"TRUE")) {
            // The same 1 and 0 that FieldOfProp gives for a CEVT_BOOL.
            term.value.number = 1;
        } else if (s.TakeWord(L"FALSE")) {
            term.value.number = 0;
        } else {
            // A day number may come as "<39448.0".
            if (type == CEVT_FILETIME && s.Peek() == L'<')
                s.Take(L'<');
            if (!s.Number(term.value.number))
                return std::nullopt;
        }
        r.m_terms.push_back(std::move(term));
    } while (s.TakeWord(L"AND"));
    // Whatever follows the last term makes the text invalid, for example an OR.
    if (!s.AtEnd())
        return std::nullopt;
    return r;
}

// Every term must hold. value is asked once for each term reached, and the first failure ends the
// test.
bool Restriction::Matches(const std::function<std::optional<FieldValue>(CEPROPID)>& value) const
{
    for (const Term& t : m_terms) {
        std::optional<FieldValue> v = value(t.tag);
        // An item without the property fails the term whatever the operator, so <> does not find
        // items that lack it.
        if (!v)
            return false;
        if (v->isText != t.value.isText)
            return false;
        int c = Compare(*v, t.value);
        bool ok = false;
        switch (t.op) {
        case Op::Eq:
            ok = c == 0;
            break;
        case Op::Ne:
            ok = c != 0;
            break;
        case Op::Lt:
            ok = c < 0;
            break;
        case Op::Le:
            ok = c <= 0;
            break;
        case Op::Gt:
            ok = c > 0;
            break;
        case Op::Ge:
            ok = c >= 0;
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// Only narrows what the caller put into from and to, so both must be set beforehand. Items that
// can match end at or after from and start at or before to.
void Restriction::TimeBounds(double* from, double* to) const
{
    for (const Term& t : m_terms) {
        // Gt counts like Ge, so the window may be slightly wider than the terms; Matches still has
        // to decide. With [End] > 39448, a from of 39000 becomes 39448, and an item ending exactly
        // then is inside the window but does not match.
        if (t.tag == PIMPR_END && (t.op == Op::Ge || t.op == Op::Gt || t.op == Op::Eq))
            *from = std::max(*from, t.value.number);
        if (t.tag == PIMPR_START && (t.op == Op::Lt || t.op == Op::Le || t.op == Op::Eq))
            *to = std::min(*to, t.value.number);
    }
}

} // namespace tarvel::pimstore
