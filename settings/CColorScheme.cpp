/*
 * Keeps the definition of every colour in one table, registers the rows with the settings store
 * and loads the stored values over the defaults. DefineColors does this in a fixed order: source,
 * definitions, weekday labels, load. The ColorSetting members of the scheme hold the results, and
 * the table is needed only while they are being defined. The destructor writes the colours back.
 */
#include "settings/CColorScheme.h"

#include "core/DateText.h"
#include "core/RefString.h"

namespace {

// The table writes colours as 0xRRGGBB, while a COLORREF has red in its lowest byte: 0x254F81
// becomes 0x00814F25.
constexpr COLORREF Hex(DWORD rgb)
{
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}


// Gives every colour its definition in the order of the file.
void DefineAll(CColorScheme& s)
{
    // Given to the rows without an id of their own; only the five from Appt.Busy to Appt.TodayPast
    // have one, 1000 to 1004.
    constexpr int kNone = SettingItem::kNoId;
    struct Row {
        ColorSetting* item;
        const wchar_t* key;
        DWORD rgb;
        UINT label;
        UINT group;
        int id;
    };
    // label and group are string resource ids, and rows may share them: 2200 labels the border in
    // three groups. Each item points at a member of the scheme passed in, so Define works on the
    // scheme itself and not on a copy.
    const Row rows[] = {
        {&s.Appt.Text, L"Appt", 0x254F81, 668, 0, kNone},
        {&s.Appt.Busy, L"Appt.Busy", 0xFF6E6E, 444, 1000, 1000},
        {&s.Appt.Free, L"Appt.Free", 0xFF9600, 445, 1000, 1001},
        {&s.Appt.Tentative, L"Appt.Tentative", 0x5470FF, 447, 1000, 1002},
        {&s.Appt.OutOfOffice, L"Appt.OutOfOffice", 0xE466FF, 446, 1000, 1003},
        {&s.Appt.TodayPast, L"Appt.TodayPast", 0xBCBCBC, 535, 1000, 1004},
        {&s.Task.Normal, L"Task.Normal", 0x254F81, 472, 0, kNone},
        {&s.Task.Overdue, L"Task.Overdue", 0xFF6E6E, 469, 0, kNone},
        {&s.Task.Undated, L"Task.Undated", 0xFF9600, 470, 0, kNone},
        {&s.Task.Future, L"Task.Future", 0xE466FF, 471, 0, kNone},
        {&s.Task.Complete, L"Task.Complete", 0x64DC6F, 476, 0, kNone},
        {&s.ContactEvent, L"Contact.Event", 0x254F81, 852, 0, kNone},
        {&s.Opt.TitleBar1, L"Opt.TitleBar1", 0xFF9600, 464, 0, kNone},
        {&s.Opt.TitleBar2, L"Opt.TitleBar2", 0xFFE4C6, 465, 0, kNone},
        {&s.Opt.TitleBarTxt, L"Opt.TitleBarTxt", 0x814C00, 466, 0, kNone},
        {&s.TimeStat.Border, L"TimeStat.Border", 0x000000, 2200, 2301, kNone},
        {&s.TimeStat.Bkgd, L"TimeStat.Bkgd", 0xFFFFFF, 453, 2301, kNone},
        {&s.TimeStat.WorkHours, L"TimeStat.WorkHours", 0xFFE8A3, 2202, 2301, kNone},
        {&s.TimeStat.Divisions, L"TimeStat.Divisions", 0x254F81, 2201, 2301, kNone},
        {&s.Week.BkgdSel, L"Week.BkgdSel", 0xFFCCA3, 4200, 1301, kNone},
        {&s.Week.BkgdToday, L"Week.BkgdToday", 0xFFE8A3, 4201, 1301, kNone},
        {&s.Week.BkgdWkDay, L"Week.BkgdWkDay", 0xF0FDFF, 4202, 1301, kNone},
        {&s.Week.BkgdWkEnd, L"Week.BkgdWkEnd", 0x8CCBF5, 4203, 1301, kNone},
        {&s.Week.Border, L"Week.Border", 0x254F81, 2200, 1301, kNone},
        {&s.Week.Date, L"Week.Date", 0xF0FDFF, 4205, 1301, kNone},
        {&s.List.Bkgd, L"List.Bkgd", 0xFFFCEA, 453, 750, kNone},
        {&s.List.HighlightBkgd, L"List.HighlightBkgd", 0xFFCCA3, 4200, 750, kNone},
        {&s.List.HighlightBox, L"List.HighlightBox", 0xA48369, 4212, 750, kNone},
        {&s.List.Header, L"List.Header", 0x254F81, 4219, 750, kNone},
        {&s.List.HeaderHighlight, L"List.HeaderHighlight", 0xFFCCA3, 4218, 750, kNone},
        {&s.List.HeaderBox, L"List.HeaderBox", 0x254F81, 4220, 750, kNone},
        {&s.List.Date, L"List.Date", 0xF0FDFF, 4207, 750, kNone},
        {&s.List.DateHighlight, L"List.DateHighlight", 0xA48369, 4221, 750, kNone},
        {&s.List.Separators, L"List.Separators", 0xD9D9D9, 4213, 750, kNone},
        {&s.Month.HeaderBkgd, L"Month.HeaderBkgd", 0x254F81, 4223, 1302, kNone},
        {&s.Month.Border, L"Month.Border", 0x254F81, 2200, 1302, kNone},
        {&s.Month.Bkgd, L"Month.Bkgd", 0xF0FDFF, 453, 1302, kNone},
        {&s.Month.BkgdAlt, L"Month.BkgdAlt", 0x8CCBF5, 2204, 1302, kNone},
        {&s.Month.BkgdSel, L"Month.BkgdSel", 0xFFCCA3, 4200, 1302, kNone},
        {&s.Month.BkgdToday, L"Month.BkgdToday", 0xFFE8A3, 4201, 1302, kNone},
        {&s.Month.DateWeek, L"Month.DateWeek", 0x254F81, 4222, 1302, kNone},
        {&s.Month.DateSat, L"Month.DateSat", 0x842D2D, 4205, 1302, kNone},
        {&s.Month.DateSun, L"Month.DateSun", 0x842D2D, 4205, 1302, kNone},
        {&s.Month.DateSel, L"Month.DateSel", 0x814C00, 4215, 1302, kNone},
        {&s.Month.HeaderWeek, L"Month.HeaderWeek", 0xF0FDFF, 4224, 1302, kNone},
        {&s.Month.HeaderSat, L"Month.HeaderSat", 0xFFE27D, 4207, 1302, kNone},
        {&s.Month.HeaderSun, L"Month.HeaderSun", 0xFFE27D, 4207, 1302, kNone},
        {&s.HourlyDayBkgdWorkHrs, L"HourlyDay.BkgdWorkHrs", 0xF0FDFF, 2202, 1305, kNone},
        {&s.Prv.Text, L"Prv.Text", 0x254F81, 4206, 4209, kNone},
        {&s.Prv.Headers, L"Prv.Headers", 0x812525, 4207, 4209, kNone},
        {&s.Prv.Links, L"Prv.Links", 0x812525, 4208, 4209, kNone},
        {&s.Prv.Bkgd, L"Prv.Bkgd", 0xFFFCEA, 453, 4209, kNone},
        {&s.Contacts.Name, L"Contacts.Name", 0x254F81, 13100, 1307, kNone},
        {&s.Contacts.Info, L"Contacts.Info", 0x254F81, 13101, 1307, kNone},
        {&s.Contacts.PicListBkgd, L"Contacts.PicListBkgd", 0x254F81, 13102, 1307, kNone},
    };
    // Adding or dropping a row without changing kColorCount stops the build. Only the number is
    // checked: a member listed twice in place of another would still compile.
    static_assert(sizeof(rows) / sizeof(rows[0]) == CColorScheme::kColorCount);
    for (const Row& row : rows)
        row.item->Define(&s, true, row.id, row.key, row.label, Hex(row.rgb), row.group);
}

// "label (weekday)", with the group put before it as for every grouped colour.
void RelabelWithDay(CColorScheme& s, ColorSetting& item, UINT labelId, int weekday)
{
    // LoadResString asks for a place to put the length. The texts are used as terminated strings,
    // so both calls can share the variable.
    int length = 0;
    const wchar_t* label = s.LoadResString(labelId, &length);
    // The group is fixed to 1302, the one of the Month rows, so this function suits only colours
    // of that group.
    const wchar_t* group = s.LoadResString(1302, &length);
    // Zeroed so that the name is an empty string if nothing gets written to it.
    wchar_t day[64] = {};
    DayNameFull(weekday, day, 64);
    RefString text;
    // A label that could not be loaded is replaced by empty text, since %s must not be given a
    // null pointer. With weekday 6 the label is followed by the name of Saturday in brackets.
    text.Format(L"%s (%s)", label ? label : L"", day);
    item.SetGroupedLabel(text, group);
}

}  // namespace

// The save has to happen here: the colour members are destroyed before the base class destructor
// runs. When no colour was ever defined there is nothing to write, and the save is skipped.
CColorScheme::~CColorScheme()
{
    if (Count())
        Save();
}

void CColorScheme::DefineColors(HMODULE module, const wchar_t* applicationName,
                                const wchar_t* version)
{
    // Comes before the definitions because the labels are loaded through the store, and
    // LoadResString is given no module of its own.
    SetSource(module, applicationName, version);
    SetWriteAll(kWriteAll);
    DefineAll(*this);
    // The Saturday and Sunday rows share a label, 4205 for the dates and 4207 for the headers, so
    // without the weekday the two could not be told apart. Weekdays count from Sunday as 0, which
    // makes Saturday 6. This has to follow DefineAll, which gives these colours their plain
    // labels.
    RelabelWithDay(*this, Month.DateSat, 4205, 6);
    RelabelWithDay(*this, Month.DateSun, 4205, 0);
    RelabelWithDay(*this, Month.HeaderSat, 4207, 6);
    RelabelWithDay(*this, Month.HeaderSun, 4207, 0);
    // Comes last, when every colour has its key and default. The result is dropped, so a caller of
    // DefineColors is not told here whether the load succeeded.
    LoadColors();
}

// Only loads and defines nothing, so it can be repeated on a scheme whose colours and labels are
// already set up.
bool CColorScheme::LoadColors()
{
    return Load();
}
