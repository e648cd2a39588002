/*
 * Holds the rules between options of the view pages, apart from the pages themselves: greying rows
 * under a switch, resolving two exclusive switches, and comparing contact search settings before
 * and after a page ran. The functions work on the options passed in and leave redrawing or
 * reloading to the caller.
 */
#include "Dialogs/pages/ViewOptionRules.h"

#include <initializer_list>

#include "settings/COptions.h"

namespace {

void GreyWhileOff(const ToggleSetting& controller, std::initializer_list<SettingItem*> rows)
{
    // The flag is written in both directions, so the rows become usable again when the switch is
    // turned on.
    for (SettingItem* row : rows)
        row->SetShownDisabled(!controller.IsOn());
}

} // namespace

void ApplyAgendaTaskRows(AgendaOptions& o)
{
    GreyWhileOff(o.Tasks, {&o.CompletedTasks, &o.OverdueTasks, &o.UndatedTasks, &o.WrapTasks});
}

void ApplyTodayTaskRows(TodayOptions& o)
{
    GreyWhileOff(o.Tasks, {&o.CompletedTasks, &o.OverdueTasks, &o.UndatedTasks, &o.WrapTasks});
}

void ApplyWeekTaskRows(WeekOptions& o)
{
    GreyWhileOff(o.Tasks, {&o.CompletedTasks, &o.OverdueTasks, &o.UndatedTasks});
}

void ApplyContactsSearchRows(ContactsOptions& o)
{
    GreyWhileOff(o.SmartSearch, {&o.ExSrch1, &o.ExSrch2, &o.ExSrch3});
}

void ApplyTasksWrapRule(TasksOptions& o, DWORD changedRowId)
{
    if (changedRowId == kRowCompressed && o.Compressed.IsOn())
        o.Wrap.SetValue(0);
    else if (changedRowId == kRowWrapTasks && o.Wrap.IsOn())
        o.Compressed.SetValue(0);
}

ContactsSearchState ContactsSearchState::Of(const ContactsOptions& o)
{
    return {o.SmartSearch.GetValue(),
            {o.ExSrch1.GetCurrentValue(), o.ExSrch2.GetCurrentValue(), o.ExSrch3.GetCurrentValue()},
            o.ShowSimContacts.GetValue()};
}

bool ContactsSearchState::NeedsReloadMessage(const ContactsOptions& now) const
{
    const ContactsSearchState after = Of(now);
    if (after.showSimContacts != showSimContacts)
        return true;
    // With smart search off now, its fields have no effect, so even switching it from on to off
    // returns false. The SIM switch counts either way and is therefore tested earlier.
    if (!now.SmartSearch.IsOn())
        return false;
    if (after.smartSearch != smartSearch)
        return true;
    for (int i = 0; i < 3; ++i) {
        if (after.extraSearch[i] != extraSearch[i])
            return true;
    }
    return false;
}
