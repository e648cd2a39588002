#pragma once

#include <windows.h>

#include "settings/CSettingsStore.h"
#include "settings/ChoiceSetting.h"
#include "settings/DateSetting.h"
#include "settings/OptionsEnvironment.h"
#include "settings/ReminderSetting.h"
#include "settings/TextChoiceSetting.h"
#include "settings/TextSetting.h"
#include "settings/TimeOfDaySetting.h"
#include "settings/ToggleSetting.h"
#include "settings/WeekdaySetting.h"

// The option groups, one per area. An option's name is its area and its key
// joined by a dot, and reads the same in code: options.Cal.WeekOne is
// "Cal.WeekOne". Keys that begin with a digit are spelled out
// ("Cal.1stDayOfWeek" is Cal.FirstDayOfWeek).

struct AppOptions {
    TextChoiceSetting Font;
    ChoiceSetting SplashDelay;
    ToggleSetting Cleartype;
    ChoiceSetting ViewLast;
    ToggleSetting ViewMenu;
    ChoiceSetting ViewStartup;
    TextSetting ViewOrder;
    ToggleSetting AsDefCalendar;
    ToggleSetting AsDefContacts;
    ToggleSetting AsDefTasks;
    ChoiceSetting TextColors;
    ChoiceSetting IndicatorColors;
    ToggleSetting DatePickFocus;
    ToggleSetting ApplyFilterOnNew;
    ToggleSetting AutoSaveText;
    TextSetting ApptSubj;
    TextSetting ApptLocn;
    TextSetting TaskSubj;
    ToggleSetting PrvTextBold;
    ToggleSetting PrvHdrBold;
    ToggleSetting ConfirmOnDelete;
    ToggleSetting PPCNavBar;
    ChoiceSetting PreviewSize;
    ReminderSetting DefApptReminder;
    TextSetting ImgNoItems;
    TextSetting ImgApptPrv;
    TextSetting ImgTaskPrv;
    ChoiceSetting InputModePref;
    ChoiceSetting InputModeLast;
    TextSetting IconSet;
    TextSetting Theme;
    TextSetting Palette;
    ChoiceSetting UserTips;
    ToggleSetting LegacyAddins;
    ToggleSetting PPCKeyMap;
    ToggleSetting NewTasksUndated;
    ToggleSetting SafrelLink;
    ToggleSetting UpdatesAvailable;
    ChoiceSetting UpdatesCheckInterval;
    DateSetting UpdatesCheckLastDate;
    ToggleSetting MapEnglishOnly;
    ToggleSetting HideNumPad;
    ToggleSetting RevKey;
    ToggleSetting ActionKeyInsert;
    ToggleSetting Development;
    ChoiceSetting EditFont;
};

struct CalOptions {
    ChoiceSetting WeekOne;
    WeekdaySetting FirstDayOfWeek; // Cal.1stDayOfWeek
    ChoiceSetting HrStatBegin;
    ChoiceSetting HrStatEnd;
    ChoiceSetting HrStatWorkBegin;
    ChoiceSetting HrStatWorkEnd;
    ToggleSetting HrStatDivisions;
    ChoiceSetting HrStatColorMode;
    ChoiceSetting PastAppts;
    ToggleSetting ShowEvents;
};

struct IconOptions {
    ToggleSetting Reminder;
    ToggleSetting Recurring;
    ToggleSetting Attendees;
    ToggleSetting Note;
    ToggleSetting Conflict;
    ToggleSetting Sensitivity;
    ToggleSetting Priority;
    ToggleSetting TeamTask;
    ToggleSetting Hyperlink;
};

struct CalTaskOptions {
    ChoiceSetting Sort1;
    ChoiceSetting Order1;
    ChoiceSetting Sort2;
    ChoiceSetting Order2;
    ChoiceSetting Sort3;
    ChoiceSetting Order3;
};

struct RmdOptions {
    ToggleSetting TaskOn;
    TimeOfDaySetting Task;
    ToggleSetting ApptOn;
    ReminderSetting Appt;
    ToggleSetting EventOn;
    ReminderSetting Event;
};

struct AgendaOptions {
    ChoiceSetting Days;
    ChoiceSetting TextSize;
    ChoiceSetting DateSize;
    ToggleSetting TextBold;
    ToggleSetting DateBold;
    ChoiceSetting Compressed;
    ToggleSetting Timeline;
    ToggleSetting Tasks;
    ToggleSetting CompletedTasks;
    ToggleSetting OverdueTasks;
    ToggleSetting UndatedTasks;
    ToggleSetting WrapAppts;
    ToggleSetting WrapTasks;
    TextSetting Date;
    TextSetting Categories;
    ToggleSetting NoCategories;
};

struct WeekOptions {
    ChoiceSetting ContentSize;
    ChoiceSetting DateSize;
    ToggleSetting TextBold;
    ToggleSetting DateBold;
    ToggleSetting Compressed;
    ChoiceSetting Timeline;
    ToggleSetting WkNumbers;
    ToggleSetting Tasks;
    ToggleSetting CompletedTasks;
    ToggleSetting OverdueTasks;
    ToggleSetting UndatedTasks;
    ToggleSetting TodayAtTop;
    ToggleSetting TopDown;
    TextSetting TitleDate;
    TextSetting BoxDate;
    ToggleSetting NavByWeek;
    ChoiceSetting DatePos;
    TextSetting Categories;
    ToggleSetting NoCategories;
};

struct TasksOptions {
    ChoiceSetting TextSize;
    ChoiceSetting HeaderSize;
    ToggleSetting TextBold;
    ToggleSetting HeaderBold;
    ToggleSetting Wrap;
    ToggleSetting Compressed;
    ToggleSetting ShowDone;
    ToggleSetting Undated;
    ToggleSetting EntryBar;
    ChoiceSetting Grouping;
    ChoiceSetting GroupOrder;
    ChoiceSetting Sort1;
    ChoiceSetting Order1;
    ChoiceSetting Sort2;
    ChoiceSetting Order2;
    ChoiceSetting Sort3;
    ChoiceSetting Order3;
    ChoiceSetting NDays;
    TextSetting Categories;
    ToggleSetting NoCategories;
    TextSetting CategoriesExp;
    ChoiceSetting GroupExp;
    ChoiceSetting LeftKey;
    ChoiceSetting RightKey;
};

struct MonthOptions {
    ToggleSetting Preview;
    ChoiceSetting TextSize;
    ChoiceSetting Days;
    WeekdaySetting FirstDayOfWeek; // Month.1stDayOfWeek
    ChoiceSetting Display;
    ToggleSetting Tasks;
    ToggleSetting CompletedTasks;
    ToggleSetting OverdueTasks;
    ToggleSetting UndatedTasks;
    ChoiceSetting GoToView;
    ChoiceSetting PrevPosn;
    ToggleSetting PrevIcons;
    TextSetting TitleDate;
    ToggleSetting WkNumbers;
    ChoiceSetting SMTWRFS;
    TextSetting Categories;
    ToggleSetting NoCategories;
};

struct TodayOptions {
    ChoiceSetting TextSize;
    ToggleSetting TextBold;
    ToggleSetting Timeline;
    ChoiceSetting Compressed;
    ToggleSetting Tasks;
    ToggleSetting CompletedTasks;
    ToggleSetting OverdueTasks;
    ToggleSetting UndatedTasks;
    ToggleSetting WrapAppts;
    ToggleSetting WrapTasks;
    ChoiceSetting TasksDays;
    TextSetting Categories;
    ToggleSetting NoCategories;
};

struct ContactsOptions {
    ChoiceSetting TextSize;
    ToggleSetting TextBold;
    ToggleSetting PictureBar;
    TextSetting Categories;
    ToggleSetting NoCategories;
    ToggleSetting SmartSearch;
    ChoiceSetting ExSrch1;
    ChoiceSetting ExSrch2;
    ChoiceSetting ExSrch3;
    ToggleSetting OneTouchDial;
    ToggleSetting Compressed;
    ToggleSetting ShowSimContacts;
};

struct SearchOptions {
    ChoiceSetting TextSize;
    ToggleSetting TextBold;
    ChoiceSetting Type;
    ChoiceSetting Items;
    ToggleSetting FutureOnly;
};

// The program's options record, stored in "tarvel.dat". Every option is
// written, defaults included, in the order of definition; a load first
// returns every option to its default.
class COptions : public CSettingsStore {
public:
    static constexpr int kOptionCount = 183;

    COptions() = default;
    // Saves the options unless this process only handed its command line over.
    ~COptions() override;

    // Defines every option with its default and choices, then loads the
    // file; IsLoaded tells whether one was found.
    void DefineOptions(HMODULE module, const wchar_t* applicationName, const wchar_t* version,
                       const OptionsEnvironment& environment);

    // Set when this process handed its command line to a running instance:
    // the options it holds are not the user's and must not be written.
    void SetHandedOver(bool on) { m_handedOver = on; }
    bool IsHandedOver() const { return m_handedOver != 0; }

    // The contact property searched by Contacts.ExSrch1 to 3 (index 0 to 2);
    // 0 for none.
    DWORD GetExtraSearchProperty(int index) const;
    bool IsExtraSearchProperty(DWORD propertyId) const;
    // Sets bits of App.UserTips and returns its previous value.
    DWORD MarkUserTipShown(DWORD bits);
    bool IsUserTipShown(DWORD bits) const;
    bool IsRevKeyOn() const { return App.RevKey.IsOn(); }

    // The input mode of the shell's edit fields on the Smartphone edition:
    // applied from App.InputModePref, and the one in use remembered in
    // App.InputModeLast. Nothing happens on the Pocket PC edition.
    void ApplyEditInputMode(HWND edit) const;
    void SaveEditInputMode(HWND edit);

    // For input controls that act on key releases: with App.RevKey on and
    // the filter on, the release of a key other than the last one pressed is
    // reported as a press (returns true). A press is remembered and reported
    // as itself; other messages pass through unchanged.
    bool TranslateRevKey(UINT* lastKey, UINT* outMessage, UINT message, WPARAM keyCode,
                         LPARAM unused, bool filterOn) const;

    const OptionsDeviceFacts& GetDeviceFacts() const { return m_device; }

    AppOptions App;
    CalOptions Cal;
    IconOptions Icon;
    CalTaskOptions CalTask;
    RmdOptions Rmd;
    AgendaOptions Agenda;
    WeekOptions Week;
    TasksOptions Tasks;
    MonthOptions Month;
    TodayOptions Today;
    ContactsOptions Contacts;
    SearchOptions Search;

private:
    class Definer;

    OptionsDeviceFacts m_device;
    BOOL m_handedOver = FALSE;
};
