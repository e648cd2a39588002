/*
 * Moves a recurrence between the store's IRecurrencePattern and the plain fields of
 * RecurrenceInfo, and puts a pattern into words. ReadFromPattern and WriteToPattern both switch on
 * the recurrence type, because it decides which of the other fields have a meaning. Writing
 * compares before it puts, so an unchanged pattern is left untouched, and it handles the end of
 * the series last. DescribeRecurrence reads the pattern directly and builds its sentence from
 * resource strings, with DayList and InstanceWords naming the days.
 */
#include "pim/RecurrenceInfo.h"

#include "core/DateText.h"
#include "core/LanguageModule.h"

#include <oleauto.h>

namespace {

double ToDate(const SYSTEMTIME& st)
{
    double d = 0;
    SYSTEMTIME copy = st;
    // The date stays 0 when the fields do not form a valid date.
    SystemTimeToVariantTime(&copy, &d);
    return d;
}

void FromDate(double d, SYSTEMTIME& st)
{
    VariantTimeToSystemTime(d, &st);
}

const wchar_t* S(UINT id)
{
    return GetResString(id);
}

void AppendFormat(RefString& out, const wchar_t* picture, ...)
{
    // The piece is formatted apart and then appended, so the text already in out is kept.
    RefString piece;
    va_list args;
    va_start(args, picture);
    piece.FormatV(picture, args);
    va_end(args);
    out.Append(piece);
}

// Writes the series' end, a count or a last day, when it differs from the
// pattern's; the store drops a series' exceptions whenever its end is written.
bool WriteEnd(const RecurrenceInfo* r, IRecurrencePattern* p, bool force)
{
    // A count of 1 or more takes precedence over the end date, which is then neither compared nor
    // written.
    if (r->occurrences >= 1) {
        long count = 0;
        // With force the comparison is skipped: the caller has just changed whether the series
        // ends at all, so the new end must be put even if the pattern reports an equal one.
        if (!force && SUCCEEDED(p->get_Occurrences(&count)) && count == r->occurrences)
            return false;
        p->put_Occurrences(r->occurrences);
        return true;
    }
    DATE last = 0;
    const double end = ToDate(r->patternEnd);
    if (!force && SUCCEEDED(p->get_PatternEndDate(&last)) && last == end)
        return false;
    p->put_PatternEndDate(end);
    return true;
}

} // namespace

void RecurrenceInfo::CopyTo(const RecurrenceInfo* source, RecurrenceInfo* destination)
{
    if (source && destination)
        *destination = *source;
}

bool RecurrenceInfo::ReadFromPattern(RecurrenceInfo* r, IRecurrencePattern* p)
{
    // A getter that fails leaves its field as it was, and so does a field the type does not use. A
    // record that is reused therefore keeps older values there; start from a fresh one when that
    // matters.
    long v = 0;
    if (SUCCEEDED(p->get_RecurrenceType(&v))) {
        r->type = v;
        // Takes the getter as a member pointer, so one lambda serves the long properties. The call
        // through p is still virtual and reaches the store's own object.
        auto get = [&](HRESULT (STDMETHODCALLTYPE IRecurrencePattern::*getter)(long*), int& field) {
            long value = 0;
            if (SUCCEEDED((p->*getter)(&value)))
                field = value;
        };
        // Starts from the record's present mask, so the types that do not read one store the same
        // value back below.
        int mask = static_cast<int>(r->dayOfWeekMask);
        switch (r->type) {
        case olRecursDaily:
            get(&IRecurrencePattern::get_Interval, r->interval);
            // A daily pattern with interval 0 is the form that goes by named days, so the mask is
            // needed too.
            if (r->interval == 0)
                get(&IRecurrencePattern::get_DayOfWeekMask, mask);
            break;
        case olRecursWeekly:
            get(&IRecurrencePattern::get_Interval, r->interval);
            // Some stores keep a weekly interval in minutes.
            if (r->interval > 999)
                r->interval /= 1440;
            get(&IRecurrencePattern::get_DayOfWeekMask, mask);
            // A weekly pattern must fall on some day; an empty mask is read as Sunday.
            if (mask == 0)
                mask = olSunday;
            break;
        case olRecursMonthly:
            get(&IRecurrencePattern::get_Interval, r->interval);
            get(&IRecurrencePattern::get_DayOfMonth, r->dayOfMonth);
            break;
        case olRecursMonthNth:
            get(&IRecurrencePattern::get_Interval, r->interval);
            get(&IRecurrencePattern::get_DayOfWeekMask, mask);
            get(&IRecurrencePattern::get_Instance, r->instance);
            break;
        case olRecursYearly:
            get(&IRecurrencePattern::get_MonthOfYear, r->monthOfYear);
            get(&IRecurrencePattern::get_DayOfMonth, r->dayOfMonth);
            break;
        case olRecursYearNth:
            get(&IRecurrencePattern::get_DayOfWeekMask, mask);
            get(&IRecurrencePattern::get_Instance, r->instance);
            get(&IRecurrencePattern::get_MonthOfYear, r->monthOfYear);
            break;
        default:
            break;
        }
        r->dayOfWeekMask = static_cast<DWORD>(mask);
    }
    DATE d = 0;
    if (SUCCEEDED(p->get_PatternStartDate(&d)))
        FromDate(d, r->patternStart);
    VARIANT_BOOL noEnd = VARIANT_FALSE;
    if (SUCCEEDED(p->get_NoEndDate(&noEnd)))
        r->noEndDate = noEnd ? 1 : 0;
    // The end date and the count are read only for a series that ends; otherwise the record's
    // earlier values stay and noEndDate tells callers to ignore them.
    if (!r->noEndDate) {
        if (SUCCEEDED(p->get_PatternEndDate(&d)))
            FromDate(d, r->patternEnd);
        long n = 0;
        if (SUCCEEDED(p->get_Occurrences(&n)))
            r->occurrences = n;
    }
    return true;
}

bool RecurrenceInfo::WriteToPattern(const RecurrenceInfo* r, IRecurrencePattern* p)
{
    // Becomes true as soon as one property is put, and is returned so that the caller can tell
    // whether the pattern was touched. The results of the puts do not affect it.
    bool changed = false;
    DATE d = 0;
    const double start = ToDate(r->patternStart);
    // A property that cannot be read counts as different and is written, here and in the
    // comparisons below.
    if (FAILED(p->get_PatternStartDate(&d)) || d != start) {
        p->put_PatternStartDate(start);
        changed = true;
    }
    VARIANT_BOOL noEnd = VARIANT_FALSE;
    // VARIANT_TRUE is -1 while the record holds 1, so both sides are reduced to a bool before they
    // are compared.
    const bool endKindChanged =
        FAILED(p->get_NoEndDate(&noEnd)) || (noEnd != 0) != (r->noEndDate != 0);
    if (endKindChanged) {
        p->put_NoEndDate(r->noEndDate ? VARIANT_TRUE : VARIANT_FALSE);
        changed = true;
    }
    long type = 0;
    // The type goes in before the fields that depend on it, so those are compared and put under
    // the new rule.
    if (FAILED(p->get_RecurrenceType(&type)) || type != r->type) {
        p->put_RecurrenceType(r->type);
        changed = true;
    }
    auto differs = [&](HRESULT (STDMETHODCALLTYPE IRecurrencePattern::*getter)(long*), long want) {
        long value = 0;
        return FAILED((p->*getter)(&value)) || value != want;
    };
    // These five comparisons run after the type is put and before any of these fields is, so they
    // see what the pattern holds under its new type. The switch then uses only those that matter
    // to the type.
    const bool intervalDiffers = differs(&IRecurrencePattern::get_Interval, r->interval);
    const bool maskDiffers =
        differs(&IRecurrencePattern::get_DayOfWeekMask, static_cast<long>(r->dayOfWeekMask));
    const bool dayDiffers = differs(&IRecurrencePattern::get_DayOfMonth, r->dayOfMonth);
    const bool instanceDiffers = differs(&IRecurrencePattern::get_Instance, r->instance);
    const bool monthDiffers = differs(&IRecurrencePattern::get_MonthOfYear, r->monthOfYear);
    // Puts one long property if its comparison found a difference, and records the change.
    auto write = [&](bool differ, HRESULT (STDMETHODCALLTYPE IRecurrencePattern::*setter)(long),
                     long value) {
        if (differ) {
            (p->*setter)(value);
            changed = true;
        }
    };
    switch (r->type) {
    case olRecursDaily:
        if (intervalDiffers) {
            // Mask 62 is 2 + 4 + 8 + 16 + 32, Monday to Friday with Sunday as bit 0. A daily
            // record with interval 0 and this mask is stored as a weekly pattern with interval 1
            // on those five days.
            if (r->interval == 0 && r->dayOfWeekMask == 62) {
                p->put_RecurrenceType(olRecursWeekly);
                p->put_Interval(1);
                p->put_DayOfWeekMask(62);
            } else {
                p->put_Interval(r->interval);
            }
            changed = true;
        }
        break;
    case olRecursWeekly:
        write(intervalDiffers, &IRecurrencePattern::put_Interval, r->interval);
        write(maskDiffers, &IRecurrencePattern::put_DayOfWeekMask, r->dayOfWeekMask);
        break;
    case olRecursMonthly:
        // The monthly and yearly types leave the mask alone unless they are of the Nth kind, which
        // finds its day by weekday and instance instead of by day of the month.
        write(intervalDiffers, &IRecurrencePattern::put_Interval, r->interval);
        write(dayDiffers, &IRecurrencePattern::put_DayOfMonth, r->dayOfMonth);
        break;
    case olRecursMonthNth:
        write(intervalDiffers, &IRecurrencePattern::put_Interval, r->interval);
        write(maskDiffers, &IRecurrencePattern::put_DayOfWeekMask, r->dayOfWeekMask);
        write(instanceDiffers, &IRecurrencePattern::put_Instance, r->instance);
        break;
    case olRecursYearly:
        write(monthDiffers, &IRecurrencePattern::put_MonthOfYear, r->monthOfYear);
        write(dayDiffers, &IRecurrencePattern::put_DayOfMonth, r->dayOfMonth);
        break;
    case olRecursYearNth:
        write(maskDiffers, &IRecurrencePattern::put_DayOfWeekMask, r->dayOfWeekMask);
        write(instanceDiffers, &IRecurrencePattern::put_Instance, r->instance);
        write(monthDiffers, &IRecurrencePattern::put_MonthOfYear, r->monthOfYear);
        break;
    default:
        break;
    }
    // The end is compared last, against the pattern as now written: a count
    // or an end date means other days under another rule.
    if (!r->noEndDate && WriteEnd(r, p, endKindChanged))
        changed = true;
    return changed;
}

void RecurrenceInfo::SetWeekdayMask(RecurrenceInfo* record, const SYSTEMTIME* date)
{
    // Replaces the mask by the single day of the date: a Wednesday has wDayOfWeek 3 and gives 1 <<
    // 3 = 8. The remainder keeps the shift within the seven day bits.
    if (record && date)
        record->dayOfWeekMask = 1u << (date->wDayOfWeek % 7);
}

void DayList(DWORD mask, RefString& destination)
{
    // Replaces the destination rather than adding to it; an empty mask leaves it empty.
    destination = L"";
    wchar_t names[7][32];
    // Names are gathered first because the separator depends on how many there are. Mask 42, which
    // is 2 + 8 + 32, gives three names joined as "Monday, Wednesday & Friday" in English.
    int count = 0;
    for (int day = 0; day < 7; ++day)
        if (mask & (1u << day))
            DayNameFull(day, names[count++], 32);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            destination.Append(i == count - 1 ? L" & " : L", ");
        destination.Append(names[i]);
    }
}

void InstanceWords(int instance, DWORD mask, RefString& destination)
{
    // Instances 1 to 5 map to strings 10010 to 10014; any other value adds no ordinal. Unlike
    // DayList, this function appends to what the destination holds.
    if (instance >= 1 && instance <= 5)
        destination.Append(S(10009 + instance));
    destination.Append(L" ");
    // The full week has to be tested first, since 127 also contains all the bits of 65 and of 62.
    if ((mask & 127) == 127) {
        destination.Append(S(10019));
    } else if ((mask & 65) == 65) {
        destination.Append(S(10015));
    } else if ((mask & 62) == 62) {
        destination.Append(S(10016));
    } else {
        // DayList clears its destination, so it needs a string of its own here or the ordinal
        // would be lost.
        RefString days;
        DayList(mask, days);
        destination.Append(days);
    }
    destination.Append(L" ");
}

void DescribeRecurrence(IRecurrencePattern* p, RefString& out, bool allDay, bool withTimes)
{
    long type = 0, interval = 0;
    // Without a pattern or a readable type, out is left as the caller passed it.
    if (!p || FAILED(p->get_RecurrenceType(&type)))
        return;
    p->get_Interval(&interval);
    // These start at 0 and keep it if a getter fails, so no indeterminate value reaches the text.
    long mask = 0, dayOfMonth = 0, instance = 0, month = 0;
    wchar_t monthName[64] = L"";
    switch (type) {
    case olRecursDaily:
        out = S(10000);
        out.Append(L" ");
        if (interval == 0)
            AppendFormat(out, L"%ls %ls ", S(10015), S(10002));
        else if (interval == 1)
            AppendFormat(out, L"%ls %ls ", S(10019), S(10002));
        else
            AppendFormat(out, L"%d %ls %ls ", static_cast<int>(interval), S(10001), S(10002));
        break;
    case olRecursWeekly: {
        out.Append(S(10000));
        out.Append(L" ");
        p->get_DayOfWeekMask(&mask);
        // Every day of every week is a daily pattern, and reads as one rather
        // than as a list of all seven days.
        if (interval <= 1 && (mask & 127) == 127) {
            AppendFormat(out, L"%ls %ls ", S(10019), S(10002));
            // Leaves only the switch; the start, the end and the times are still added below.
            break;
        }
        // The number of weeks is named from 2 up; a weekly pattern with interval 1 goes straight
        // to its days.
        if (interval > 1)
            AppendFormat(out, L"%d %ls %ls ", static_cast<int>(interval), S(10005), S(10017));
        RefString days;
        DayList(static_cast<DWORD>(mask), days);
        out.Append(days);
        AppendFormat(out, L" %ls ", S(10002));
        break;
    }
    case olRecursMonthly:
        p->get_DayOfMonth(&dayOfMonth);
        AppendFormat(out, L"%ls %d %ls ", S(10006), static_cast<int>(dayOfMonth), S(10007));
        AppendFormat(out, L"%d %ls %ls ", static_cast<int>(interval), S(10008), S(10002));
        break;
    case olRecursMonthNth:
        p->get_Instance(&instance);
        p->get_DayOfWeekMask(&mask);
        InstanceWords(instance, static_cast<DWORD>(mask), out);
        // No space is needed in front, because InstanceWords ends with one.
        out.Append(S(10007));
        AppendFormat(out, L" %d %ls %ls ", static_cast<int>(interval), S(10008), S(10002));
        break;
    case olRecursYearly:
        p->get_MonthOfYear(&month);
        p->get_DayOfMonth(&dayOfMonth);
        MonthName(month, monthName, 64);
        AppendFormat(out, L"%ls %ls ", S(10000), monthName);
        AppendFormat(out, L"%d %ls ", static_cast<int>(dayOfMonth), S(10002));
        break;
    case olRecursYearNth:
        p->get_Instance(&instance);
        p->get_DayOfWeekMask(&mask);
        p->get_MonthOfYear(&month);
        MonthName(month, monthName, 32);
        InstanceWords(instance, static_cast<DWORD>(mask), out);
        AppendFormat(out, L"%ls %ls %ls ", S(10009), monthName, S(10002));
        break;
    default:
        break;
    }
    DATE d = 0;
    wchar_t text[64];
    if (SUCCEEDED(p->get_PatternStartDate(&d)) && FormatLongDateShort(d, text, 64) >= 0)
        AppendFormat(out, L"%ls ", text);
    VARIANT_BOOL noEnd = VARIANT_TRUE;
    // The end is named only when the pattern is known to have one. A series limited by a count is
    // shown by its end date as well, since the count is not read here.
    if (SUCCEEDED(p->get_NoEndDate(&noEnd)) && !noEnd && SUCCEEDED(p->get_PatternEndDate(&d))) {
        FormatLongDateShort(d, text, 64);
        AppendFormat(out, L"%ls %ls ", S(10004), text);
    }
    // An all-day item has no times worth showing, even when the caller asks for them.
    if (withTimes && !allDay) {
        DATE startTime = 0, endTime = 0;
        p->get_StartTime(&startTime);
        p->get_EndTime(&endTime);
        wchar_t from[32] = L"", to[32] = L"";
        FormatTime(startTime, from, false, 32);
        FormatTime(endTime, to, false, 32);
        AppendFormat(out, L"%ls %ls - %ls", S(10003), from, to);
    }
}
