#pragma once

#include <windows.h>

#include "settings/CSettingsStore.h"
#include "settings/ColorSetting.h"

class CategoryTable;

// The colour groups, one per area. A colour's name is its area and its key
// joined by a dot; the area "Appt" alone is a colour of its own (Appt.Text).
struct ApptColors {
    ColorSetting Text; // "Appt"
    ColorSetting Busy;
    ColorSetting Free;
    ColorSetting Tentative;
    ColorSetting OutOfOffice;
    ColorSetting TodayPast;
};

struct TaskColors {
    ColorSetting Normal;
    ColorSetting Overdue;
    ColorSetting Undated;
    ColorSetting Future;
    ColorSetting Complete;
};

struct TitleBarColors {
    ColorSetting TitleBar1;
    ColorSetting TitleBar2;
    ColorSetting TitleBarTxt;
};

struct TimeStatColors {
    ColorSetting Border;
    ColorSetting Bkgd;
    ColorSetting WorkHours;
    ColorSetting Divisions;
};

struct WeekColors {
    ColorSetting BkgdSel;
    ColorSetting BkgdToday;
    ColorSetting BkgdWkDay;
    ColorSetting BkgdWkEnd;
    ColorSetting Border;
    ColorSetting Date;
};

struct ListColors {
    ColorSetting Bkgd;
    ColorSetting HighlightBkgd;
    ColorSetting HighlightBox;
    ColorSetting Header;
    ColorSetting HeaderHighlight;
    ColorSetting HeaderBox;
    ColorSetting Date;
    ColorSetting DateHighlight;
    ColorSetting Separators;
};

struct MonthColors {
    ColorSetting HeaderBkgd;
    ColorSetting Border;
    ColorSetting Bkgd;
    ColorSetting BkgdAlt;
    ColorSetting BkgdSel;
    ColorSetting BkgdToday;
    ColorSetting DateWeek;
    ColorSetting DateSat;
    ColorSetting DateSun;
    ColorSetting DateSel;
    ColorSetting HeaderWeek;
    ColorSetting HeaderSat;
    ColorSetting HeaderSun;
};

struct PreviewColors {
    ColorSetting Text;
    ColorSetting Headers;
    ColorSetting Links;
    ColorSetting Bkgd;
};

struct ContactsColors {
    ColorSetting Name;
    ColorSetting Info;
    ColorSetting PicListBkgd;
};

// The program's colour scheme, stored in "tarvelcolors.dat": 55 named
// colours and no header lines. Every colour is written, defaults included.
class CColorScheme : public CSettingsStore {
public:
    static constexpr int kColorCount = 55;

    CColorScheme() = default;
    // Saves the colours; they are saved at exit in every case.
    ~CColorScheme() override;

    // Defines the colours with their defaults and labels and loads the file.
    // Contact.Event also colours the category table's "_Event_" entry: the
    // owner of both passes it on after each load.
    void DefineColors(HMODULE module, const wchar_t* applicationName, const wchar_t* version);
    // Loads the file again (a theme, the "refresh" verb, the colour dialog).
    bool LoadColors();

    ApptColors Appt;
    TaskColors Task;
    ColorSetting ContactEvent; // "Contact.Event"
    TitleBarColors Opt;
    TimeStatColors TimeStat;
    WeekColors Week;
    ListColors List;
    MonthColors Month;
    ColorSetting HourlyDayBkgdWorkHrs; // "HourlyDay.BkgdWorkHrs"
    PreviewColors Prv;
    ContactsColors Contacts;
};
