#pragma once

#include <windows.h>

struct AgendaOptions;
struct ContactsOptions;
struct TasksOptions;
struct TodayOptions;
struct WeekOptions;

// Row ids of the view option pages that the dependency rules ask about.
constexpr DWORD kRowCompressed = 100;  // on the Tasks page, Tasks.Compressed
constexpr DWORD kRowSmartSearch = 100; // on the Contacts page
constexpr DWORD kRowWrapTasks = 101;   // on the Tasks page, Tasks.Wrap
constexpr DWORD kRowWrapAppts = 102;
constexpr DWORD kRowShowTasks = 103;
// The row that ends every view option page: the colour settings.
constexpr DWORD kRowColorSettings = 9112;

// The rows a switch greys while it is off; they keep their values.
void ApplyAgendaTaskRows(AgendaOptions& agenda);
void ApplyTodayTaskRows(TodayOptions& today);
void ApplyWeekTaskRows(WeekOptions& week);
void ApplyContactsSearchRows(ContactsOptions& contacts);

// Tasks.Wrap and Tasks.Compressed exclude each other: the one whose row
// changed wins. A page that opens with both on keeps the wrapping.
void ApplyTasksWrapRule(TasksOptions& tasks, DWORD changedRowId);

// What the Contacts page notes before it runs, to tell afterwards whether
// the contact list must be built anew.
struct ContactsSearchState {
    int smartSearch;
    int extraSearch[3];
    int showSimContacts;

    static ContactsSearchState Of(const ContactsOptions& contacts);
    // True when the SIM switch changed, or smart search is on now and it or
    // one of its three fields changed.
    bool NeedsReloadMessage(const ContactsOptions& now) const;
};
