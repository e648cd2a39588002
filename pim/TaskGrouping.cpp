/*
 * Divides tasks into titled groups and remembers which groups are expanded. BuildTaskGroups sets
 * the mode and today's day and makes the fixed groups from a table of rules; for subjects and
 * categories it makes none, and PlaceTaskInGroups adds a group when a task finds no match. The
 * grouping owns its groups as a linked list. Their expanded state outlives them in a bit mask for
 * the fixed groups and a name list for categories, so it is saved before the groups are freed and
 * applied once new ones exist.
 */
#include "pim/TaskGrouping.h"

#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "core/CommaList.h"
#include "core/DateTime.h"
#include "core/LanguageModule.h"
#include "pim/PimEnvironment.h"
#include "pim/TaskItem.h"
#include "settings/COptions.h"

namespace {

constexpr UINT kStringNone = 723;
constexpr UINT kStringNoSubject = 2300;
constexpr UINT kStringOneTask = 7500;
constexpr UINT kStringTasks = 7501;
// The last day a date group takes: later dates stand for "no date" on the
// device, whatever year they carry.
constexpr unsigned kLastDatedDay = 401768;

int g_todayForTesting = 0;

// Cuts off the time of day: 45000.75 gives 45000. The step through long long lets a negative date
// wrap to a large day number, where a direct cast to unsigned would be undefined.
unsigned DayOf(double date)
{
    return static_cast<unsigned>(static_cast<long long>(date));
}

bool IsNoDate(double date)
{
    return date == kNoDate;
}

using Rule = bool (*)(const TaskItem& task, unsigned today);

bool Within(unsigned day, unsigned first, unsigned last)
{
    return first <= day && day <= last;
}

// The membership rules of the fixed groups.
bool DueNone(const TaskItem& t, unsigned)
{
    return IsNoDate(t.due);
}
// A completed task with a past due date passes none of the due rules, so it appears in no group of
// this mode.
bool DueOverdue(const TaskItem& t, unsigned today)
{
    return !t.IsComplete() && DayOf(t.due) < today;
}
bool DueToday(const TaskItem& t, unsigned today)
{
    return DayOf(t.due) == today;
}
// Both ends count, and the start rules use the same ranges: with today 45000 the week is 45001 to
// 45007, the month 45008 to 45030, and later begins at 45031, without gap or overlap.
bool DueWeek(const TaskItem& t, unsigned today)
{
    return Within(DayOf(t.due), today + 1, today + 7);
}
bool DueMonth(const TaskItem& t, unsigned today)
{
    return Within(DayOf(t.due), today + 8, today + 30);
}
bool DueLater(const TaskItem& t, unsigned today)
{
    return today + 31 <= DayOf(t.due) && DayOf(t.due) < kLastDatedDay;
}
bool StartNone(const TaskItem& t, unsigned)
{
    return IsNoDate(t.start);
}
// Unlike the overdue rule, this one takes completed tasks too.
bool StartPast(const TaskItem& t, unsigned today)
{
    return DayOf(t.start) < today;
}
bool StartToday(const TaskItem& t, unsigned today)
{
    return DayOf(t.start) == today;
}
bool StartWeek(const TaskItem& t, unsigned today)
{
    return Within(DayOf(t.start), today + 1, today + 7);
}
bool StartMonth(const TaskItem& t, unsigned today)
{
    return Within(DayOf(t.start), today + 8, today + 30);
}
bool StartLater(const TaskItem& t, unsigned today)
{
    return today + 31 <= DayOf(t.start) && DayOf(t.start) < kLastDatedDay;
}
bool NotComplete(const TaskItem& t, unsigned)
{
    return !t.IsComplete();
}
bool Complete(const TaskItem& t, unsigned)
{
    return t.IsComplete();
}
bool ImportanceLow(const TaskItem& t, unsigned)
{
    return t.importance == 0;
}
bool ImportanceNormal(const TaskItem& t, unsigned)
{
    return t.importance == 1;
}
bool ImportanceHigh(const TaskItem& t, unsigned)
{
    return t.importance == 2;
}
bool SensitivityNormal(const TaskItem& t, unsigned)
{
    return t.sensitivity == 0;
}
bool SensitivityPersonal(const TaskItem& t, unsigned)
{
    return t.sensitivity == 1;
}
bool SensitivityPrivate(const TaskItem& t, unsigned)
{
    return t.sensitivity == 2;
}
bool SensitivityConfidential(const TaskItem& t, unsigned)
{
    return t.sensitivity == 3;
}
// The completion ranges look back: with today 45000, earlier ends at 44969, the month is 44970 to
// 44992 and the week 44993 to 44999. The subtraction is unsigned, so today must be at least 31. A
// completion day after today fits none of them.
bool CompletedEarlier(const TaskItem& t, unsigned today)
{
    return t.IsComplete() && DayOf(t.completed) <= today - 31;
}
bool CompletedMonth(const TaskItem& t, unsigned today)
{
    return t.IsComplete() && Within(DayOf(t.completed), today - 30, today - 8);
}
bool CompletedWeek(const TaskItem& t, unsigned today)
{
    return t.IsComplete() && Within(DayOf(t.completed), today - 7, today - 1);
}
bool CompletedToday(const TaskItem& t, unsigned today)
{
    return t.IsComplete() && DayOf(t.completed) == today;
}
bool Every(const TaskItem&, unsigned)
{
    return true;
}

// The bit records the group's expanded state. One mask serves all modes, so no two rows may share
// a bit. A titleId of 0 leaves the caption with the name alone.
struct FixedGroupKind {
    int mode;
    Rule rule;
    DWORD bit;
    UINT titleId;
    UINT nameId;
};

// In each mode's display order when Tasks.GroupOrder is 1.
constexpr FixedGroupKind kFixedGroups[] = {
    {kGroupByDueDate, DueNone, 0x00020000, 522, 723},
    {kGroupByDueDate, DueOverdue, 0x00010000, 522, 523},
    {kGroupByDueDate, DueToday, 0x00008000, 522, 405},
    {kGroupByDueDate, DueWeek, 0x00040000, 522, 7509},
    {kGroupByDueDate, DueMonth, 0x00080000, 522, 7510},
    {kGroupByDueDate, DueLater, 0x00100000, 522, 7511},
    {kGroupByStartDate, StartNone, 0x00800000, 518, 723},
    {kGroupByStartDate, StartPast, 0x00400000, 518, 7512},
    {kGroupByStartDate, StartToday, 0x00200000, 518, 405},
    {kGroupByStartDate, StartWeek, 0x01000000, 518, 7509},
    {kGroupByStartDate, StartMonth, 0x02000000, 518, 7510},
    {kGroupByStartDate, StartLater, 0x04000000, 518, 7511},
    {kGroupByStatus, NotComplete, 0x00000002, 526, 401},
    {kGroupByStatus, Complete, 0x00000001, 526, 400},
    {kGroupByImportance, ImportanceLow, 0x00000100, 712, 475},
    {kGroupByImportance, ImportanceNormal, 0x00000080, 712, 474},
    {kGroupByImportance, ImportanceHigh, 0x00000040, 712, 473},
    {kGroupBySensitivity, SensitivityNormal, 0x00000004, 714, 7502},
    {kGroupBySensitivity, SensitivityPersonal, 0x00000010, 714, 7503},
    {kGroupBySensitivity, SensitivityPrivate, 0x00000008, 714, 7504},
    {kGroupBySensitivity, SensitivityConfidential, 0x00000020, 714, 7505},
    {kGroupByCompletion, NotComplete, 0x00004000, 526, 723},
    {kGroupByCompletion, CompletedEarlier, 0x00002000, 526, 7508},
    {kGroupByCompletion, CompletedMonth, 0x00001000, 526, 7507},
    {kGroupByCompletion, CompletedWeek, 0x00000800, 526, 7506},
    {kGroupByCompletion, CompletedToday, 0x00000400, 526, 405},
    {kGroupNone, Every, 0x10000000, 0, 7513},
};

class FixedTaskGroup : public TaskGroup {
public:
    explicit FixedTaskGroup(Rule rule) : m_rule(rule) {}
    ListEntry* Accept(TaskItem* task) override
    {
        if (!task || !m_rule(*task, static_cast<unsigned>(today)))
            return nullptr;
        return AddTask(task);
    }

private:
    Rule m_rule;
};

// Subject and category groups take every task they are offered: the placing
// offers each task only to the groups of its subject or categories.
class NamedTaskGroup : public TaskGroup {
public:
    NamedTaskGroup(TaskGrouping* owner, const wchar_t* name, const wchar_t* category)
    {
        // Init resets the category flag and leaves the name alone when nameId is 0, so the fields
        // are filled in after it. With bit 0, the group's expanded state does not reach the mask.
        Init(owner, 0, 0, 0);
        wcsncpy_s(m_name, name ? name : L"", _TRUNCATE);
        // An empty string still marks a category group, the one for tasks without categories; only
        // null marks a subject group.
        if (category) {
            m_isCategory = 1;
            wcsncpy_s(m_category, category, _TRUNCATE);
        }
    }
    ListEntry* Accept(TaskItem* task) override { return task ? AddTask(task) : nullptr; }
};

// The text holds exactly one integer placeholder and no other directive.
bool HasOneIntegerPlaceholder(const wchar_t* text)
{
    // "%d tasks" and "100%% of %d" pass; "%s", "%5d", "%d of %d" and a lone % at the end fail.
    int integers = 0;
    for (const wchar_t* p = text; *p; ++p) {
        if (*p != L'%')
            continue;
        if (p[1] == L'%') {
            ++p;
            continue;
        }
        if (p[1] != L'd' && p[1] != L'i')
            return false;
        ++integers;
        ++p;
    }
    return integers == 1;
}

void CopyCut(wchar_t* out, int size, const wchar_t* text)
{
    if (out && size > 0)
        wcsncpy_s(out, size, text ? text : L"", _TRUNCATE);
}

} // namespace

TaskGroup::TaskGroup() = default;

// Writes the expanded state back to the owner, so the grouping must still be alive when a group is
// deleted. ~TaskGrouping therefore frees the groups in its body, before its own members go.
TaskGroup::~TaskGroup()
{
    if (m_owner && m_bit) {
        DWORD bits = m_owner->GetExpandedBits();
        m_owner->SetExpandedBits(m_expanded ? bits | m_bit : bits & ~m_bit);
    }
    m_count = 0;
}

void TaskGroup::Init(TaskGrouping* owner, DWORD bit, UINT titleId, UINT nameId)
{
    m_owner = owner;
    m_bit = bit;
    m_count = 0;
    m_isCategory = 0;
    CopyCut(m_title, kTextSize, titleId ? GetResString(titleId) : L"");
    if (nameId)
        CopyCut(m_name, kTextSize, GetResString(nameId));
}

// The count rises only when an entry was added; a null return tells the caller that the task was
// not taken.
ListEntry* TaskGroup::AddTask(TaskItem* task)
{
    ListEntry* entry = m_entries.AppendItem(kEntryTask, task, DateNow());
    if (entry)
        ++m_count;
    return entry;
}

bool TaskGroup::MatchesName(const wchar_t* text) const
{
    if (!text || !*text)
        return m_name[0] == L'\0';
    // m_name was cut to kTextSize when stored, so the text is cut alike before comparing.
    // Otherwise a longer subject would not match its own group, and each such task would open a
    // new one. Subjects that differ only past the cut share a group.
    wchar_t cut[kTextSize];
    CopyCut(cut, kTextSize, text);
    return _wcsicmp(cut, m_name) == 0;
}

void TaskGroup::GetCaption(wchar_t* out, int size) const
{
    const wchar_t* second = m_name[0] ? m_name : GetResString(kStringNone);
    if (!m_title[0]) {
        CopyCut(out, size, second);
        return;
    }
    if (out && size > 0) {
        _snwprintf(out, size, L"%ls : %ls", m_title, second);
        // _snwprintf writes no terminator when the text fills the buffer.
        out[size - 1] = L'\0';
    }
}

void TaskGroup::GetCountText(wchar_t* out, int size) const
{
    if (!out || size <= 0)
        return;
    if (m_count == 1) {
        _snwprintf(out, size, L"(%ls)", GetResString(kStringOneTask));
    } else {
        // The language module's text becomes a format only when it holds the
        // one number it is meant to; anything else shows the bare count.
        const wchar_t* text = GetResString(kStringTasks);
        if (HasOneIntegerPlaceholder(text)) {
            // The text "%d tasks" with a count of 3 gives "(3 tasks)"; a count of 0 takes this
            // path too.
            std::wstring format = L"(" + std::wstring(text) + L")";
            _snwprintf(out, size, format.c_str(), m_count);
        } else {
            _snwprintf(out, size, L"(%d)", m_count);
        }
    }
    out[size - 1] = L'\0';
}

TaskGrouping::~TaskGrouping()
{
    FreeGroups();
}

void TaskGrouping::FreeGroups()
{
    TaskGroup* group = m_first;
    m_first = m_last = nullptr;
    while (group) {
        TaskGroup* next = group->next;
        delete group;
        group = next;
    }
}

void TaskGrouping::Append(TaskGroup* group)
{
    if (!group)
        return;
    group->prev = m_last;
    group->next = nullptr;
    if (m_last)
        m_last->next = group;
    else
        m_first = group;
    m_last = group;
}

void TaskGrouping::SetTodayForTesting(int day)
{
    g_todayForTesting = day;
}

// Swaps neighbours until a pass changes nothing. Equal names are not swapped, so they keep their
// sequence in both directions.
void TaskGrouping::SortGroups(bool ascending)
{
    if (!m_first || m_first == m_last)
        return;
    std::vector<TaskGroup*> groups;
    for (TaskGroup* g = m_first; g; g = g->next)
        groups.push_back(g);
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (size_t i = 0; i + 1 < groups.size(); ++i) {
            int order = _wcsicmp(groups[i]->GetName(), groups[i + 1]->GetName());
            if (ascending ? order > 0 : order < 0) {
                std::swap(groups[i], groups[i + 1]);
                swapped = true;
            }
        }
    }
    // The vector still holds every group, so the list can be emptied and Append sets both links
    // anew.
    m_first = m_last = nullptr;
    for (TaskGroup* g : groups)
        Append(g);
}

void TaskGrouping::GetExpandedCategories(CommaList* list)
{
    if (list)
        list->Parse(JoinFilterList(m_expandedCategories));
}

void TaskGrouping::SetExpandedCategories(CommaList* list)
{
    if (!list)
        return;
    int size = list->EstimateTextLength() + 1024;
    std::vector<wchar_t> text(static_cast<size_t>(size), L'\0');
    list->Join(text.data(), size - 1);
    m_expandedCategories.Parse(text.data());
}

// Reads the groups now in the list: the category names are collected afresh, while the bits of
// other modes stay as they were. Subject groups have bit 0 and change nothing, and the group
// without a category has no name to store.
void TaskGrouping::SaveExpandedState()
{
    m_expandedCategories.Clear();
    for (TaskGroup* g = m_first; g; g = g->next) {
        if (g->IsExpanded()) {
            if (g->IsCategoryGroup()) {
                if (g->m_category[0])
                    m_expandedCategories.Add(g->m_category, false);
            } else {
                m_expandedBits |= g->m_bit;
            }
        } else if (!g->IsCategoryGroup()) {
            m_expandedBits &= ~g->m_bit;
        }
    }
}

void TaskGrouping::ApplyExpandedState()
{
    for (TaskGroup* g = m_first; g; g = g->next) {
        // The group of kGroupNone is open whatever was saved. Subject groups have bit 0 and so
        // come out collapsed.
        bool expanded = (m_expandedBits & g->m_bit) != 0 || m_mode == kGroupNone;
        if (!expanded && m_mode == kGroupByCategory && g->IsCategoryGroup() && g->m_category[0])
            expanded = m_expandedCategories.Contains(g->m_category) != 0;
        g->SetExpanded(expanded);
    }
}

// One open group is enough to close them all; they open only when none was open.
void TaskGrouping::ToggleAllExpanded()
{
    bool anyExpanded = false;
    for (TaskGroup* g = m_first; g; g = g->next)
        anyExpanded = anyExpanded || g->IsExpanded();
    for (TaskGroup* g = m_first; g; g = g->next)
        g->SetExpanded(!anyExpanded);
}

void BuildTaskGroups(TaskGrouping* grouping, int mode)
{
    if (!grouping)
        return;
    // Saving comes first because the expanded categories are known only from the groups about to
    // be deleted.
    grouping->SaveExpandedState();
    grouping->FreeGroups();
    // Fixed until the next build, so tasks placed after midnight are still judged by the day of
    // this one.
    grouping->m_today = g_todayForTesting ? g_todayForTesting : static_cast<int>(DateToday(0));
    // The cast makes a negative mode large, so it falls back to categories like one past the end.
    if (static_cast<unsigned>(mode) > kGroupNone)
        mode = kGroupByCategory;
    grouping->m_mode = mode;

    std::vector<const FixedGroupKind*> kinds;
    // The subject and category modes have no rows, so their list starts empty.
    for (const FixedGroupKind& kind : kFixedGroups)
        if (kind.mode == mode)
            kinds.push_back(&kind);
    const COptions* options = GetPimOptions();
    bool inTableOrder = options && options->Tasks.GroupOrder.GetValue() == 1;
    size_t count = kinds.size();
    for (size_t i = 0; i < count; ++i) {
        // A setting other than 1, or no options at all, reverses the rows: the six due-date groups
        // then begin with DueLater and end with DueNone.
        const FixedGroupKind* kind = kinds[inTableOrder ? i : count - 1 - i];
        auto* group = new (std::nothrow) FixedTaskGroup(kind->rule);
        if (!group)
            continue;
        group->Init(grouping, kind->bit, kind->titleId, kind->nameId);
        grouping->Append(group);
    }
}

namespace {

// A new subject group (no category) or category group, appended and offered
// the task.
bool OfferToNewGroup(TaskGrouping* grouping, TaskItem* task, const wchar_t* name,
                     const wchar_t* category)
{
    // Once appended, the group belongs to the grouping and stays there even if it does not take
    // the task.
    auto* group = new (std::nothrow) NamedTaskGroup(grouping, name, category);
    if (!group)
        return false;
    grouping->Append(group);
    return group->Accept(task) != nullptr;
}

bool PlaceBySubject(TaskGrouping* grouping, TaskItem* task)
{
    const wchar_t* key = task->GetSubject();
    if (!key || !*key)
        key = GetResString(kStringNoSubject);
    for (TaskGroup* g = grouping->First(); g; g = g->next)
        if (g->MatchesName(key) && g->Accept(task))
            return true;
    return OfferToNewGroup(grouping, task, key, nullptr);
}

bool PlaceByCategory(TaskGrouping* grouping, TaskItem* task)
{
    const CommaList6& categories = task->Categories();
    // Tasks without categories share the group with no name. It is made with an empty category,
    // not null, so that it counts as a category group.
    if (categories.GetCount() == 0) {
        for (TaskGroup* g = grouping->First(); g; g = g->next)
            if (g->GetName()[0] == L'\0')
                return g->Accept(task) != nullptr;
        return OfferToNewGroup(grouping, task, L"", L"");
    }
    bool placed = false;
    // A task gets an entry under each of its non-empty categories: with Home and Work it is listed
    // twice. One successful entry is enough for the result to be true.
    for (int i = 0; i < categories.GetCount(); ++i) {
        const wchar_t* category = categories.GetItem(i);
        if (!category || !*category)
            continue;
        bool taken = false;
        for (TaskGroup* g = grouping->First(); g; g = g->next)
            if (g->MatchesName(category) && g->Accept(task))
                taken = true;
        if (!taken)
            taken = OfferToNewGroup(grouping, task, category, category);
        placed = placed || taken;
    }
    return placed;
}

} // namespace

bool PlaceTaskInGroups(TaskGrouping* grouping, TaskItem* task)
{
    if (!grouping || !task)
        return false;
    if (grouping->GetMode() == kGroupBySubject)
        return PlaceBySubject(grouping, task);
    if (grouping->GetMode() == kGroupByCategory)
        return PlaceByCategory(grouping, task);
    // The task is offered to all groups, without stopping at the first that takes it. today is set
    // before Accept because the fixed rules compare against it.
    bool placed = false;
    for (TaskGroup* g = grouping->First(); g; g = g->next) {
        g->today = grouping->GetToday();
        if (g->Accept(task))
            placed = true;
    }
    return placed;
}
