/*
 * Turns a contact, appointment or task into a card of plain texts: a title, subtitles and labelled
 * fields. ItemCardContent picks the function for the item's kind, which sets the title and then
 * adds fields through a CardBuilder. Fields appear in the order of those calls and of the tables
 * below, and empty values are left out, so the card functions needn't test what an item has.
 * CardContent::Text flattens the finished card into lines.
 */
#include "platform/pimstore/poom/ItemCardContent.h"

#include "platform/pimstore/poom/PoomItem.h"
#include "platform/pimstore/store/OleDate.h"

#include <initializer_list>

namespace tarvel::pimstore {

namespace {

struct Labelled {
    const wchar_t* label;
    CEPROPID tag;
};

// The order of the rows is the order on the card.
const Labelled kPhones[] = {
    {L"Mobile", PIMPR_MOBILE_TELEPHONE_NUMBER},    {L"Work", PIMPR_BUSINESS_TELEPHONE_NUMBER},
    {L"Work 2", PIMPR_BUSINESS2_TELEPHONE_NUMBER}, {L"Home", PIMPR_HOME_TELEPHONE_NUMBER},
    {L"Home 2", PIMPR_HOME2_TELEPHONE_NUMBER},     {L"Work fax", PIMPR_BUSINESS_FAX_NUMBER},
    {L"Home fax", PIMPR_HOME_FAX_NUMBER},          {L"Pager", PIMPR_PAGER_NUMBER},
    {L"Car", PIMPR_CAR_TELEPHONE_NUMBER},          {L"Radio", PIMPR_RADIO_TELEPHONE_NUMBER},
    {L"Company", PIMPR_COMPANY_TELEPHONE_NUMBER},  {L"Assistant", PIMPR_ASSISTANT_TELEPHONE_NUMBER},
};
const Labelled kAddresses[] = {
    {L"E-mail", PIMPR_EMAIL1_ADDRESS},   {L"E-mail 2", PIMPR_EMAIL2_ADDRESS},
    {L"E-mail 3", PIMPR_EMAIL3_ADDRESS}, {L"IM", PIMPR_IM1_ADDRESS},
    {L"IM 2", PIMPR_IM2_ADDRESS},        {L"IM 3", PIMPR_IM3_ADDRESS},
    {L"Web page", PIMPR_WEB_PAGE},
};

// An address is stored as one text, as separate parts, or both. A street tag of 0 means there are
// no parts to read, and the other part tags are then ignored.
struct PostalAddress {
    const wchar_t* label;
    CEPROPID whole, street, city, state, postalCode, country;
};
const PostalAddress kPostal[] = {
    {L"Work address", PIMPR_BUSINESS_ADDRESS, PIMPR_BUSINESS_ADDRESS_STREET,
     PIMPR_BUSINESS_ADDRESS_CITY, PIMPR_BUSINESS_ADDRESS_STATE, PIMPR_BUSINESS_ADDRESS_POSTAL_CODE,
     PIMPR_BUSINESS_ADDRESS_COUNTRY},
    {L"Home address", PIMPR_HOME_ADDRESS, PIMPR_HOME_ADDRESS_STREET, PIMPR_HOME_ADDRESS_CITY,
     PIMPR_HOME_ADDRESS_STATE, PIMPR_HOME_ADDRESS_POSTAL_CODE, PIMPR_HOME_ADDRESS_COUNTRY},
    {L"Other address", PIMPR_OTHER_ADDRESS, 0, 0, 0, 0, 0},
};

// The texts joined by the separator, leaving out the empty ones.
std::wstring Joined(std::initializer_list<std::wstring> parts, const wchar_t* separator)
{
    std::wstring out;
    // The separator goes in only once something has been written, so "Ann", "" and "Lee" joined by
    // a space give "Ann Lee", with no doubled, leading or trailing space.
    for (const std::wstring& part : parts)
        if (!part.empty())
            out += (out.empty() ? L"" : separator) + part;
    return out;
}

std::wstring FormattedDate(double date, bool withTime)
{
    // Zero and below, and PIM_NO_DATE and above, count as no date. They give an empty text, which
    // makes CardBuilder drop the field.
    if (date <= 0 || date >= PIM_NO_DATE)
        return {};
    SYSTEMTIME st{};
    if (!VariantTimeToSystemTime(date, &st))
        return {};
    // Both start empty, so a failed format call leaves an empty text rather than undefined
    // characters.
    wchar_t day[80] = L"", time[40] = L"";
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, day, 80);
    if (!withTime)
        return day;
    GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &st, nullptr, time, 40);
    return std::wstring(day) + L" " + time;
}

// Appends to the card's fields, with Add as the one place where empty values are dropped. It holds
// references to the item and the card, so it must not outlive either.
class CardBuilder {
public:
    CardBuilder(PoomItemBase& item, CardContent& card) : m_item(item), m_card(card) {}

    void Text(const wchar_t* label, CEPROPID tag) { Add(label, m_item.Text(tag)); }
    void Texts(const Labelled* begin, const Labelled* end)
    {
        for (const Labelled* f = begin; f != end; ++f)
            Text(f->label, f->tag);
    }
    void Date(const wchar_t* label, CEPROPID tag, bool withTime)
    {
        // PIM_NO_DATE is the fallback for an item without this date, and FormattedDate turns it
        // into an empty text.
        Add(label, FormattedDate(m_item.Date(tag, PIM_NO_DATE), withTime));
    }
    void Address(const PostalAddress& a)
    {
        std::wstring text;
        // Street, town line and country go on separate lines. "1 Oak Rd", "Arden", "ZZ", "123" and
        // no country give "1 Oak Rd", then "Arden, ZZ 123"; without the state the second line is
        // "Arden 123". The nested joins keep commas and line breaks from standing next to a
        // missing part.
        if (a.street)
            text = Joined({m_item.Text(a.street),
                           Joined({Joined({m_item.Text(a.city), m_item.Text(a.state)}, L", "),
                                   m_item.Text(a.postalCode)},
                                  L" "),
                           m_item.Text(a.country)},
                          L"\n");
        // The parts win when at least one has text; otherwise the address stored as a whole is
        // shown.
        Add(a.label, text.empty() ? m_item.Text(a.whole) : text);
    }
    void Add(const wchar_t* label, const std::wstring& value)
    {
        if (!value.empty())
            m_card.fields.push_back({label, value});
    }

private:
    PoomItemBase& m_item;
    CardContent& m_card;
};

void ContactCard(PoomItemBase& item, CardContent& card)
{
    card.title =
        Joined({item.Text(PIMPR_TITLE), item.Text(PIMPR_FIRST_NAME), item.Text(PIMPR_MIDDLE_NAME),
                item.Text(PIMPR_LAST_NAME), item.Text(PIMPR_SUFFIX)},
               L" ");
    // Without any part of a name the file-as text heads the card. This must come before the
    // subtitles, which are compared with the title.
    if (card.title.empty())
        card.title = item.Text(PIMPR_FILEAS);
    for (CEPROPID tag : {PIMPR_JOB_TITLE, PIMPR_DEPARTMENT, PIMPR_COMPANY_NAME}) {
        std::wstring line = item.Text(tag);
        // A contact known only by its company is headed by it once.
        if (!line.empty() && line != card.title)
            card.subtitles.push_back(line);
    }
    card.picture = item.Bytes(PIMPR_PICTURE);
    CardBuilder b(item, card);
    b.Texts(std::begin(kPhones), std::end(kPhones));
    b.Texts(std::begin(kAddresses), std::end(kAddresses));
    for (const PostalAddress& a : kPostal)
        b.Address(a);
    b.Date(L"Birthday", PIMPR_BIRTHDAY, false);
    b.Date(L"Anniversary", PIMPR_ANNIVERSARY, false);
    b.Text(L"Nickname", PIMPR_NICKNAME);
    b.Text(L"Categories", PIMPR_CATEGORIES);
    b.Text(L"Notes", PIMPR_BODY_TEXT);
}

void AppointmentCard(PoomItemBase& item, CardContent& card)
{
    card.title = item.Text(PIMPR_SUBJECT);
    CardBuilder b(item, card);
    b.Text(L"Location", PIMPR_LOCATION);
    // An all-day event shows its dates without times.
    const bool allDay = item.Number(PIMPR_ALL_DAY_EVENT) != 0;
    b.Date(L"Starts", PIMPR_START, !allDay);
    b.Date(L"Ends", PIMPR_END, !allDay);
    b.Text(L"Categories", PIMPR_CATEGORIES);
    b.Text(L"Notes", PIMPR_BODY_TEXT);
}

// The dates of a task are shown without a time. A task with no completion date simply has no
// "Completed" line.
void TaskCard(PoomItemBase& item, CardContent& card)
{
    card.title = item.Text(PIMPR_SUBJECT);
    CardBuilder b(item, card);
    b.Date(L"Starts", PIMPR_START_DATE, false);
    b.Date(L"Due", PIMPR_DUE_DATE, false);
    b.Date(L"Completed", PIMPR_DATE_COMPLETED, false);
    b.Text(L"Categories", PIMPR_CATEGORIES);
    b.Text(L"Notes", PIMPR_BODY_TEXT);
}

} // namespace

// One line for the title, one for each subtitle, then "label: value" for each field. A value with
// line breaks, such as a postal address, runs over several lines with the label on the first only.
std::wstring CardContent::Text() const
{
    std::wstring text = title;
    for (const std::wstring& line : subtitles)
        text += L"\n" + line;
    for (const CardField& f : fields)
        text += L"\n" + f.label + L": " + f.value;
    return text;
}

CardContent ItemCardContent(PoomItemBase& item)
{
    CardContent card;
    switch (item.Kind()) {
    case olContactItem:
        ContactCard(item, card);
        break;
    case olAppointmentItem:
        AppointmentCard(item, card);
        break;
    // Every kind other than contact and appointment is shown as a task, so a new kind needs its
    // own case here.
    default:
        TaskCard(item, card);
        break;
    }
    return card;
}

} // namespace tarvel::pimstore
