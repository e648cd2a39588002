#pragma once

#include "Dialogs/optbase/OptionPage.h"
#include "Dialogs/optbase/OptionPageRows.h"
#include "Dialogs/pages/ViewOptionRules.h"

class TextChoiceSetting;
class TextSetting;

// What the seven view option pages share: the soft-key menu with every item,
// the first row that leads on to all options and the last that opens the
// colour settings. A page adds its own rows between them and applies its
// dependencies once before the list shows.
class ViewOptionsPage : public OptionPage {
public:
    int AddRows(HWND dialog, WPARAM wParam, LPARAM lParam) override;
    int OnRowAction(int index, DWORD id, wchar_t character) override;
    void OnRowChanged(int index, DWORD id) override;

protected:
    static constexpr DWORD kOpening = 0;

    virtual void AddViewRows() = 0;
    // Greys or switches the rows that depend on the changed row (kOpening
    // when the page opens); true when a rule applied.
    virtual bool ApplyDependencies(DWORD) { return false; }
};

// The date-format choice of a date option while its page runs, labelled by
// the string id, offering the day types or the month-title types; null when
// it cannot be built.
TextChoiceSetting* MakeDateFormatChoice(UINT labelId, const TextSetting& option, bool dayTypes);

// The rows the Agenda and Today pages share, whose options have the same
// names in both: compressed and wrapped rows, and the task switch with the
// rows it greys.
template <class ListOptions> void AddListTaskRows(SettingsRowArray* rows, ListOptions& o)
{
    AddSettingRow(rows, o.Compressed, kRowCompressed);
    AddSettingRow(rows, o.WrapAppts, kRowWrapAppts);
    AddSettingRow(rows, o.WrapTasks, kRowWrapTasks);
    AddSettingRow(rows, o.Tasks, kRowShowTasks);
    AddSettingRows(rows, {&o.CompletedTasks, &o.OverdueTasks, &o.UndatedTasks});
}
