/*
 * Edits one category's time-window record as a page of option rows, in whole hours where the
 * record holds minutes. Show keeps a pointer to the record, runs the dialog modally and writes the
 * settings back once it has ended. AddRows must define the settings before loading the record into
 * them, and both come before the rows are filled and greyed. Later changes arrive in OnRowChanged,
 * which either greys dependent rows or keeps a begin and end in order.
 */
#include "Dialogs/categories/CategoryTimeWindowDialog.h"

#include <devicecompat.h>

#include <cwchar>

#include "Dialogs/optbase/TextEditorDialog.h"
#include "core/AppServices.h"
#include "core/DeviceTraits.h"
#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "pim/CategoryTable.h"
#include "Dialogs/categories/CategoryIds.h"

namespace {

constexpr int kHeaderIcon = 200;
constexpr int kHelpHeaderIcon = 270;
constexpr int kMaxNameChars = 259;
constexpr int kMaxHelpChars = 2047;
constexpr int kMinutesPerHour = 60;

constexpr UINT kStringHelpParts[] = {17601, 17602, 17603};

// The begin and end rows read as part of the row above them.
RefString IndentedLabel(UINT id)
{
    RefString label;
    label.Format(L"  %ls", GetResString(id));
    return label;
}

void DefineOnOff(ChoiceSetting& setting, UINT labelId)
{
    // The values 0 and 1 are what LoadFromWindow sets and what ApplyGreying and WriteToWindow
    // test, so they must stay as they are.
    const ChoiceEntry choices[] = {{0, IDS_CAT_NO, nullptr}, {1, IDS_CAT_YES, nullptr}};
    setting.Define(nullptr, false, 0, L"", GetResString(labelId), 2, choices, 0, true);
}

void DefineHours(ChoiceSetting& setting, UINT labelId, int defaultHour)
{
    wchar_t texts[CategoryTimeWindowDialog::kHours][32];
    ChoiceEntry choices[CategoryTimeWindowDialog::kHours];
    // Value, position and hour are the same number: entry 17 has the value 17, and the last of the
    // 25 entries is hour 24.
    for (int hour = 0; hour < CategoryTimeWindowDialog::kHours; ++hour) {
        FormatWindowHour(hour, texts[hour], 32);
        choices[hour] = {hour, 0, texts[hour]};
    }
    setting.Define(nullptr, false, 0, L"", IndentedLabel(labelId), CategoryTimeWindowDialog::kHours,
                   choices, defaultHour, true);
}

// The end is never before the begin: whichever of the two was changed
// moves the other.
void KeepOrdered(ChoiceSetting& begin, ChoiceSetting& end, bool beginChanged)
{
    // Equal hours are allowed. With 9 to 17, changing the begin to 18 gives 18 to 18, while
    // changing the end to 8 gives 8 to 8.
    if (end.GetValue() >= begin.GetValue())
        return;
    if (beginChanged)
        end.SetValue(begin.GetValue());
    else
        begin.SetValue(end.GetValue());
}

} // namespace

void FormatWindowHour(int hour, wchar_t* out, int size)
{
    SYSTEMTIME time = {};
    time.wYear = 2000;
    time.wMonth = 1;
    time.wDay = 1;
    // SYSTEMTIME takes hours 0 to 23 only, so 24 is shown as the last minute of the day. Only the
    // text differs; the choice keeps the value 24. Negative hours are shown as 0.
    if (hour >= 24) {
        time.wHour = 23;
        time.wMinute = 59;
    } else {
        time.wHour = static_cast<WORD>(hour < 0 ? 0 : hour);
    }
    // A result of 0 means the formatting failed, and the caller then gets an empty string. The
    // size test keeps a buffer without room from being written to.
    if (!GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &time, nullptr, out, size) && size > 0)
        out[0] = L'\0';
}

INT_PTR CategoryTimeWindowDialog::Show(HWND parent, const wchar_t* categoryName,
                                       CategoryTimeWindow* window)
{
    if (!categoryName || !categoryName[0] || !window)
        return 0;
    CategoryTimeWindowDialog dialog;
    dialog.m_window = window;
    // At most 259 characters of the name are read and kept for the title.
    dialog.m_name = RefString(categoryName, static_cast<int>(wcsnlen(categoryName, kMaxNameChars)));
    RefString title;
    title.Format(L"%ls (%ls)", GetResString(IDS_CAT_CATEGORY_TIME_WINDOW_TITLE),
                 dialog.m_name.c_str());
    const INT_PTR result = dialog.DoModal(parent, ProgramModule(), kDialogTemplateCaptioned, title,
                                          TRUE, kHeaderIcon);
    // The settings are members of the local dialog object, so they can still be read after the
    // window has gone. The call doesn't depend on the result; WriteToWindow itself checks whether
    // there is anything to write.
    dialog.WriteToWindow();
    return result;
}

void CategoryTimeWindowDialog::DefineSettings()
{
    m_inUse.Define(nullptr, false, 0, L"", GetResString(IDS_CAT_CATEGORY_TIME_WINDOW_TITLE), 0,
                   true);
    m_inUse.UseAltStateTexts();
    DefineOnOff(m_weekdayOn, IDS_CAT_WEEKDAY);
    DefineHours(m_weekdayBegin, IDS_CAT_BEGIN, 0);
    // With a begin of 0 and an end of 24, the defaults cover the whole day.
    DefineHours(m_weekdayEnd, IDS_CAT_END, 24);
    DefineOnOff(m_weekendOn, IDS_CAT_WEEKEND);
    DefineHours(m_weekendBegin, IDS_CAT_BEGIN, 0);
    DefineHours(m_weekendEnd, IDS_CAT_END, 24);
}

void CategoryTimeWindowDialog::LoadFromWindow()
{
    const CategoryTimeWindow& w = *m_window;
    m_inUse.SetValue(w.active);
    m_weekdayOn.SetValue(w.weekdayOn);
    // Minutes become whole hours by integer division: 540 gives 9, 1050 gives 17, and 1440 gives
    // 24, the last choice.
    m_weekdayBegin.SetValue(w.weekdayStart / kMinutesPerHour);
    m_weekdayEnd.SetValue(w.weekdayEnd / kMinutesPerHour);
    m_weekendOn.SetValue(w.weekendOn);
    m_weekendBegin.SetValue(w.weekendStart / kMinutesPerHour);
    m_weekendEnd.SetValue(w.weekendEnd / kMinutesPerHour);
    m_loaded = true;
}

void CategoryTimeWindowDialog::WriteToWindow() const
{
    if (!m_loaded || !m_window)
        return;
    // The record is built afresh, so the hours of a part that is switched off are not carried
    // over. With weekdays on from 9 to 17 and the weekend off, weekdayStart is 540, weekdayEnd is
    // 1020 and the weekend fields stay 0.
    CategoryTimeWindow w = {};
    w.active = m_inUse.GetValue() ? 1 : 0;
    if (w.active) {
        w.weekdayOn = m_weekdayOn.GetValue() ? 1 : 0;
        if (w.weekdayOn) {
            w.weekdayStart = m_weekdayBegin.GetValue() * kMinutesPerHour;
            w.weekdayEnd = m_weekdayEnd.GetValue() * kMinutesPerHour;
        }
        w.weekendOn = m_weekendOn.GetValue() ? 1 : 0;
        if (w.weekendOn) {
            w.weekendStart = m_weekendBegin.GetValue() * kMinutesPerHour;
            w.weekendEnd = m_weekendEnd.GetValue() * kMinutesPerHour;
        }
    }
    *m_window = w;
}

int CategoryTimeWindowDialog::AddRows(HWND dialog, WPARAM, LPARAM)
{
    OptionPageMenu(this, dialog, nullptr, nullptr, FALSE, kMenuResetRow | kMenuResetAll);
    DefineSettings();
    // Loading comes after the definitions so that the record's values replace the defaults given
    // there.
    LoadFromWindow();

    struct Row {
        SettingItem* setting;
        DWORD id;
    };
    const Row rows[] = {
        {&m_inUse, kRowInUse},
        {&m_weekdayOn, kRowWeekdayOn},
        {&m_weekdayBegin, kRowWeekdayBegin},
        {&m_weekdayEnd, kRowWeekdayEnd},
        {&m_weekendOn, kRowWeekendOn},
        {&m_weekendBegin, kRowWeekendBegin},
        {&m_weekendEnd, kRowWeekendEnd},
    };
    // Each row gets a pointer to a setting that is a member of this dialog. The ids are what
    // OnRowChanged later uses to tell the rows apart.
    for (const auto& row : rows)
        AddOptionRow(m_rows, kRowOption, row.setting, row.id, nullptr, nullptr, FALSE, FALSE);
    // The help row has no setting behind it; choosing it is handled in OnRowAction.
    AddOptionRow(m_rows, kRowCommand, nullptr, kRowHelp, GetResString(IDS_CAT_HELP_ROW), nullptr,
                 TRUE, FALSE);
    FillOptionList(&m_list, m_rows);
    // This needs both the loaded values and the filled list, since it reads the switches and then
    // redraws.
    ApplyGreying();
    m_list.SelectRow(0);
    SetFocus(m_list.GetWindow());
    OverrideSoftKeys(VK_ESCAPE, 0, 0, 0, 0, SHMBOF_NODEFAULT | SHMBOF_NOTIFY,
                     SHMBOF_NODEFAULT | SHMBOF_NOTIFY);
    return 1;
}

// Works on two levels: switching off the whole window greys the six rows below it, while switching
// off weekdays or weekend greys just that part's two hours. Only the look changes; the hours keep
// their values and show normally again when the switch is turned back on.
void CategoryTimeWindowDialog::ApplyGreying()
{
    const bool off = !m_inUse.IsOn();
    const bool weekdayOff = off || m_weekdayOn.GetValue() == 0;
    const bool weekendOff = off || m_weekendOn.GetValue() == 0;
    m_weekdayOn.SetShownDisabled(off);
    m_weekdayBegin.SetShownDisabled(weekdayOff);
    m_weekdayEnd.SetShownDisabled(weekdayOff);
    m_weekendOn.SetShownDisabled(off);
    m_weekendBegin.SetShownDisabled(weekendOff);
    m_weekendEnd.SetShownDisabled(weekendOff);
    m_list.RedrawAll();
}

void CategoryTimeWindowDialog::OnRowChanged(int, DWORD id)
{
    switch (id) {
    case kRowInUse:
    case kRowWeekdayOn:
    case kRowWeekendOn:
        ApplyGreying();
        break;
    case kRowWeekdayBegin:
    case kRowWeekdayEnd:
        // The id tells which of the two hours the user has just set; that one stays and the other
        // gives way.
        KeepOrdered(m_weekdayBegin, m_weekdayEnd, id == kRowWeekdayBegin);
        break;
    case kRowWeekendBegin:
    case kRowWeekendEnd:
        KeepOrdered(m_weekendBegin, m_weekendEnd, id == kRowWeekendBegin);
        break;
    default:
        break;
    }
    // KeepOrdered may have changed a second row, so redrawing just the changed one would leave an
    // old hour on screen.
    m_list.RedrawAll();
}

int CategoryTimeWindowDialog::OnRowAction(int, DWORD id, wchar_t)
{
    if (id != kRowHelp)
        return 0;
    ShowHelp();
    return 1;
}

void CategoryTimeWindowDialog::ShowHelp()
{
    RefString text(GetResString(IDS_CAT_HELP));
    // The parts follow the opening text in array order, each after a blank line.
    for (UINT part : kStringHelpParts) {
        text.Append(L"\r\n\r\n");
        text.Append(GetResString(part));
    }
    if (text.Length() > kMaxHelpChars)
        text = RefString(text.c_str(), kMaxHelpChars);
    if (GetDeviceTraits().touchScreen) {
        CTextViewDialog view;
        view.Show(m_hwnd, text, GetResString(IDS_CAT_CATEGORY_TIME_WINDOW_TITLE), kHelpHeaderIcon);
    } else {
        AppMessageBox(m_hwnd, text, GetResString(IDS_CAT_CATEGORY_TIME_WINDOW_TITLE),
                      MB_ICONINFORMATION);
    }
}

void CategoryTimeWindowDialog::OnCommand(HWND dialog, UINT id, HWND, UINT)
{
    OptionPageCommand(this, dialog, id);
    // The shared handler runs first, because the greying has to be worked out from the switches as
    // they stand after the reset.
    if (id == kCmdResetAll)
        ApplyGreying();
}
