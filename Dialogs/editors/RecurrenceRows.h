#pragma once

#include <windows.h>

#include "pim/RecurrenceInfo.h"
#include "settings/ChoiceSetting.h"
#include "settings/DateSetting.h"
#include "settings/TextSetting.h"

class AppointmentItem;
class PimConnection;
class TaskItem;

// The item whose pattern the recurrence dialog edits: only the member of the
// given kind is used.
struct RecurrenceTarget {
    int kind = 0; // 1 appointment, 3 task
    AppointmentItem* appointment = nullptr;
    TaskItem* task = nullptr;
};

// Row ids of the recurrence dialog.
enum RecurrenceRowId : DWORD {
    kRecurRowPattern = 108,
    kRecurRowRange = 120,
    kRecurRowEndDate = 121,
    kRecurRowCount = 122,
};

// Range choices.
enum RecurrenceRange : int { kRangeNoEnd = 0, kRangeEndDate = 1, kRangeCount = 2 };

// The recurrence dialog without its window: the pattern and range rows, a
// private copy of the item's pattern, and which of the range rows show.
// End dates and counts come from the store's own arithmetic; when the store
// gives nothing, the shown values stay as they were.
class RecurrenceRows {
public:
    explicit RecurrenceRows(PimConnection* store) : m_store(store) {}
    RecurrenceRows(const RecurrenceRows&) = delete;
    RecurrenceRows& operator=(const RecurrenceRows&) = delete;

    // Defines the rows for the target; false for a target without an item
    // of its kind.
    bool Open(const RecurrenceTarget& target);

    void OnPatternChanged();
    void OnRangeChanged();
    void OnEndDateChanged();
    // The count the number dialog starts with: at least 1.
    int GetCount() const;
    // The number dialog's answer (a negative one counts as 1).
    void SetCount(int count);
    // Writes the pattern into the item: it repeats for every code but none.
    void Accept();

    bool IsRowShown(DWORD id) const;
    int GetCode() const { return pattern.GetValue(); }
    int GetCodeAtOpen() const { return m_codeAtOpen; }
    const RecurrenceInfo& GetWork() const { return m_work; }
    const SYSTEMTIME& GetReference() const { return m_reference; }
    SettingItem* GetSetting(DWORD id);

    ChoiceSetting pattern;
    ChoiceSetting range;
    DateSetting endDate;
    TextSetting count;

private:
    RecurrenceInfo* ItemPattern() const;
    bool ItemRepeats() const;
    void Define();
    void Show(DWORD id, bool shown);
    // The pattern ends after the count: occurrences n, the end date from
    // the store.
    void EndAfter(int n);
    void ShowEndDateFromStore();

    PimConnection* m_store;
    RecurrenceTarget m_target;
    RecurrenceInfo m_work{};
    SYSTEMTIME m_reference{};
    int m_codeAtOpen = 0;
    bool m_showRange = false;
    bool m_showEndDate = false;
    bool m_showCount = false;
};
