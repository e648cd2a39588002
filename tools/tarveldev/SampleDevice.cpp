/*
 * Builds the sample store in four passes over one ItemWriter: recurring series, single
 * appointments, tasks and contacts. Every appointment and task date is an offset from today, so
 * the mix of past, current and coming items stays the same whichever day the tool runs. Each pass
 * fills plain structs and hands them to the writer; recurrence and occurrence changes travel as
 * lambdas in those structs. The writer counts failures and the passes do not stop for them, so the
 * result is known only once all four have run.
 */
#include "tools/tarveldev/SampleDevice.h"

#include "tools/tarveldev/ItemWriter.h"

#include "platform/pimstore/store/OleDate.h"

#include <cmath>

namespace tarvel::devtool {

namespace {

// Drops the time of day from day before adding the clock time, so a today with a fraction does no
// harm. Minutes are counted out of 1440: At(d, 9, 30) is the date of d plus 570 / 1440, about
// 0.396.
double At(double day, int hour, int minute = 0)
{
    return std::floor(day) + (hour * 60 + minute) / 1440.0;
}

// The Monday of the week of day.
double MondayOf(double day)
{
    // The shift treats weekday 0 as Sunday and makes Monday the first day: Monday (1) goes back 0
    // days, Wednesday (3) goes back 2, and Sunday (0) goes back 6, to the week that is ending.
    int weekday = pimstore::WeekdayOf(pimstore::DayOf(day));
    return std::floor(day) - ((weekday + 6) % 7);
}

// Moves one occurrence of a series and keeps its length. When the pattern has no occurrence on
// day, the series stays as it was, and the caller is not told.
void MoveOccurrence(IRecurrencePattern* pattern, double day, double newStart)
{
    IAppointment* o = nullptr;
    if (FAILED(pattern->GetOccurrence(day, &o)))
        return;
    // Both times are read before either is written, because the length must come from the old
    // position. A stand-up from 9:00 to 9:15 moved to 10:30 therefore ends at 10:45.
    double start = 0, end = 0;
    o->get_Start(&start);
    o->get_End(&end);
    o->put_Start(newStart);
    o->put_End(newStart + (end - start));
    // The new times are set on the occurrence object, and Save is what stores them as an exception
    // to the series.
    o->Save();
    o->Release();
}

// Takes one occurrence out of a series; the rest of the series is not touched. As with a move, a
// day without an occurrence is passed over silently.
void DeleteOccurrence(IRecurrencePattern* pattern, double day)
{
    IAppointment* o = nullptr;
    if (FAILED(pattern->GetOccurrence(day, &o)))
        return;
    o->Delete();
    o->Release();
}

// Adds the repeating appointments. Several lambdas hold references to locals of this function, so
// the writer has to run them before it returns. Each weekly series starts on a weekday that is in
// its own mask, so the start is itself an occurrence.
void SeedSeries(ItemWriter& w, double today)
{
    double monday = MondayOf(today);
    ItemWriter::Appointment team;
    team.subject = L"Team meeting";
    // Two weeks before this week's Monday is again a Monday, which agrees with the olMonday mask
    // below and gives the series a past.
    team.start = At(monday - 14, 9, 30);
    team.location = L"Room 2";
    team.categories = L"Work";
    team.reminderMinutes = 10;
    team.attendees = {{L"Anna Fischer", L"anna.fischer@example.com"},
                      {L"Tom Brooks", L"tom.brooks@example.com"}};
    team.pattern = [](IRecurrencePattern* p) {
        p->put_RecurrenceType(olRecursWeekly);
        p->put_DayOfWeekMask(olMonday);
    };
    w.Add(team);

    ItemWriter::Appointment standup;
    standup.subject = L"Daily stand-up";
    standup.start = At(monday - 14, 9, 0);
    standup.minutes = 15;
    standup.categories = L"Work";
    standup.pattern = [&](IRecurrencePattern* p) {
        p->put_RecurrenceType(olRecursWeekly);
        // 62 is 2 + 4 + 8 + 16 + 32, the bits of Monday to Friday.
        p->put_DayOfWeekMask(62);
        p->put_PatternStartDate(monday - 14);
        p->put_NoEndDate(VARIANT_FALSE);
        // The series ends by count: 30 weekday meetings fill six weeks, from monday - 14 to the
        // Friday at monday + 25. Both exceptions below fall inside that span.
        p->put_Occurrences(30);
    };
    standup.exceptions = [&](IRecurrencePattern* p) {
        // Wednesday of this week moves from 9:00 to 10:30, and last week's Friday is deleted. Both
        // must be days the pattern produces, or the helpers change nothing.
        MoveOccurrence(p, monday + 2, At(monday + 2, 10, 30));
        DeleteOccurrence(p, monday - 3);
    };
    w.Add(standup);

    ItemWriter::Appointment gym;
    gym.subject = L"Gym";
    // monday - 13 is a Tuesday, the first of the two weekdays in the mask.
    gym.start = At(monday - 13, 18, 0);
    gym.minutes = 90;
    gym.location = L"Fitness First";
    gym.categories = L"Health";
    gym.pattern = [](IRecurrencePattern* p) {
        p->put_RecurrenceType(olRecursWeekly);
        p->put_DayOfWeekMask(olTuesday | olThursday);
    };
    // monday + 8 is Tuesday of next week, so the gap shows among the coming occurrences.
    gym.exceptions = [&](IRecurrencePattern* p) { DeleteOccurrence(p, monday + 8); };
    w.Add(gym);

    ItemWriter::Appointment book;
    book.subject = L"Book club";
    // The start supplies the time of day, while the pattern picks the days: the third Thursday of
    // a month. Third Thursdays are at most 35 days apart, so going back 40 days always leaves at
    // least one in the past.
    book.start = At(today - 40, 19, 30);
    book.minutes = 120;
    book.location = L"Library, room B";
    book.categories = L"Personal";
    book.pattern = [&](IRecurrencePattern* p) {
        p->put_RecurrenceType(olRecursMonthNth);
        p->put_DayOfWeekMask(olThursday);
        p->put_Instance(3);
        p->put_PatternStartDate(std::floor(today - 40));
    };
    w.Add(book);

    ItemWriter::Appointment rent;
    rent.subject = L"Pay rent";
    // Sixty days back takes in at least one first of the month, so the series has a past
    // occurrence. The start itself need not be a first; put_DayOfMonth decides the day.
    rent.start = today - 60;
    rent.allDay = true;
    rent.busy = olFree;
    rent.categories = L"Personal";
    rent.pattern = [&](IRecurrencePattern* p) {
        p->put_RecurrenceType(olRecursMonthly);
        p->put_DayOfMonth(1);
        p->put_PatternStartDate(std::floor(today - 60));
    };
    w.Add(rent);

    // The date is taken five days ahead and then set back three years, so an occurrence is always
    // close. With today at 10 June 2024, the series starts on 15 June 2021 and next falls on 15
    // June 2024.
    pimstore::CivilDate anniversary = pimstore::CivilFromDay(pimstore::DayOf(today + 5));
    ItemWriter::Appointment wedding;
    wedding.subject = L"Wedding anniversary";
    wedding.start = pimstore::DateOf(
        pimstore::DayFromCivil(anniversary.year - 3, anniversary.month, anniversary.day));
    wedding.allDay = true;
    wedding.busy = olFree;
    wedding.categories = L"Family";
    // 1440 minutes is one full day of warning.
    wedding.reminderMinutes = 1440;
    wedding.pattern = [&](IRecurrencePattern* p) {
        p->put_RecurrenceType(olRecursYearly);
        p->put_MonthOfYear(anniversary.month);
        p->put_DayOfMonth(anniversary.day);
    };
    w.Add(wedding);
}

// Adds the appointments that do not repeat, from ten days back to seventeen days ahead. They cover
// private, tentative and out-of-office entries, meetings with attendees, and events of one and of
// several days.
void SeedSingles(ItemWriter& w, double today)
{
    // Only fills the struct and returns it, so a caller can change fields before passing it to
    // w.Add. Appointments made here start with a 15 minute reminder, which the dentist entry
    // raises to 60; the two all-day events are built by hand and set none.
    auto add = [&](const wchar_t* subject, double start, double minutes, const wchar_t* location,
                   const wchar_t* categories) {
        ItemWriter::Appointment a;
        a.subject = subject;
        a.start = start;
        a.minutes = minutes;
        a.location = location;
        a.categories = categories;
        a.reminderMinutes = 15;
        return a;
    };
    auto dentist = add(L"Dentist", At(today + 1, 8, 30), 45, L"Dr. Lee, 12 Main St", L"Health");
    dentist.notes = L"Bring the insurance card and the forms from last visit.";
    dentist.reminderMinutes = 60;
    w.Add(dentist);
    w.Add(add(L"Lunch with Sarah", At(today, 12, 30), 60, L"Cafe Roma", L"Personal"));
    auto review = add(L"Project review", At(today + 3, 14, 0), 90, L"Board room", L"Work");
    review.attendees = {{L"Anna Fischer", L"anna.fischer@example.com"},
                        {L"Miguel Santos", L"miguel.santos@example.com"},
                        {L"Priya Natarajan", L"priya@example.com"}};
    w.Add(review);
    auto flight =
        add(L"Flight to Berlin", At(today + 9, 7, 15), 150, L"Airport, terminal 2", L"Travel");
    flight.busy = olOutOfOffice;
    flight.notes = L"Booking code XK42PL, seat 14C.";
    w.Add(flight);
    ItemWriter::Appointment conference;
    conference.subject = L"Conference";
    // Begins the day after the flight and spans three days, today + 10 to today + 12.
    conference.start = today + 10;
    conference.allDay = true;
    conference.allDayDays = 3;
    conference.busy = olOutOfOffice;
    conference.location = L"Berlin";
    conference.categories = L"Work, Travel";
    w.Add(conference);
    ItemWriter::Appointment holiday;
    holiday.subject = L"Company holiday";
    holiday.start = today + 17;
    holiday.allDay = true;
    holiday.busy = olFree;
    holiday.categories = L"Work";
    w.Add(holiday);
    w.Add(add(L"Parents' evening", At(today - 3, 19, 0), 60, L"School", L"Family"));
    auto car = add(L"Car service", At(today - 6, 8, 0), 120, L"Garage Miller", L"Personal");
    car.busy = olTentative;
    w.Add(car);
    auto call = add(L"Call with supplier", At(today - 1, 16, 0), 30, L"", L"Work");
    call.sensitivity = olPrivate;
    w.Add(call);
    w.Add(add(L"Birthday party", At(today + 6, 15, 0), 180, L"Grandma's house", L"Family"));
    w.Add(add(L"Quarterly planning", At(today + 2, 9, 0), 180, L"Room 5", L"Work"));
    // 150 minutes from 22:00 ends at 0:30, so this appointment crosses midnight.
    w.Add(add(L"Late show", At(today + 4, 22, 0), 150, L"Odeon", L"Personal"));
    // An appointment of zero length, whose start and end are the same, with no place or category.
    w.Add(add(L"Renew passport", At(today + 8, 10, 0), 0, L"", L""));
    w.Add(add(L"Haircut", At(today - 10, 17, 30), 30, L"Salon", L""));
    w.Add(add(L"Parcel delivery", At(today + 13, 11, 0), 60, L"Home", L"Personal"));
}

// Adds tasks in the states a task list has to tell apart. An open task due before today is
// overdue, while the two completed ones also have past due dates; PIM_NO_DATE gives a task no due
// date.
void SeedTasks(ItemWriter& w, double today)
{
    auto task = [&](const wchar_t* subject, double due, long importance,
                    const wchar_t* categories) {
        ItemWriter::Task t;
        t.subject = subject;
        t.due = due;
        t.importance = importance;
        t.categories = categories;
        return t;
    };
    auto expenses = task(L"Submit expense report", today, olImportanceHigh, L"Work");
    expenses.reminder = At(today, 9);
    w.Add(expenses);
    w.Add(task(L"Renew car insurance", today - 3, olImportanceNormal, L"Personal"));
    w.Add(task(L"Read design document", PIM_NO_DATE, olImportanceLow, L"Work"));
    auto hotel = task(L"Book hotel for Berlin", today + 5, olImportanceHigh, L"Travel");
    hotel.start = today;
    w.Add(hotel);
    auto plumber = task(L"Call plumber", today - 1, olImportanceNormal, L"Personal");
    plumber.complete = true;
    w.Add(plumber);
    // Monday plus 5 is Saturday, which matches the mask. When today is a Sunday that Saturday was
    // yesterday, because MondayOf goes back six days.
    auto plants = task(L"Water the plants", MondayOf(today) + 5, olImportanceLow, L"Personal");
    plants.pattern = [](IRecurrencePattern* p) {
        p->put_RecurrenceType(olRecursWeekly);
        p->put_DayOfWeekMask(olSaturday);
    };
    w.Add(plants);
    auto present = task(L"Buy birthday present", today + 4, olImportanceNormal, L"Family");
    present.notes = L"Ideas: a book, garden tools, concert tickets.";
    w.Add(present);
    w.Add(task(L"Clean up inbox", today + 14, olImportanceLow, L""));
    auto slides = task(L"Prepare slides", today + 2, olImportanceHigh, L"Work");
    slides.team = true;
    slides.start = today - 2;
    w.Add(slides);
    auto invoices = task(L"Pay invoices", today - 5, olImportanceNormal, L"Work");
    invoices.complete = true;
    w.Add(invoices);
    auto trip = task(L"Plan holiday", PIM_NO_DATE, olImportanceNormal, L"Personal");
    trip.notes = L"Compare the coast and the mountains; ask about school holidays.";
    w.Add(trip);
    auto backup = task(L"Back up laptop", std::floor(today) + 1, olImportanceNormal, L"Work");
    backup.pattern = [&](IRecurrencePattern* p) {
        p->put_RecurrenceType(olRecursMonthly);
        // The day of the month is that of tomorrow, the same day as the due date, so the first due
        // date lies on the pattern. If today is the 14th, both say the 15th.
        p->put_DayOfMonth(pimstore::CivilFromDay(pimstore::DayOf(today + 1)).day);
    };
    w.Add(backup);
}

// Adds 39 named contacts and two without a person's name. Fields are chosen by remainders of the
// index i, so the set is the same on each run apart from the month of some dates, and different
// combinations of filled and empty fields turn up.
void SeedContacts(ItemWriter& w, double today)
{
    static const wchar_t* const first[] = {
        L"Anna",   L"Tom",   L"Miguel", L"Priya",  L"Sarah", L"David", L"Mei",   L"Lars",
        L"Fatima", L"John",  L"Olga",   L"Pedro",  L"Emma",  L"Yusuf", L"Chloe", L"Ravi",
        L"Ingrid", L"Kenji", L"Laura",  L"Samuel", L"Nora",  L"Omar",  L"Zoe",   L"Peter",
        L"Hannah", L"Luis",  L"Grace",  L"Felix",  L"Alice", L"Marco", L"Julia", L"Ahmed",
        L"Sofia",  L"Ben",   L"Clara",  L"Ivan",   L"Maya",  L"Noah",  L"Eva"};
    static const wchar_t* const last[] = {
        L"Fischer", L"Brooks",  L"Santos", L"Natarajan", L"Miller", L"Cohen",  L"Wang",
        L"Berg",    L"Haddad",  L"Smith",  L"Petrova",   L"Alves",  L"Dubois", L"Kaya",
        L"Martin",  L"Patel",   L"Larsen", L"Tanaka",    L"Rossi",  L"Okafor", L"Lindqvist",
        L"Farouk",  L"Adams",   L"Novak",  L"Schmidt",   L"Garcia", L"Kim",    L"Weber",
        L"Baker",   L"Bianchi", L"Keller", L"Hassan",    L"Costa",  L"Young",  L"Meyer",
        L"Ivanov",  L"Singh",   L"Walker", L"Horvat"};
    static const wchar_t* const companies[] = {L"Northwind Traders", L"Contoso Ltd", L"Fabrikam",
                                               L"Litware Inc", L"Adventure Works"};
    static const wchar_t* const cities[] = {L"Springfield", L"Riverton", L"Lakeside",
                                            L"Hill Valley", L"Fairview"};
    // Both name tables hold 39 entries, so each first name meets the last name at the same
    // position. The remainder on last only matters if first grows longer.
    const int count = static_cast<int>(std::size(first));
    pimstore::CivilDate now = pimstore::CivilFromDay(pimstore::DayOf(today));
    for (int i = 0; i < count; ++i) {
        std::wstring f = first[i], l = last[i % std::size(last)];
        std::wstring id = std::to_wstring(100 + i);
        std::vector<std::pair<CEPROPID, std::wstring>> texts = {
            {PIMPR_FIRST_NAME, f},
            {PIMPR_LAST_NAME, l},
            {PIMPR_MOBILE_TELEPHONE_NUMBER, L"(555) 010-" + std::to_wstring(1000 + i * 7)},
            {PIMPR_EMAIL1_ADDRESS, f + L"." + l + L"@example.com"},
            {PIMPR_CATEGORIES, i % 3 == 0   ? L"Work"
                               : i % 3 == 1 ? L"Personal"
                                            : L"Family"},
        };
        // Even indexes get work details. Stepping by 2 through five companies still reaches each
        // one: 0, 2, 4, 1, 3.
        if (i % 2 == 0) {
            texts.push_back({PIMPR_COMPANY_NAME, companies[i % std::size(companies)]});
            texts.push_back({PIMPR_JOB_TITLE, i % 4 == 0 ? L"Sales manager" : L"Engineer"});
            texts.push_back({PIMPR_BUSINESS_TELEPHONE_NUMBER, L"(555) 020-" + id});
            texts.push_back({PIMPR_BUSINESS_ADDRESS_STREET, id + L" Market Street"});
            texts.push_back({PIMPR_BUSINESS_ADDRESS_CITY, cities[i % std::size(cities)]});
            texts.push_back({PIMPR_BUSINESS_ADDRESS_POSTAL_CODE, L"1" + id});
        }
        if (i % 3 == 1) {
            texts.push_back({PIMPR_HOME_TELEPHONE_NUMBER, L"(555) 030-" + id});
            texts.push_back({PIMPR_HOME_ADDRESS_STREET, id + L" Elm Road"});
            // The offset of 2 keeps the home city different from the business city for contacts
            // that have both, such as i = 4: Fairview for work and Riverton for home.
            texts.push_back({PIMPR_HOME_ADDRESS_CITY, cities[(i + 2) % std::size(cities)]});
        }
        if (i % 5 == 0)
            texts.push_back({PIMPR_WEB_PAGE, L"http://www.example.com/~" + f});
        if (i % 6 == 0)
            texts.push_back(
                {PIMPR_BODY_TEXT, L"Met at the spring fair. Prefers calls after 5 pm."});
        if (i % 4 == 3)
            texts.push_back({PIMPR_EMAIL2_ADDRESS, f + L"@home.example.net"});
        // Birthdays spread over the year, several of them this month.
        double birthday = 0;
        if (i % 3 == 0) {
            // Multiples of 12 get the current month, which makes four contacts: 0, 12, 24 and 36.
            // The others here land in April, July or October; i = 3 gives 16 April 1963.
            int month = i % 4 == 0 ? now.month : 1 + i % 12;
            // Stays within 1 to 28, so the day exists in every month.
            int day = 1 + (i * 5) % 28;
            birthday = pimstore::DateOf(pimstore::DayFromCivil(1960 + i, month, day));
        }
        double anniversary =
            i % 9 == 4
                ? pimstore::DateOf(pimstore::DayFromCivil(1995 + i % 20, now.month, 10 + i % 15))
                : 0;
        std::string picture =
            i % 8 == 1 ? MakePicture(48, RGB(40 * (i % 6), 90, 200), RGB(250, 200 - i * 3, 60))
                       : "";
        w.AddContact(texts, birthday, anniversary, picture, i == count - 1);
    }
    // One contact with only a company and one with only an e-mail address, for code that must find
    // something to show when there is no personal name.
    w.AddContact(
        {{PIMPR_COMPANY_NAME, L"City Taxi"}, {PIMPR_BUSINESS_TELEPHONE_NUMBER, L"(555) 040-0000"}});
    w.AddContact({{PIMPR_EMAIL1_ADDRESS, L"newsletter@example.org"}});
}

} // namespace

// Returns E_FAIL if the writer counted any failure. Items written before or after a failure stay
// in the store, so a failed run can leave it partly filled.
HRESULT SeedSampleDevice(ToolSession& session, double today)
{
    ItemWriter writer(session);
    SeedSeries(writer, today);
    SeedSingles(writer, today);
    SeedTasks(writer, today);
    SeedContacts(writer, today);
    return writer.Failures() == 0 ? S_OK : E_FAIL;
}

} // namespace tarvel::devtool
