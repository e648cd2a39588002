#include "pim/DayItemList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "pim/AppointmentItem.h"
#include "pim/CategoryTable.h"
#include "pim/ItemPtrArray.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"

namespace {

constexpr int kColorModeByCategory = 2;
// From this many entries on, the duplicate check looks up sets.
constexpr int kHashFrom = 16;

// The category-table index whose colour an appointment's busy time shows:
// its first category that has a colour, trying at most three.
BYTE SlotColor(const AppointmentItem* appointment)
{
    if (!DayItemList::BusySlotsColored())
        return DayItemList::kNoColorSlot;
    const CategoryTable* table = GetPimCategories();
    const CommaList6& categories = appointment->Categories();
    int index = DayItemList::kNoColorSlot;
    for (int i = 0; i < 3 && i < categories.GetCount(); ++i) {
        index = table->IndexOf(categories.GetItem(i));
        if (index < 0)
            return DayItemList::kNoColorSlot;
        bool has = false;
        table->GetColor(index, 0, &has);
        if (has || i == 2)
            break;
    }
    return static_cast<BYTE>(index & 0xFF);
}

long long SecondsFrom(double day, double date)
{
    return std::llround((date - day) * 86400.0);
}

bool IsAllDay(const PimItem* item)
{
    return item->HasFlag(kItemAllDay);
}

// Spaces, digits and ASCII letters, in the order the collation gives them:
// space, digits, letters without regard to case; 0 for every other character.
int PlainRank(wchar_t c)
{
    if (c == L' ')
        return 1;
    if (c >= L'0' && c <= L'9')
        return 2 + (c - L'0');
    if (c >= L'a' && c <= L'z')
        return 12 + (c - L'a');
    if (c >= L'A' && c <= L'Z')
        return 12 + (c - L'A');
    return 0;
}

bool IsPlain(const wchar_t* text)
{
    for (; *text; ++text)
        if (!PlainRank(*text))
            return false;
    return true;
}

// English collates texts of plain characters one character at a time, in
// their plain order: no pair of letters sorts as one. Other languages may
// (Czech "ch", Danish "aa"), so they are left to the system.
bool CollatesPlainly()
{
    static const bool english = PRIMARYLANGID(LANGIDFROMLCID(GetUserDefaultLCID())) == LANG_ENGLISH;
    return english;
}

// Subjects of one start are compared for every pair a day's list orders, and
// the system's collation is dear under load: plain texts take a short cut.
// Two texts decide at their first difference when both characters there are
// plain: what follows only weighs in when all before it weighed the same. A
// text that ends first sorts first if the other's rest is plain too.
int CompareSubjects(const wchar_t* a, const wchar_t* b)
{
    if (CollatesPlainly()) {
        for (const wchar_t *p = a, *q = b;; ++p, ++q) {
            if (*p && *q) {
                const int rp = PlainRank(*p), rq = PlainRank(*q);
                if (!rp || !rq)
                    break;
                if (rp != rq)
                    return rp < rq ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
                continue;
            }
            if (!*p && !*q)
                return CSTR_EQUAL;
            if (!*p ? IsPlain(q) : IsPlain(p))
                return !*p ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
            break;
        }
    }
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a, -1, b, -1);
}

} // namespace

DayItemList::~DayItemList()
{
    if (m_items)
        LocalFree(m_items);
}

bool DayItemList::Reserve(int n)
{
    if (m_items)
        LocalFree(m_items);
    m_items = nullptr;
    m_capacity = m_count = 0;
    ForgetPresent();
    if (n > 0) {
        m_items = static_cast<PimItem**>(LocalAlloc(LPTR, n * sizeof(PimItem*)));
        if (m_items)
            m_capacity = n;
    }
    return m_capacity > 0;
}

bool DayItemList::IsPresent(const AppointmentItem* appointment)
{
    const bool recurring = appointment->HasFlag(kItemRecurring);
    if (m_count < kHashFrom) {
        for (int i = 0; i < m_count; ++i) {
            const auto* present = static_cast<const AppointmentItem*>(m_items[i]);
            if (present->GetOid() == appointment->GetOid() &&
                (!recurring || present->start == appointment->start))
                return true;
        }
        return false;
    }
    // Entries added without the check are learnt when a check first needs them.
    for (; m_remembered < m_count; ++m_remembered)
        Remember(static_cast<const AppointmentItem*>(m_items[m_remembered]));
    if (!recurring)
        return m_oids.count(appointment->GetOid()) != 0;
    OccurrenceKey key;
    return OccurrenceKey::Make(appointment->GetOid(), appointment->start, &key) &&
           m_starts.count(key) != 0;
}

void DayItemList::Remember(const AppointmentItem* appointment)
{
    m_oids.insert(appointment->GetOid());
    OccurrenceKey key;
    if (OccurrenceKey::Make(appointment->GetOid(), appointment->start, &key))
        m_starts.insert(key);
}

void DayItemList::ForgetPresent()
{
    if (m_remembered == 0)
        return;
    m_remembered = 0;
    m_oids.clear();
    m_starts.clear();
}

bool DayItemList::Add(AppointmentItem* appointment, bool checkDuplicates)
{
    if (!appointment || !m_items)
        return false;
    if (checkDuplicates && IsPresent(appointment))
        return false;
    return GrowAndAppend(m_items, m_capacity, m_count, appointment);
}

AppointmentItem* DayItemList::GetItem(int index) const
{
    if (!m_items || index < 0 || index >= m_count)
        return nullptr;
    return static_cast<AppointmentItem*>(m_items[index]);
}

void DayItemList::Reset()
{
    m_count = 0;
    ForgetPresent();
    m_firstDay = m_lastDay = 0;
    ClearBusySlots();
}

void DayItemList::SetDay(int firstDay, int lastDay)
{
    Reset();
    m_firstDay = firstDay;
    m_lastDay = lastDay;
    m_day = firstDay;
    VariantTimeToSystemTime(m_day, &m_dayTime);
}

void DayItemList::ClearBusySlots()
{
    std::memset(m_status, 0, sizeof(m_status));
    std::memset(m_colors, kNoColorSlot, sizeof(m_colors));
    m_allDayColor = -1;
    m_day = 0;
    m_dayTime = SYSTEMTIME{};
    m_allDayPresent = 0;
    m_allDayStatus = 0;
}

bool DayItemList::BusySlotsColored()
{
    const COptions* options = GetPimOptions();
    return options && GetPimCategories() &&
           options->Cal.HrStatColorMode.GetCurrentValue() == kColorModeByCategory;
}

void DayItemList::AddBusyTime(const AppointmentItem* appointment)
{
    if (!appointment)
        return;
    const int status = appointment->busyStatus & 0x0F;
    const BYTE color = SlotColor(appointment);
    if (IsAllDay(appointment)) {
        if (!m_allDayPresent) {
            m_allDayPresent = 1;
            m_allDayStatus = status;
            m_allDayColor = color;
        } else if (status > m_allDayStatus) {
            m_allDayStatus = status;
            m_allDayColor = color;
        }
        return;
    }
    // Whole seconds from the list's midnight, so that quarter boundaries
    // compare exactly.
    const double day = std::floor(m_day);
    const long long start = SecondsFrom(day, appointment->start);
    const long long end = SecondsFrom(day, appointment->end);
    // Only the quarters around the appointment can be covered; the test
    // below decides each of them.
    auto floorDiv = [](long long a) { return a >= 0 ? a / 900 : -((-a + 899) / 900); };
    const long long lo = std::max(0LL, floorDiv(start) - 1);
    const long long hi = std::min<long long>(kSlots - 1, floorDiv(end));
    for (int slot = static_cast<int>(lo); slot <= hi; ++slot) {
        const long long slotStart = slot * 900LL;
        const long long slotEnd = slotStart + 900;
        const bool covers = end == start ? (slotStart <= start && start <= slotEnd)
                                         : (end > slotStart && start < slotEnd);
        if (!covers)
            continue;
        if (m_status[slot] == 0 || (m_status[slot] & 0x0F) < status) {
            m_colors[slot] = color;
            m_status[slot] = static_cast<BYTE>(kSlotSet | status);
        }
    }
}

void DayItemList::MarkConflicts()
{
    // Two timed appointments conflict when one's start lies in the other's
    // time or one's end does; either way the spans between their earlier and
    // later ends meet, so only pairs whose spans meet are tried: sorted by
    // where the spans begin, each meets the ones that begin before it ends.
    struct Span {
        AppointmentItem* item;
        double from, to;
    };
    std::vector<Span> spans;
    spans.reserve(static_cast<size_t>(m_count));
    for (int i = 0; i < m_count; ++i) {
        AppointmentItem* a = GetItem(i);
        // A date that is not a number takes part in no comparison.
        const double from = std::fmin(a->start, a->end);
        if (!IsAllDay(a) && from == from)
            spans.push_back(Span{a, from, std::fmax(a->start, a->end)});
    }
    std::sort(spans.begin(), spans.end(),
              [](const Span& x, const Span& y) { return x.from < y.from; });
    // When every span has a length, two of them conflict exactly when they
    // overlap: one pass finds each that overlaps an earlier one, marking it
    // and the earlier one reaching furthest. A busy day of hundreds of
    // overlapping entries would otherwise try most of its pairs.
    const bool allHaveLength = std::all_of(spans.begin(), spans.end(), [](const Span& span) {
        return span.item->start < span.item->end;
    });
    if (allHaveLength) {
        const Span* furthest = nullptr;
        for (const Span& span : spans) {
            if (furthest && span.from < furthest->to) {
                span.item->conflict = 1;
                furthest->item->conflict = 1;
            }
            if (!furthest || span.to > furthest->to)
                furthest = &span;
        }
        return;
    }
    auto startsOrEndsIn = [](const AppointmentItem* a, const AppointmentItem* b) {
        return (a->start >= b->start && a->start < b->end) ||
               (a->end > b->start && a->end <= b->end);
    };
    for (size_t i = 0; i < spans.size(); ++i) {
        for (size_t j = i + 1; j < spans.size() && spans[j].from <= spans[i].to; ++j) {
            AppointmentItem* a = spans[i].item;
            AppointmentItem* b = spans[j].item;
            if (startsOrEndsIn(a, b) || startsOrEndsIn(b, a)) {
                a->conflict = 1;
                b->conflict = 1;
            }
        }
    }
}

bool DayItemList::ShowsBefore(const AppointmentItem* a, const AppointmentItem* b)
{
    return CompareShown(a, b) < 0;
}

int DayItemList::CompareTime(const AppointmentItem* a, const AppointmentItem* b)
{
    if (IsAllDay(a) != IsAllDay(b))
        return IsAllDay(a) ? -1 : 1;
    if (a->start < b->start)
        return -1;
    return b->start < a->start ? 1 : 0;
}

int DayItemList::CompareShown(const AppointmentItem* a, const AppointmentItem* b)
{
    if (const int time = CompareTime(a, b))
        return time;
    if (!(a->start == b->start))
        return 0;
    const wchar_t* sa = a->GetSubject() ? a->GetSubject() : L"";
    const wchar_t* sb = b->GetSubject() ? b->GetSubject() : L"";
    // The collation is antisymmetric: b above a is a below b.
    const int order = CompareSubjects(sb, sa);
    return order == CSTR_GREATER_THAN ? -1 : order == CSTR_LESS_THAN ? 1 : 0;
}

void DayItemList::Sort()
{
    if (!m_items || m_count < 2)
        return;
    auto before = [](const PimItem* x, const PimItem* y) {
        return ShowsBefore(static_cast<const AppointmentItem*>(x),
                           static_cast<const AppointmentItem*>(y));
    };
    // A day from the index comes in order already.
    if (!std::is_sorted(m_items, m_items + m_count, before))
        std::stable_sort(m_items, m_items + m_count, before);
}

bool DayItemList::HasBusyTime() const
{
    return m_allDayPresent || HasBusyTimeBeforeNoon() || HasBusyTimeAfterNoon();
}

bool DayItemList::HasBusyTimeBeforeNoon() const
{
    for (int i = 0; i < 48; ++i) {
        if (m_status[i])
            return true;
    }
    return false;
}

bool DayItemList::HasBusyTimeAfterNoon() const
{
    for (int i = 48; i < kSlots; ++i) {
        if (m_status[i])
            return true;
    }
    return false;
}

bool DayItemList::GetSlotsStatus(int first, int count, int* status, int* color) const
{
    if (first < 0 || first + count > kSlots)
        return false;
    int best = -1, bestSlot = -1;
    for (int i = first; i < first + count; ++i) {
        if (m_status[i] && (m_status[i] & 0x0F) > best) {
            best = m_status[i] & 0x0F;
            bestSlot = i;
        }
    }
    if (bestSlot < 0)
        return false;
    if (status)
        *status = best;
    if (color)
        *color = m_colors[bestSlot] == kNoColorSlot ? -1 : m_colors[bestSlot];
    return true;
}

bool DayItemList::GetHourStatus(int hour, int* status, int* color) const
{
    return GetSlotsStatus(hour * 4, 4, status, color);
}

bool DayItemList::GetHalfHourStatus(int hour, int minute, int* status, int* color) const
{
    return GetSlotsStatus(hour * 4 + (minute >= 30 ? 2 : 0), 2, status, color);
}

bool DayItemList::GetQuarterStatus(int hour, int minute, int* status, int* color) const
{
    return GetSlotsStatus(hour * 4 + (minute / 15 > 3 ? 3 : minute / 15), 1, status, color);
}
