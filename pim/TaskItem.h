#pragma once

#include "pim/PimScheduledItem.h"
#include "core/DateTime.h"

// Sort keys of tasks.
constexpr int kTaskKeySubject = 1;
constexpr int kTaskKeyDue = 2;
constexpr int kTaskKeyStart = 3;
constexpr int kTaskKeyComplete = 4;
constexpr int kTaskKeyImportance = 5;

// The three sort keys of a task list and their orders (0 or 1 each).
struct TaskSortKeys {
    int key1 = 0, order1 = 0, key2 = 0, order2 = 0, key3 = 0, order3 = 0;

    bool operator==(const TaskSortKeys&) const = default;
    // True when some key orders tasks at all; with none, a list keeps its
    // order.
    bool Orders() const;
    // The order of a sorted list: true when a goes before b. Tasks that
    // compare equal keep the order they had.
    bool Before(const class TaskItem* a, const class TaskItem* b) const;
};

class TaskItem : public PimScheduledItem {
public:
    TaskItem();
    ~TaskItem() override;

    void LoadFromProps(const CEPROPVAL* values, int count) override;
    bool LoadByOid(PimConnection* connection, const CEPROPID* tags, int count,
                   CEOID oid) override;
    bool LoadFromItem(IDispatch* item, const CEPROPID* tags, int count, bool useCallerBuffer,
                      void* buffer, ULONG bufferSize, bool probeNotes, DWORD loadFlags,
                      ULONG* sizeOut) override;
    bool Open(PimConnection* connection, HWND owner, CEOID oid, DWORD loadFlags,
              const SYSTEMTIME* date = nullptr) override;
    bool LoadFromTyped(IDispatch* item, HWND owner, bool resetFirst, bool readRecurrence,
                       DWORD loadFlags) override;
    HRESULT Save(PimConnection* connection, HWND owner, bool asNew) override;
    int GetKind() const override { return kKindTask; }
    int GetClassConstant() const override { return 0x5441534B; }
    CEOID CreateCounterpart(HWND owner) override { return CreateAppointment(owner); }

    void Reset(bool freeTexts);
    void SetSubject(const wchar_t* text);
    bool LoadFromDbRecord(const CEPROPVAL* values, int count);
    CEOID CreateAppointment(HWND owner);
    bool LoadAndMatchText(ITask* item, const wchar_t* search, int mode, void* buffer,
                          ULONG bufferSize);

    bool IsComplete() const { return HasFlag(kItemComplete); }
    bool IsOverdue(int day) const;
    bool OverlapsDays(int firstDay, int dayCount) const;
    bool BeginsAfter(int day) const;
    bool HasNoDueDate() const;
    bool HasStartDate() const;
    bool IsDueOn(int day) const;
    bool StartsOn(int day) const;
    bool CompletedOn(int day) const;
    bool IsActiveOn(int day) const;
    void FormatDueDate(double date, wchar_t* destination, int capacity, const wchar_t* sameDay,
                       const wchar_t* noDueDate) const;
    void FormatCompletedDate(double date, wchar_t* destination, int capacity,
                             const wchar_t* sameDay) const;
    static int Compare(const TaskItem* a, const TaskItem* b, int key);
    static int CompareByKeys(const TaskItem* a, const TaskItem* b, int key1, int order1,
                             int key2, int order2, int key3, int order3);

    // "No date" is kNoDate, or any time of its year, as the store keeps it.
    void SetStartDate(double date);
    void SetDueDate(double date);
    void SetReminderTime(double date);
    // The dates as calendar times, made when asked: a second copy of each
    // in every cached task took 64 bytes.
    SYSTEMTIME ReminderDate() const { return CalendarTime(reminder); }
    SYSTEMTIME CompletionDate() const { return CalendarTime(completed); }
    static SYSTEMTIME CalendarTime(double date);

    double start = kNoDate, due = kNoDate, reminder = kNoDate,
           completed = kNoDate;
    int importance = 1;
    DWORD recordId = 0;

private:
    void ResetFields();
};

const CEPROPID* TaskTypedTags(int* count);
