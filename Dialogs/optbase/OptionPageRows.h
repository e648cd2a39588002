#pragma once

#include <windows.h>

#include <initializer_list>

class ColorSetting;
class OptionPage;
class SettingItem;
class SettingsRowArray;

// The rows and the run shared by the calendar, reminders, preview and view
// option pages.

// An option row showing the setting; row id 0 unless the page asks about it.
void AddSettingRow(SettingsRowArray* rows, SettingItem& setting, DWORD id = 0);
// Rows for each setting in order; a missing one (null) is left out.
void AddSettingRows(SettingsRowArray* rows, std::initializer_list<SettingItem*> settings);
// Colour rows show their colours' short labels.
void AddColorRow(SettingsRowArray* rows, ColorSetting& color, DWORD id = 0);
void AddColorRows(SettingsRowArray* rows, std::initializer_list<ColorSetting*> colors);
// A command row labelled by the string id, with its chevron.
void AddCommandRow(SettingsRowArray* rows, DWORD id, UINT labelId);

// Shows the rows, selects the first and takes the Back key over from the
// soft-key bar, so that its release reaches the page as a hot key.
void ShowPageRows(OptionPage& page);

// Runs the page over the captioned template with the title of the string id
// and the header icon; the page's result.
INT_PTR RunOptionPage(OptionPage& page, HWND parent, UINT titleId, int iconId);
