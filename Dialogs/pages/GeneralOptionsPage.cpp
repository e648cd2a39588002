/*
 * Edits the program-wide options in place and does the work that lies outside the option store
 * before and after the page. Show reads the shell's links into the options and fills the language
 * choice, runs the dialog, then compares links and language with what they were at the start and
 * acts on the differences. The before array and the link table share one index. m_language has to
 * be defined before the dialog runs, because AddRows puts a pointer to it into the rows.
 */
#include "Dialogs/pages/GeneralOptionsPage.h"

#include <cwchar>
#include <new>

#include "Dialogs/pages/ViewOrderPage.h"
#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/CFontCache.h"
#include "core/DeviceTraits.h"
#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "core/TextCopy.h"
#include "integration/DefaultLinks.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Dialogs/pages/PageIds.h"

namespace {

enum GeneralString : UINT {
    kIdsViewOrder = IDS_PAGE_VIEW_ORDER,
    kIdsTitle = IDS_PAGE_TITLE,
    kIdsLanguage = IDS_PAGE_LANGUAGE,
    kIdsLanguageLater = IDS_PAGE_TAKES_EFFECT_LATER,
};

constexpr int kHeaderIcon = 280;
constexpr int kLanguageSettingId = 9;
constexpr int kLanguageChoiceChars = 64;
constexpr int kLanguageNameChars = 32;

// One default link, the option that shows it and whether it started the
// program when the page opened.
struct DefaultLink {
    int kind;
    // A pointer to member, so one loop can read and set the option of whichever link it is at.
    ToggleSetting AppOptions::*option;
};

constexpr DefaultLink kDefaultLinks[] = {
    {kLinkContacts, &AppOptions::AsDefContacts},
    {kLinkCalendar, &AppOptions::AsDefCalendar},
    {kLinkTasks, &AppOptions::AsDefTasks},
};
constexpr int kLinkCount = sizeof kDefaultLinks / sizeof kDefaultLinks[0];

// A link that cannot be read counts as one that does not start the program.
bool LinkStartsProgram(int kind)
{
    int own = 0;
    QueryDefaultAppLink(kind, &own);
    return own == 1;
}

// Takes over or gives back each link whose option the user changed; the
// shell hears of it once.
void RewriteChangedLinks(const AppOptions& options, const bool* before)
{
    bool changed = false;
    for (int i = 0; i < kLinkCount; ++i) {
        const DefaultLink& link = kDefaultLinks[i];
        const bool wanted = (options.*link.option).IsOn();
        // A link that started the program and is now switched off gives wanted false against
        // before true, and is given back.
        if (wanted == before[i])
            continue;
        ReplaceDefaultAppLinks(wanted, link.kind);
        // Of the three links, the calendar's alone has keys that follow it, and only on
        // touch-screen devices.
        if (link.kind == kLinkCalendar && GetDeviceTraits().touchScreen)
            ReplaceTodayKeys(wanted);
        changed = true;
    }
    if (changed)
        NotifyAppButtonChange();
}

} // namespace

void FormatLanguageChoice(const wchar_t* language, const wchar_t* country, wchar_t* out, int size)
{
    // Portuguese with Brazil gives "Portuguese (Brazil)"; a name that already has a bracket drops
    // the country.
    if (wcschr(language, L'('))
        _snwprintf(out, size, L"%ls", language);
    else
        _snwprintf(out, size, L"%ls (%ls)", language, country);
    // Two names of 31 characters with the space and brackets make 65, but only 63 fit beside the
    // terminator, and _snwprintf leaves a cut text without one.
    out[size - 1] = 0;
}

void GeneralOptionsPage::DefineLanguageSetting(LANGID inUse)
{
    LanguageList& languages = *GetLanguageList();
    languages.Scan();
    const int count = languages.Count();
    // One block holds a slice of 64 characters per language, so language 2 starts at 128. The
    // table entries point into this block, so it has to outlive the Define call.
    auto* texts = new (std::nothrow)
        wchar_t[static_cast<size_t>(count > 0 ? count : 1) * kLanguageChoiceChars];
    auto* table = new (std::nothrow) ChoiceEntry[count > 0 ? count : 1];
    // Stays 0 when either allocation fails, which leaves the setting without entries instead of
    // with half-filled ones.
    int defined = 0;
    if (texts && table) {
        for (int i = 0; i < count; ++i) {
            wchar_t name[kLanguageNameChars] = {};
            wchar_t country[kLanguageNameChars] = {};
            languages.GetLanguageName(i, name, kLanguageNameChars);
            languages.GetCountryName(i, country, kLanguageNameChars);
            wchar_t* text = texts + static_cast<size_t>(i) * kLanguageChoiceChars;
            FormatLanguageChoice(name, country, text, kLanguageChoiceChars);
            table[i] = {languages.Id(i), 0, text};
        }
        defined = count;
    }
    // The setting copies the texts.
    m_language.Define(nullptr, false, kLanguageSettingId, L"", GetResString(kIdsLanguage), defined,
                      defined ? table : nullptr, inUse, true);
    delete[] texts;
    delete[] table;
}

INT_PTR GeneralOptionsPage::Show(HWND owner)
{
    COptions& store = *GetOptions();
    AppOptions& options = store.App;

    // The rows show the shell's links as they are, whatever was saved.
    bool before[kLinkCount] = {};
    for (int i = 0; i < kLinkCount; ++i) {
        before[i] = LinkStartsProgram(kDefaultLinks[i].kind);
        (options.*kDefaultLinks[i].option).SetValue(before[i] ? 1 : 0);
    }

    // Without a stored id the fallback is both the starting choice and the value compared later,
    // so leaving it selected writes nothing.
    LANGID inUse = ReadLanguageId();
    if (inUse == 0)
        inUse = kFallbackLanguage;
    DefineLanguageSetting(inUse);

    wchar_t title[64];
    CopyTextBounded(title, 64, GetResString(kIdsTitle));
    const INT_PTR result =
        DoModal(owner, ProgramModule(), kDialogTemplateCaptioned, title, TRUE, kHeaderIcon);

    // What the page returned is not consulted: edits count however it was closed.
    RewriteChangedLinks(options, before);

    CFontCache* fonts = GetUserFontCache();
    fonts->SetClearType(options.Cleartype.IsOn());
    fonts->SetFaceName(options.Font.GetText());

    store.Save();

    const LANGID chosen = static_cast<LANGID>(m_language.GetValue());
    if (chosen != inUse) {
        WriteLanguageId(chosen);
        ResMessageBox(owner, kIdsLanguageLater, 0, MB_OK | MB_ICONINFORMATION);
    }
    return result;
}

int GeneralOptionsPage::AddRows(HWND dialog, WPARAM, LPARAM)
{
    OptionPageMenu(this, dialog, nullptr, nullptr, TRUE, kMenuResetRow | kMenuResetAll);
    COptions& store = *GetOptions();
    // Also saves the link states that Show has just read from the shell.
    store.Save();

    AppOptions& options = store.App;
    // Devices without a touch screen get the input-mode row, those with one get the navigation-bar
    // row.
    const bool pocketPC = GetDeviceTraits().touchScreen;
    // Rows keep id 0 unless code has to recognise them.
    auto option = [this](SettingItem& setting, DWORD id = 0, BOOL arrow = FALSE) {
        AddOptionRow(m_rows, kRowOption, &setting, id, nullptr, nullptr, arrow, FALSE);
    };
    option(options.UpdatesCheckInterval, 0, TRUE);
    option(options.Font);
    option(options.Cleartype);
    option(options.ViewMenu);
    option(options.ViewStartup);
    AddOptionRow(m_rows, kRowCommand, nullptr, kRowViewOrder, GetResString(kIdsViewOrder), nullptr,
                 TRUE, FALSE);
    option(m_language);
    option(options.TextColors);
    option(options.IndicatorColors);
    if (!pocketPC)
        option(options.InputModePref);
    option(options.EditFont);
    if (pocketPC)
        option(options.PPCNavBar);
    option(options.NewTasksUndated);
    option(options.DefApptReminder, kRowDefaultReminder);
    option(options.ApplyFilterOnNew);
    option(options.ConfirmOnDelete);
    option(options.AsDefCalendar, kRowDefaultCalendar);
    option(options.AsDefContacts, kRowDefaultContacts);
    option(options.AsDefTasks, kRowDefaultTasks);

    // The list is filled once all rows are in, and only then is there a first row to select.
    FillOptionList(&m_list, m_rows);
    m_list.SelectRowAndFocus(0);
    OverrideSoftKeys(VK_ESCAPE, 0, 0, 0, 0, SHMBOF_NODEFAULT | SHMBOF_NOTIFY,
                     SHMBOF_NODEFAULT | SHMBOF_NOTIFY);
    return 0;
}

int GeneralOptionsPage::OnRowAction(int, DWORD id, wchar_t)
{
    if (id != kRowViewOrder)
        return 0;
    ViewOrderPage page;
    page.Show(m_hwnd);
    return 1;
}
