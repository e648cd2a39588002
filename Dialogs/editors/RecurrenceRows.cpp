/*
 * Edits m_work, a working copy of an item's recurrence pattern, through four settings and writes
 * it back on Accept. Open must succeed first: it picks the item, copies its pattern and fixes the
 * reference date for which codes are applied later. The change handlers update m_work and let the
 * store derive the other half of an end, the date from a count or the count from a date. Row
 * visibility is kept here as plain flags, which the window follows.
 */
#include "Dialogs/editors/RecurrenceRows.h"

#include "Dialogs/editors/RecurrenceCodes.h"
#include "core/DateTime.h"
#include "core/LanguageModule.h"
#include "pim/AppointmentItem.h"
#include "pim/TaskItem.h"

#include <cwchar>

namespace {

constexpr ChoiceEntry kRangeChoices[] = {
    {kRangeNoEnd, 6100, nullptr}, {kRangeEndDate, 6101, nullptr}, {kRangeCount, 6102, nullptr}};

// A new end proposes this many occurrences.
constexpr int kProposedCount = 5;

} // namespace

RecurrenceInfo* RecurrenceRows::ItemPattern() const
{
    if (m_target.kind == kKindAppointment && m_target.appointment)
        return &m_target.appointment->Recurrence();
    if (m_target.kind == kKindTask && m_target.task)
        return &m_target.task->Recurrence();
    return nullptr;
}

bool RecurrenceRows::ItemRepeats() const
{
    if (m_target.kind == kKindAppointment)
        return m_target.appointment->HasFlag(kItemRecurring);
    return m_target.task->HasFlag(kItemRecurring);
}

void RecurrenceRows::Define()
{
    // The choices stay empty here because their wording depends on the reference date; Open fills
    // them in once that is known.
    pattern.Define(nullptr, false, kRecurRowPattern, nullptr, GetResString(2401), 0, nullptr, 0,
                   true);
    range.Define(nullptr, false, kRecurRowRange, nullptr, GetResString(6103), 3, kRangeChoices,
                 kRangeNoEnd, false);
    range.SetAlwaysShowValue(true);
    endDate.Define(nullptr, false, kRecurRowEndDate, nullptr, 520, DateToday(), L"", false,
                   nullptr, nullptr);
    count.Define(nullptr, false, kRecurRowCount, nullptr, GetResString(6104), nullptr, false,
                 false);
    count.SetNumericOnly(true, 3);
    count.SetAlwaysShowValue(true);
    count.SetHandledByPage(true);
}

bool RecurrenceRows::Open(const RecurrenceTarget& target)
{
    m_target = target;
    RecurrenceInfo* itemPattern = ItemPattern();
    if (!itemPattern)
        return false;
    Define();
    m_work = *itemPattern;
    const bool repeats = ItemRepeats();
    // An item that does not repeat has no pattern of its own to copy: as the
    // store's blank pattern, a first choice repeats without an end.
    if (!repeats)
        m_work.noEndDate = 1;
    if (target.kind == kKindAppointment)
        AppointmentReferenceDate(target.appointment, &m_reference);
    else
        TaskReferenceDate(target.task, &m_reference);
    // The custom entry is offered only when the item's own pattern is custom. An item that does
    // not repeat therefore gets the 12 ready-made choices and starts on none.
    m_codeAtOpen = repeats ? ClassifyRecurrence(itemPattern) : kRecurNone;
    BuildRecurrenceChoices(&pattern, &m_reference, m_codeAtOpen == kRecurCustom);
    pattern.SetValue(m_codeAtOpen);

    const bool hasEnd = repeats && !itemPattern->noEndDate;
    // An existing end opens as a date, with its count kept ready in the hidden count row. The date
    // is computed from m_work, so the copy above has to come first.
    if (hasEnd) {
        ShowEndDateFromStore();
        count.SetNumber(itemPattern->occurrences);
        range.SetValue(kRangeEndDate);
    } else {
        count.SetNumber(1);
        range.SetValue(kRangeNoEnd);
    }
    m_showRange = repeats;
    m_showEndDate = hasEnd;
    m_showCount = false;
    return true;
}

SettingItem* RecurrenceRows::GetSetting(DWORD id)
{
    switch (id) {
    case kRecurRowPattern: return &pattern;
    case kRecurRowRange: return &range;
    case kRecurRowEndDate: return &endDate;
    case kRecurRowCount: return &count;
    default: return nullptr;
    }
}

bool RecurrenceRows::IsRowShown(DWORD id) const
{
    switch (id) {
    case kRecurRowPattern: return true;
    case kRecurRowRange: return m_showRange;
    case kRecurRowEndDate: return m_showEndDate;
    case kRecurRowCount: return m_showCount;
    default: return false;
    }
}

void RecurrenceRows::Show(DWORD id, bool shown)
{
    if (id == kRecurRowRange)
        m_showRange = shown;
    else if (id == kRecurRowEndDate)
        m_showEndDate = shown;
    else if (id == kRecurRowCount)
        m_showCount = shown;
}

void RecurrenceRows::ShowEndDateFromStore()
{
    SYSTEMTIME end{};
    if (ComputePatternEndDate(m_store, &m_work, &end)) {
        m_work.patternEnd = end;
        endDate.SetValue(WholeDay(SystemTimeToDate(end)));
    }
}

void RecurrenceRows::EndAfter(int n)
{
    // The store works from m_work, so the end flag and the count must be in it before the date is
    // asked for.
    m_work.noEndDate = 0;
    m_work.occurrences = n;
    count.SetNumber(n);
    ShowEndDateFromStore();
}

void RecurrenceRows::OnPatternChanged()
{
    const int code = pattern.GetValue();
    // None and custom have no range to edit, so all three range rows go. Custom copies the item's
    // pattern afresh, which undoes the codes tried since the dialog opened.
    if (code == kRecurNone || code == kRecurCustom) {
        Show(kRecurRowRange, false);
        Show(kRecurRowCount, false);
        Show(kRecurRowEndDate, false);
        if (code == kRecurNone)
            ApplyRecurrenceCode(kRecurNone, &m_reference, &m_work);
        else
            m_work = *ItemPattern();
        return;
    }
    Show(kRecurRowRange, true);
    ApplyRecurrenceCode(code, &m_reference, &m_work);
    if (m_work.noEndDate) {
        Show(kRecurRowCount, false);
        Show(kRecurRowEndDate, false);
        range.SetValue(kRangeNoEnd);
        return;
    }
    // A count below 2 is no series, so 1 becomes the proposed 5 while 8 stays 8. The end is
    // computed again even for an unchanged count, because another pattern reaches that count on
    // another day.
    EndAfter(m_work.occurrences < 2 ? kProposedCount : m_work.occurrences);
    if (!m_showEndDate && !m_showCount) {
        range.SetValue(kRangeEndDate);
        Show(kRecurRowEndDate, true);
    }
}

void RecurrenceRows::OnRangeChanged()
{
    const int choice = range.GetValue();
    if (choice == kRangeNoEnd) {
        Show(kRecurRowCount, false);
        Show(kRecurRowEndDate, false);
        m_work.noEndDate = 1;
        return;
    }
    Show(kRecurRowCount, choice == kRangeCount);
    Show(kRecurRowEndDate, choice == kRangeEndDate);
    // Whether an end existed is read from noEndDate before EndAfter clears it. Coming from no end
    // gives 5; going from an end date with 8 occurrences to a count keeps 8.
    int n = kProposedCount;
    if (!m_work.noEndDate)
        n = m_work.occurrences < 1 ? 1 : m_work.occurrences;
    ApplyRecurrenceCode(pattern.GetValue(), &m_reference, &m_work);
    EndAfter(n);
}

void RecurrenceRows::OnEndDateChanged()
{
    m_work.noEndDate = 0;
    const int referenceDay = WholeDay(SystemTimeToDate(m_reference));
    int day = WholeDay(endDate.GetValue());
    // Whole days are compared, so the reference day itself is a valid end whatever its time. An
    // earlier one moves up: reference 45000.6 and a picked 44998 give 45000 and a count of 1.
    if (day < referenceDay) {
        day = referenceDay;
        endDate.SetValue(day);
        count.SetNumber(1);
    }
    DateToSystemTime(day, m_work.patternEnd);
    ApplyRecurrenceCode(pattern.GetValue(), &m_reference, &m_work);
    m_work.occurrences = 0;
    int n = 0;
    if (ComputeOccurrences(m_store, &m_work, &n)) {
        count.SetNumber(n);
        m_work.occurrences = n;
    }
}

int RecurrenceRows::GetCount() const
{
    // Empty text, or text without a leading number, parses as 0 and so yields 1.
    const int n = static_cast<int>(wcstol(count.GetText(), nullptr, 10));
    return n < 1 ? 1 : n;
}

void RecurrenceRows::SetCount(int n)
{
    if (n < 1)
        n = 1;
    count.SetNumber(n);
    if (n == 1) {
        ApplyRecurrenceCode(kRecurNone, &m_reference, &m_work);
        endDate.SetValue(WholeDay(SystemTimeToDate(m_reference)));
        return;
    }
    ApplyRecurrenceCode(pattern.GetValue(), &m_reference, &m_work);
    EndAfter(n);
}

void RecurrenceRows::Accept()
{
    RecurrenceInfo* itemPattern = ItemPattern();
    if (!itemPattern)
        return;
    // The decision comes from m_work and not from the pattern row: SetCount(1) writes the none
    // code there, so a count of 1 is accepted as no recurrence. The pattern's own flag is set
    // before the copy so that it agrees with the item's flag below.
    const bool repeats = ClassifyRecurrence(&m_work) != kRecurNone;
    m_work.recurring = repeats ? 1 : 0;
    *itemPattern = m_work;
    if (m_target.kind == kKindAppointment)
        m_target.appointment->SetFlags(kItemRecurring, repeats);
    else
        m_target.task->SetFlags(kItemRecurring, repeats);
}
