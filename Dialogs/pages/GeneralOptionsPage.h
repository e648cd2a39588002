#pragma once

#include <windows.h>

#include "Dialogs/optbase/OptionPage.h"
#include "settings/ChoiceSetting.h"

// Row ids of the General page that other code asks about.
constexpr DWORD kRowViewOrder = 9106;
constexpr DWORD kRowDefaultReminder = 5010;
constexpr DWORD kRowDefaultCalendar = 5000;
constexpr DWORD kRowDefaultContacts = 5001;
constexpr DWORD kRowDefaultTasks = 5002;

// The text a language is listed by: its name, and its country in brackets
// unless the name already has a bracket of its own.
void FormatLanguageChoice(const wchar_t* language, const wchar_t* country, wchar_t* out, int size);

// The program-wide options and the user-interface language. Around the page
// it shows the shell's real default links and takes over the ones the user
// changed, applies the fonts and saves the options; a new language is stored
// for the next start.
class GeneralOptionsPage : public OptionPage {
public:
    INT_PTR Show(HWND owner) override;

    int AddRows(HWND dialog, WPARAM wParam, LPARAM lParam) override;
    int OnRowAction(int index, DWORD id, wchar_t character) override;

    ChoiceSetting& GetLanguageSetting() { return m_language; }

private:
    void DefineLanguageSetting(LANGID inUse);

    ChoiceSetting m_language;
};
