/*
 * Translates between the short list of recurrence codes the editors offer and the full pattern
 * stored in an item. ClassifyRecurrence reads a pattern into a code, ApplyRecurrenceCode writes a
 * code back for a reference day, and the Rederive functions chain the two so that a pattern
 * follows a moved date. What the list cannot express becomes the custom code, which is never
 * written back. The last two functions leave the arithmetic of a pattern's end and count to the
 * store, using an appointment that is not saved.
 */
#include "Dialogs/editors/RecurrenceCodes.h"

#include "core/DateTime.h"
#include "core/LanguageModule.h"
#include "core/RefString.h"
#include "pim/AppointmentItem.h"
#include "pim/PimCom.h"
#include "pim/PimConnection.h"
#include "pim/TaskItem.h"
#include "settings/ChoiceSetting.h"
#include "Dialogs/editors/EditorIds.h"

namespace {

// Seven bits, one for each day of the week.
constexpr DWORD kAllDays = 127;

// String ids of the entries.

bool IsSingleDay(DWORD mask)
{
    mask &= kAllDays;
    // Clearing the lowest set bit leaves zero only when there was just one: 4 & 3 is 0, but 6 & 5
    // is 4.
    return mask != 0 && (mask & (mask - 1)) == 0;
}

// Interval of the weekly codes 2 to 5 and the monthly codes 6 to 9.
constexpr int kWeeklyIntervals[] = {1, 2, 3, 4};
constexpr int kMonthlyIntervals[] = {1, 2, 3, 6};

// The position in the table is the offset from the first code, so the tables must keep the order
// of the codes. A monthly interval of 6 is at index 3 and gives the fourth monthly code; an
// interval of 5 is in neither table and gives custom.
int CodeForInterval(const int (&intervals)[4], int firstCode, int interval)
{
    for (int i = 0; i < 4; ++i)
        if (intervals[i] == interval)
            return firstCode + i;
    return kRecurCustom;
}

// The reference day with its weekday right and no time of day.
SYSTEMTIME NormalisedDay(const SYSTEMTIME& reference)
{
    SYSTEMTIME day = reference;
    ClearTimeOfDay(day);
    // The way through a date and back recomputes the weekday, which may be out of step in the
    // reference.
    double date = SystemTimeToDate(day);
    if (date != 0)
        DateToSystemTime(date, day);
    return day;
}

void FormatLocaleDate(const SYSTEMTIME& date, const wchar_t* picture, wchar_t* out, int size)
{
    out[0] = 0;
    if (GetDateFormatW(LOCALE_USER_DEFAULT, 0, &date, picture, out, size) == 0)
        out[0] = 0;
}

// Whether the locale's short date puts the day first ("dd/MM/yyyy").
bool ShortDateBeginsWithDay()
{
    wchar_t picture[80] = L"";
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, picture, 80) == 0)
        return false;
    const wchar_t* p = picture;
    // A picture may open with blanks or a quote, which say nothing about the order.
    while (*p == L' ' || *p == L'\'')
        ++p;
    return *p == L'd';
}

// Hands the pattern to a new appointment of the store and lets the reader
// take what the store computed; the appointment is released unsaved.
template <class Reader>
bool AskStore(PimConnection* connection, const RecurrenceInfo* pattern, Reader read)
{
    if (!connection || !pattern || !connection->EnsureLoggedOn())
        return false;
    ComPtr<IAppointment> appointment(connection->CreateAppointment());
    if (!appointment)
        return false;
    ComPtr<IRecurrencePattern> storePattern;
    if (FAILED(appointment->GetRecurrencePattern(storePattern.Out())) || !storePattern)
        return false;
    // The pattern has to be in the store's object before the reader asks for computed values.
    RecurrenceInfo::WriteToPattern(pattern, storePattern.Get());
    return read(storePattern.Get());
}

} // namespace

// Day 15 gives (15 - 1) / 7 = 2, the third such weekday of the month. Days 29 to 31 give 4, which
// is the code for the last one.
int NthWeekdayCode(int dayOfMonth)
{
    int week = (dayOfMonth - 1) / 7;
    if (week < 0)
        week = 0;
    if (week > 4)
        week = 4;
    return kRecurFirstWeekday + week;
}

int ClassifyRecurrence(const RecurrenceInfo* p)
{
    if (!p)
        return kRecurNone;
    // A pattern that ends after its first occurrence does not repeat; a count
    // left over from before the pattern lost its end means nothing.
    if (!p->noEndDate && p->occurrences == 1)
        return kRecurNone;
    switch (p->type) {
    case olRecursWeekly:
        // Every day is kept as a weekly pattern with all seven days set, the form
        // ApplyRecurrenceCode writes.
        if ((p->dayOfWeekMask & kAllDays) == kAllDays)
            return p->interval == 1 ? kRecurEveryDay : kRecurCustom;
        if (IsSingleDay(p->dayOfWeekMask))
            return CodeForInterval(kWeeklyIntervals, kRecurWeekly, p->interval);
        return kRecurCustom;
    case olRecursMonthly:
        return CodeForInterval(kMonthlyIntervals, kRecurMonthly, p->interval);
    case olRecursMonthNth:
        // Instances 1 to 5 map onto consecutive codes, so instance 3 is the first weekday code
        // plus 2.
        if (IsSingleDay(p->dayOfWeekMask) && p->instance >= 1 && p->instance <= 5 &&
            p->interval == 1)
            return kRecurFirstWeekday + p->instance - 1;
        return kRecurCustom;
    case olRecursYearly:
        return kRecurYearly;
    case olRecursDaily:
    case olRecursYearNth:
        return kRecurCustom;
    default:
        return kRecurNone;
    }
}

// Leaves the pattern alone for the custom code and for codes out of range. For a repeating code
// the end settings are not touched, so a pattern still limited to one occurrence goes on being
// classified as none until the caller changes them.
void ApplyRecurrenceCode(int code, const SYSTEMTIME* reference, RecurrenceInfo* p)
{
    if (!p || !reference || code == kRecurCustom || code < kRecurNone || code > kRecurCustom)
        return;
    const SYSTEMTIME day = NormalisedDay(*reference);
    // A single occurrence with an end is what ClassifyRecurrence reads as no recurrence; the type
    // and interval stay as they were.
    if (code == kRecurNone) {
        p->occurrences = 1;
        p->noEndDate = 0;
        p->patternEnd = day;
        return;
    }
    p->patternStart = day;
    if (code == kRecurEveryDay) {
        p->type = olRecursWeekly;
        p->interval = 1;
        p->dayOfWeekMask = kAllDays;
    } else if (code <= kRecurEvery4Weeks) {
        p->type = olRecursWeekly;
        p->interval = kWeeklyIntervals[code - kRecurWeekly];
        RecurrenceInfo::SetWeekdayMask(p, &day);
    } else if (code <= kRecurEvery6Months) {
        p->type = olRecursMonthly;
        p->interval = kMonthlyIntervals[code - kRecurMonthly];
        p->dayOfMonth = day.wDay;
    } else if (code <= kRecurLastWeekday) {
        p->type = olRecursMonthNth;
        p->interval = 1;
        p->instance = code - kRecurFirstWeekday + 1;
        RecurrenceInfo::SetWeekdayMask(p, &day);
    } else {
        p->type = olRecursYearly;
        p->interval = 1;
        p->dayOfMonth = day.wDay;
        p->monthOfYear = day.wMonth;
    }
}

// Builds the labels around the reference day, so the list has to be built again when that day
// changes.
void BuildRecurrenceChoices(ChoiceSetting* setting, const SYSTEMTIME* reference, bool withCustom)
{
    if (!setting || !reference)
        return;
    const SYSTEMTIME day = NormalisedDay(*reference);
    wchar_t month[32], weekday[32];
    FormatLocaleDate(day, L"MMMM", month, 32);
    FormatLocaleDate(day, L"dddd", weekday, 32);
    const int dayOfMonth = day.wDay;

    // Thirteen is the exact maximum: none, daily, four weekly, four monthly, one weekday of the
    // month, yearly and custom. Another choice needs larger arrays.
    RefString texts[13];
    int codes[13];
    int count = 0;
    auto add = [&](int code, const RefString& text) {
        codes[count] = code;
        texts[count++] = text;
    };
    RefString text;
    add(kRecurNone, GetResString(IDS_EDITOR_NO_RECURRENCE));
    text.Format(GetResString(IDS_EDITOR_EVERY), GetResString(IDS_EDITOR_DAY));
    add(kRecurEveryDay, text);
    text.Format(GetResString(IDS_EDITOR_EVERY), weekday);
    add(kRecurWeekly, text);
    for (int code = kRecurEvery2Weeks; code <= kRecurEvery4Weeks; ++code) {
        text.Format(GetResString(IDS_EDITOR_EVERY_N_WEEKS), kWeeklyIntervals[code - kRecurWeekly],
                    weekday);
        add(code, text);
    }
    text.Format(GetResString(IDS_EDITOR_MONTHLY_ON_DAY), dayOfMonth);
    add(kRecurMonthly, text);
    for (int code = kRecurEvery2Months; code <= kRecurEvery6Months; ++code) {
        // The day comes before the interval here, while the weekly text takes the interval first;
        // translated strings must keep these orders.
        text.Format(GetResString(IDS_EDITOR_EVERY_N_MONTHS), dayOfMonth,
                    kMonthlyIntervals[code - kRecurMonthly]);
        add(code, text);
    }
    // Only the one position that fits the day is offered: for the 15th, the third weekday of that
    // name.
    const int nth = NthWeekdayCode(dayOfMonth);
    text.Format(GetResString(IDS_EDITOR_FIRST_WEEKDAY + (nth - kRecurFirstWeekday)), weekday);
    add(nth, text);
    RefString dayAndMonth;
    // The 5th of June reads "5 June" or "June 5", as the user's short date has it.
    if (ShortDateBeginsWithDay())
        dayAndMonth.Format(L"%d %ls", dayOfMonth, month);
    else
        dayAndMonth.Format(L"%ls %d", month, dayOfMonth);
    text.Format(GetResString(IDS_EDITOR_YEARLY_ON), dayAndMonth.c_str());
    add(kRecurYearly, text);
    if (withCustom)
        add(kRecurCustom, GetResString(IDS_EDITOR_CUSTOM));

    // The entries borrow their strings from texts, which has to stay alive and unchanged until
    // SetChoices returns.
    ChoiceEntry entries[13];
    for (int i = 0; i < count; ++i)
        entries[i] = ChoiceEntry{codes[i], 0, texts[i].c_str()};
    setting->SetChoices(count, entries, -1);
}

void AppointmentReferenceDate(const AppointmentItem* item, SYSTEMTIME* out)
{
    if (!item || !out)
        return;
    DateToSystemTime(item->start, *out);
}

// The start date wins over the due date; a task with neither takes the current day.
void TaskReferenceDate(const TaskItem* item, SYSTEMTIME* out)
{
    if (!item || !out)
        return;
    if (item->HasStartDate())
        DateToSystemTime(item->start, *out);
    else if (!item->HasNoDueDate())
        DateToSystemTime(item->due, *out);
    else
        GetLocalTime(out);
}

// Writes the item's own code back for its present start: a weekly pattern whose start moved from
// Monday to Wednesday then repeats on Wednesdays. An item that is not recurring gets the single
// occurrence form, and a custom pattern stays as it is.
void RederiveAppointmentPattern(AppointmentItem* item)
{
    if (!item)
        return;
    SYSTEMTIME reference{};
    AppointmentReferenceDate(item, &reference);
    const int code =
        item->HasFlag(kItemRecurring) ? ClassifyRecurrence(&item->Recurrence()) : kRecurNone;
    ApplyRecurrenceCode(code, &reference, &item->Recurrence());
}

void RederiveTaskPattern(TaskItem* item)
{
    if (!item)
        return;
    SYSTEMTIME reference{};
    TaskReferenceDate(item, &reference);
    const int code =
        item->HasFlag(kItemRecurring) ? ClassifyRecurrence(&item->Recurrence()) : kRecurNone;
    ApplyRecurrenceCode(code, &reference, &item->Recurrence());
}

bool ComputePatternEndDate(PimConnection* connection, const RecurrenceInfo* pattern,
                           SYSTEMTIME* end)
{
    if (!end)
        return false;
    return AskStore(connection, pattern, [&](IRecurrencePattern* p) {
        DATE date = 0;
        // A pattern without an end date reports failure and leaves the caller's date untouched.
        if (FAILED(p->get_PatternEndDate(&date)) || date == PIM_NO_DATE)
            return false;
        DateToSystemTime(date, *end);
        return true;
    });
}

// The count is written only on success, so the caller's value survives a failure.
bool ComputeOccurrences(PimConnection* connection, const RecurrenceInfo* pattern, int* count)
{
    if (!count)
        return false;
    return AskStore(connection, pattern, [&](IRecurrencePattern* p) {
        long n = 0;
        if (FAILED(p->get_Occurrences(&n)))
            return false;
        *count = static_cast<int>(n);
        return true;
    });
}
