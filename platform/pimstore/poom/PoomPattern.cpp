/*
 * Presents an item's recurrence rule and its exceptions as COM objects on top of a PatternOwner.
 * The pattern object holds no copy of the rule: getters read it from the owner's item, and setters
 * change a copy and put that back, so several pattern objects on one item agree. MakePatternObject
 * first gives the item a rule if it has none; if the rule is cleared later, reading or changing
 * its fields returns E_FAIL. The objects reach the owner through a plain C++ reference and so hold
 * a COM reference on it for as long as they live.
 */
#include "platform/pimstore/poom/PatternOwner.h"

#include "platform/pimstore/store/OleDate.h"

#include <cmath>

namespace tarvel::pimstore {

namespace {

class ExceptionObject final : public ComObject<IException> {
public:
    ExceptionObject(PatternOwner& owner, OccurrenceException exception)
        : m_owner(owner), m_exception(std::move(exception))
    {
        // m_owner doesn't count by itself; this reference keeps the owner alive until the
        // destructor gives it back.
        m_owner.PatternUnknown()->AddRef();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        return QueryDispatchObject(this, IID_IException, riid, out);
    }
    HRESULT STDMETHODCALLTYPE get_OriginalDate(DATE* value) override
    {
        if (!value)
            return E_POINTER;
        *value = m_exception.originalStart;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Deleted(VARIANT_BOOL* value) override
    {
        if (!value)
            return E_POINTER;
        *value = ToVariantBool(m_exception.deleted);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_AppointmentItem(IAppointment** result) override
    {
        return m_owner.ExceptionOccurrence(m_exception, result);
    }

private:
    ~ExceptionObject() override { m_owner.PatternUnknown()->Release(); }

    PatternOwner& m_owner;
    OccurrenceException m_exception;
};

// The exceptions as they were when this object was made. A later change of the pattern empties the
// item's list but not this one; a new get_Exceptions call reads the item again.
class ExceptionsObject final : public ComObject<IExceptions> {
public:
    explicit ExceptionsObject(PatternOwner& owner)
        : m_owner(owner), m_list(owner.PatternItem().Exceptions())
    {
        m_owner.PatternUnknown()->AddRef();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        return QueryDispatchObject(this, IID_IExceptions, riid, out);
    }
    HRESULT STDMETHODCALLTYPE get_Count(int* count) override
    {
        if (!count)
            return E_POINTER;
        *count = static_cast<int>(m_list.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Item(int index, IException** result) override
    {
        if (!result)
            return E_POINTER;
        *result = nullptr;
        // Indexes count from 1, so Item(1) is m_list[0]. Without the first test, 0 would pass the
        // second one and read before the start of the list.
        if (index < 1 || static_cast<size_t>(index) > m_list.size())
            return E_INVALIDARG;
        *result = new ExceptionObject(m_owner, m_list[index - 1]);
        return S_OK;
    }

private:
    ~ExceptionsObject() override { m_owner.PatternUnknown()->Release(); }

    PatternOwner& m_owner;
    std::vector<OccurrenceException> m_list;
};

// The pattern reads and writes the rule kept in the item. A change of any
// of its fields drops the series' exceptions: they belonged to occurrences
// the new pattern may no longer have.
class PatternObject final : public ComObject<IRecurrencePattern> {
public:
    explicit PatternObject(PatternOwner& owner) : m_owner(owner)
    {
        m_owner.PatternUnknown()->AddRef();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        return QueryDispatchObject(this, IID_IRecurrencePattern, riid, out);
    }

    HRESULT STDMETHODCALLTYPE get_RecurrenceType(long* v) override
    {
        return Get(v, [](auto& r) { return r.type; });
    }
    HRESULT STDMETHODCALLTYPE put_RecurrenceType(long v) override
    {
        if (v < 0 || v > 6 || v == 4)
            return E_INVALIDARG;
        return Change([&](RecurrenceRule& r) { r.type = static_cast<int>(v); });
    }
    HRESULT STDMETHODCALLTYPE get_Interval(long* v) override
    {
        return Get(v, [](auto& r) { return r.interval; });
    }
    HRESULT STDMETHODCALLTYPE put_Interval(long v) override
    {
        if (v < 0)
            return E_INVALIDARG;
        return Change([&](RecurrenceRule& r) { r.interval = static_cast<int>(v); });
    }
    HRESULT STDMETHODCALLTYPE get_DayOfWeekMask(long* v) override
    {
        return Get(v, [](auto& r) { return r.mask; });
    }
    HRESULT STDMETHODCALLTYPE put_DayOfWeekMask(long v) override
    {
        // One bit for each weekday, as DefaultRule sets it, so seven bits make at most 127. An
        // empty mask is accepted.
        if (v < 0 || v > 127)
            return E_INVALIDARG;
        return Change([&](RecurrenceRule& r) { r.mask = static_cast<int>(v); });
    }
    HRESULT STDMETHODCALLTYPE get_DayOfMonth(long* v) override
    {
        return Get(v, [](auto& r) { return r.dayOfMonth; });
    }
    HRESULT STDMETHODCALLTYPE put_DayOfMonth(long v) override
    {
        if (v < 1 || v > 31)
            return E_INVALIDARG;
        return Change([&](RecurrenceRule& r) { r.dayOfMonth = static_cast<int>(v); });
    }
    HRESULT STDMETHODCALLTYPE get_Instance(long* v) override
    {
        return Get(v, [](auto& r) { return r.instance; });
    }
    HRESULT STDMETHODCALLTYPE put_Instance(long v) override
    {
        if (v < 1 || v > 5)
            return E_INVALIDARG;
        return Change([&](RecurrenceRule& r) { r.instance = static_cast<int>(v); });
    }
    HRESULT STDMETHODCALLTYPE get_MonthOfYear(long* v) override
    {
        return Get(v, [](auto& r) { return r.month; });
    }
    HRESULT STDMETHODCALLTYPE put_MonthOfYear(long v) override
    {
        if (v < 1 || v > 12)
            return E_INVALIDARG;
        return Change([&](RecurrenceRule& r) { r.month = static_cast<int>(v); });
    }
    HRESULT STDMETHODCALLTYPE get_PatternStartDate(DATE* v) override
    {
        return GetDateValue(v, [](auto& r) { return DateOf(r.startDay); });
    }
    HRESULT STDMETHODCALLTYPE put_PatternStartDate(DATE v) override
    {
        return Change([&](RecurrenceRule& r) { r.startDay = DayOf(v); });
    }
    HRESULT STDMETHODCALLTYPE get_PatternEndDate(DATE* v) override
    {
        return GetDateValue(v, [](auto& r) {
            // A series without end, or one for which LastDay finds no day, reads as PIM_NO_DATE.
            int64_t last = LastDay(r);
            return last == kNoDay || r.noEnd ? PIM_NO_DATE : DateOf(last);
        });
    }
    HRESULT STDMETHODCALLTYPE put_PatternEndDate(DATE v) override
    {
        // The last write of the end date or the count decides how the series ends.
        return Change([&](RecurrenceRule& r) {
            r.endDay = DayOf(v);
            r.occurrences = 0;
        });
    }
    HRESULT STDMETHODCALLTYPE get_NoEndDate(VARIANT_BOOL* v) override
    {
        if (!v)
            return E_POINTER;
        auto rule = m_owner.PatternItem().Rule();
        if (!rule)
            return E_FAIL;
        *v = ToVariantBool(rule->noEnd);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_NoEndDate(VARIANT_BOOL v) override
    {
        return Change([&](RecurrenceRule& r) { r.noEnd = v != VARIANT_FALSE; });
    }
    HRESULT STDMETHODCALLTYPE get_Occurrences(long* v) override
    {
        return Get(v, [](auto& r) {
            if (r.noEnd)
                return 0;
            // A stored count wins; without one, the occurrences up to endDay are counted.
            return r.occurrences >= 1 ? r.occurrences : CountThrough(r, r.endDay);
        });
    }
    HRESULT STDMETHODCALLTYPE put_Occurrences(long v) override
    {
        // A negative count is stored as 0, which means that no count is set: get_Occurrences then
        // goes by endDay.
        if (v > 999)
            return E_INVALIDARG;
        return Change(
            [&](RecurrenceRule& r) { r.occurrences = static_cast<int>(std::max(0L, v)); });
    }
    HRESULT STDMETHODCALLTYPE get_StartTime(DATE* v) override
    {
        if (!v)
            return E_POINTER;
        *v = m_owner.OccurrenceTime();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_EndTime(DATE* v) override
    {
        if (!v)
            return E_POINTER;
        // Only the time of day is returned, so whole days are cut off. A start at 23:00 (0.9583)
        // with a length of two hours (0.0833) sums to 1.0417 and gives 0.0417, which is 01:00.
        double end = m_owner.OccurrenceTime() + m_owner.OccurrenceLength();
        *v = end - std::floor(end);
        return S_OK;
    }
    // The length is in days, so 0.0625 gives 90 minutes. It is rounded because a length such as a
    // third of a day isn't exact in a double, and cutting it off could lose a minute.
    HRESULT STDMETHODCALLTYPE get_Duration(long* minutes) override
    {
        if (!minutes)
            return E_POINTER;
        *minutes = static_cast<long>(std::lround(m_owner.OccurrenceLength() * 1440.0));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Exceptions(IExceptions** result) override
    {
        if (!result)
            return E_POINTER;
        *result = new ExceptionsObject(m_owner);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetOccurrence(DATE date, IAppointment** result) override
    {
        return m_owner.FindOccurrence(date, result);
    }

private:
    ~PatternObject() override { m_owner.PatternUnknown()->Release(); }

    // Without a rule, *out is left as it was.
    template <class F> HRESULT Get(long* out, F&& f)
    {
        if (!out)
            return E_POINTER;
        auto rule = m_owner.PatternItem().Rule();
        if (!rule)
            return E_FAIL;
        *out = static_cast<long>(f(*rule));
        return S_OK;
    }
    // Like Get, but the value stays a double instead of being cast to long.
    template <class F> HRESULT GetDateValue(DATE* out, F&& f)
    {
        if (!out)
            return E_POINTER;
        auto rule = m_owner.PatternItem().Rule();
        if (!rule)
            return E_FAIL;
        *out = f(*rule);
        return S_OK;
    }
    // Applies f to a copy of the rule and compares before writing. Setting a field to the value it
    // already has, such as interval 1 over 1, must not reach SetExceptions, or the series would
    // lose its exceptions for nothing.
    template <class F> HRESULT Change(F&& f)
    {
        PoomItemBase& item = m_owner.PatternItem();
        auto rule = item.Rule();
        if (!rule)
            return E_FAIL;
        RecurrenceRule changed = *rule;
        f(changed);
        if (changed == *rule)
            return S_OK;
        item.SetRule(changed);
        item.SetExceptions({});
        return S_OK;
    }

    PatternOwner& m_owner;
};

} // namespace

// A rule whose fields all fit startDay. put_RecurrenceType changes the type alone, so the fields
// that type 1 may not need are filled too and still fit the first day after a switch.
RecurrenceRule DefaultRule(int64_t startDay)
{
    RecurrenceRule r;
    r.type = 1;
    r.interval = 1;
    r.mask = 1 << WeekdayOf(startDay);
    r.startDay = startDay;
    r.noEnd = true;
    r.dayOfMonth = CivilFromDay(startDay).day;
    r.month = CivilFromDay(startDay).month;
    // The week of the month the day falls in: days 1 to 7 give 1, day 15 gives 21 / 7 = 3, and
    // days 29 to 31 give 5.
    r.instance = std::min(5, (CivilFromDay(startDay).day + 6) / 7);
    return r;
}

HRESULT MakePatternObject(PatternOwner& owner, IRecurrencePattern** result)
{
    if (!result)
        return E_POINTER;
    PoomItemBase& item = owner.PatternItem();
    // Asking for the pattern makes the item recurring, even if the caller changes nothing
    // afterwards. An existing rule is kept, along with its exceptions.
    if (!item.Rule())
        item.SetRule(DefaultRule(owner.DefaultPatternDay()));
    *result = new PatternObject(owner);
    return S_OK;
}

} // namespace tarvel::pimstore
