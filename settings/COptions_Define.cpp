/*
 * Registers each option under a text key with its starting value, permitted values, label and id,
 * then has the stored settings read. COptions::DefineOptions is the entry point: it hands over the
 * module and device facts, runs a short-lived Definer and calls Load last. Definer's area methods
 * go through small helpers, which turn resource ids into texts and pass everything on to the
 * option's own Define or DefineRange. Starting values and choice lists that depend on the device,
 * fonts, views or locale come from OptionsEnvironment or are built on the spot. The module must be
 * set before a Definer is constructed, because its constructor already loads texts.
 */
#include <iterator>
#include <vector>

#include "settings/COptions.h"

// The definitions of every option, in the order of the lines of "tarvel.dat".

namespace {

constexpr int kNoId = SettingItem::kNoId;
// These ids do not identify one option. kSizeId, for instance, goes to every list made by Sizes
// and also to the Timeline options, so only the key tells two options apart.
constexpr int kSizeId = 1200;
constexpr int kFirstDayId = 1100;
constexpr int kSortId = 3849;
constexpr int kOrderId = 3850;
constexpr int kDaysAheadId = 3851;
constexpr int kReminderSwitchId = 1301;
// One bit per weekday with Sunday as bit 0: Sunday 1, Monday 2 and Saturday 64 add up to 67, which
// is 0x43.
constexpr UINT kSundayMondaySaturday = 0x43;
constexpr UINT kNoneTextId = 723;
constexpr UINT kSizeTextId = 1604;
constexpr UINT kOrderLabelId = 726;

// An entry holds the option's value, the resource id of its text and a ready-made text. Fixed
// tables fill in the id and leave the text null; tables built at run time use id 0 and a text
// pointer.
constexpr ChoiceEntry kWeekOneChoices[] = {
    {0, 3500, nullptr}, {1, 3501, nullptr}, {2, 3502, nullptr}, {3, 3503, nullptr}};
constexpr ChoiceEntry kColorModeChoices[] = {{1, 4110, nullptr}, {2, 4111, nullptr}};
constexpr ChoiceEntry kPastApptChoices[] = {
    {0, 4101, nullptr}, {1, 4102, nullptr}, {2, 4103, nullptr}};
// Row order is separate from the values. A default of 4 means the row with value 4, here the
// second one, so rows can be moved freely, but renumbering them changes what the defaults select.
constexpr ChoiceEntry kSortChoices[] = {{0, 723, nullptr}, {4, 527, nullptr}, {1, 711, nullptr},
                                        {2, 521, nullptr}, {3, 727, nullptr}, {5, 713, nullptr},
                                        {6, 714, nullptr}};
constexpr ChoiceEntry kOrderChoices[] = {{1, 716, nullptr}, {0, 717, nullptr}};
constexpr ChoiceEntry kTextColorChoices[] = {
    {0, 4500, nullptr}, {1, 4110, nullptr}, {2, 4111, nullptr}};
constexpr ChoiceEntry kIndicatorColorChoices[] = {
    {0, 403, nullptr}, {1, 4110, nullptr}, {2, 4111, nullptr}};
constexpr ChoiceEntry kInputModeChoices[] = {
    {0, 3700, nullptr}, {1, 3701, nullptr}, {2, 3702, nullptr},
    {3, 3703, nullptr}, {4, 3704, nullptr}, {5, 3705, nullptr},
    {6, 3706, nullptr}, {7, 3707, nullptr}, {8, 3708, nullptr}};
constexpr ChoiceEntry kUpdateIntervalChoices[] = {
    {0, 403, nullptr},   {1, 15010, nullptr}, {2, 15011, nullptr}, {3, 15012, nullptr},
    {4, 15013, nullptr}, {5, 15014, nullptr}, {6, 15015, nullptr}};
constexpr ChoiceEntry kWeekTimelineChoices[] = {
    {0, 4115, nullptr}, {3, 4116, nullptr}, {1, 4117, nullptr}, {2, 4118, nullptr}};
constexpr ChoiceEntry kWeekDatePosChoices[] = {{0, 4400, nullptr}, {1, 4401, nullptr}};
// The default for this table is 11 although it has only nine rows, so a default must be a value
// from the first column and never a row position.
constexpr ChoiceEntry kGroupingChoices[] = {
    {11, 7513, nullptr}, {10, 724, nullptr}, {4, 527, nullptr},
    {5, 713, nullptr},   {2, 521, nullptr},  {3, 727, nullptr},
    {7, 728, nullptr},   {6, 714, nullptr},  {1, 711, nullptr}};
constexpr ChoiceEntry kTaskKeyChoices[] = {{0, 723, nullptr},
                                           {1, 12002, nullptr},
                                           {2, 713, nullptr},
                                           {3, 24500, nullptr},
                                           {4, 24501, nullptr}};
constexpr ChoiceEntry kMonthDisplayChoices[] = {
    {6, 13000, nullptr}, {1, 13001, nullptr}, {5, 13002, nullptr}, {2, 13003, nullptr},
    {3, 13004, nullptr}, {4, 13005, nullptr}, {0, 13006, nullptr}};
constexpr ChoiceEntry kPreviewPlacesAll[] = {
    {1, 13017, nullptr}, {0, 13014, nullptr}, {2, 13015, nullptr}, {3, 13016, nullptr}};
// This table and the next are subsets of kPreviewPlacesAll and reuse its values, so a place number
// such as 3 means the same whichever table the screen gets.
constexpr ChoiceEntry kPreviewPlacesBeside[] = {{2, 13015, nullptr}, {3, 13016, nullptr}};
constexpr ChoiceEntry kPreviewPlacesAboveBelow[] = {{1, 13017, nullptr}, {0, 13014, nullptr}};
constexpr ChoiceEntry kExtraSearchChoices[] = {
    {0, 723, nullptr},   {1, 14104, nullptr}, {8, 14107, nullptr}, {9, 14108, nullptr},
    {3, 14101, nullptr}, {7, 14106, nullptr}, {5, 14103, nullptr}, {2, 14100, nullptr},
    {6, 14105, nullptr}, {4, 14102, nullptr}};
constexpr ChoiceEntry kSearchTypeChoices[] = {{0, 14500, nullptr}, {1, 14501, nullptr}};

// A text of the language module with "%d" in it, filled without handing the
// module's text to a formatter.
RefString FillNumber(const wchar_t* picture, int number)
{
    // The longest 32-bit number, -2147483648, takes 11 characters and a terminator, so 16 are
    // enough.
    wchar_t digits[16];
    swprintf(digits, 16, L"%d", number);
    const wchar_t* at = wcsstr(picture, L"%d");
    // A text without the marker gives the bare number, so a list row still shows its value.
    if (!at)
        return RefString(digits);
    // Only the first marker is replaced. With "Size %d pt" and 9, the marker is at offset 5, so
    // "Size " is kept, "9" is appended, and at + 2 skips both marker characters to add " pt".
    RefString text(picture, static_cast<int>(at - picture));
    text.Append(digits);
    text.Append(at + 2);
    return text;
}

// Which of the Month view's preview places the screen leaves room for.
struct PreviewPlaces {
    // Points at one of the constant tables above, which last as long as the program, so the struct
    // can be copied and owns nothing.
    const ChoiceEntry* table;
    int count;
    // A value out of the table, not an index: kPreviewPlacesBeside has two rows, yet its default
    // is 3.
    int defaultPlace;
};

// The row count is deduced from the array type, so it follows the table when rows are added or
// removed.
template <size_t N> PreviewPlaces Places(const ChoiceEntry (&table)[N], int defaultPlace)
{
    return {table, static_cast<int>(N), defaultPlace};
}

// The tests run from special to general and the first match wins. A 320 by 240 smartphone gets the
// two places beside the month, while any other device of that size gets all four.
PreviewPlaces MonthPreviewPlaces(const OptionsDeviceFacts& device)
{
    const int width = device.screenWidth;
    const int height = device.screenHeight;
    if (device.smartphone) {
        // Comes before the height test, so a wide smartphone screen of 320 by 200 still gets the
        // places beside and not those above and below.
        if (width > height)
            return Places(kPreviewPlacesBeside, 3);
        if (height < 240)
            return Places(kPreviewPlacesAboveBelow, 0);
        // Reached only when the screen is at least 240 high and not wider than high. A 240 by 240
        // smartphone gets all four places; one of 176 by 240 falls through to the last return.
        if (width > 239)
            return Places(kPreviewPlacesAll, 0);
        return Places(kPreviewPlacesAboveBelow, 0);
    }
    // Both sides must reach 240 for all four places. A 240 by 320 screen passes, a 240 by 200 one
    // does not.
    if (height < 240 || width < 240)
        return Places(kPreviewPlacesAboveBelow, 0);
    // The 320 square screen has the same choices as the general case below and differs only in its
    // default, 3 instead of 0.
    if (width == 320 && height == 320)
        return Places(kPreviewPlacesAll, 3);
    return Places(kPreviewPlacesAll, 0);
}

} // namespace

// Defines one area after another; the helpers keep each option to one line.
class COptions::Definer {
public:
    // Both arguments are kept as references and must outlive the Definer. The two labels are built
    // here once because several options share them.
    Definer(COptions& options, const OptionsEnvironment& environment)
        : m_options(options), m_environment(environment)
    {
        m_orderLabel.Format(L"  %s", Res(kOrderLabelId));
        m_compressedAuto.Format(L"%s (%s)", Res(400), Res(740));
        // Keeps at most 31 characters, so a result of 36 loses its last five. The shortened string
        // is built completely before it is assigned, so the old buffer is still valid while it is
        // read.
        if (m_compressedAuto.Length() > 31)
            m_compressedAuto = RefString(m_compressedAuto.c_str(), 31);
    }

    // The calls below, and the calls inside each of them, fix the order in which options are
    // registered. An option added in the middle moves all later ones down by one place.
    void DefineAll()
    {
        DefineCal();
        DefineIcon();
        DefineCalTask();
        DefineRmd();
        DefineApp();
        DefineWeek();
        DefineAgenda();
        DefineTasks();
        DefineMonth();
        DefineToday();
        DefineContacts();
        DefineSearch();
    }

private:
    const wchar_t* Res(UINT id) const { return m_options.LoadResString(id, nullptr); }
    // A label id of 0 means the option has no label: a null pointer is passed on and no text is
    // loaded.
    const wchar_t* Label(UINT id) const { return id ? Res(id) : nullptr; }

    // The helpers take the key, starting value and label first, since the id and visibility can
    // mostly be left out. Define expects another order, so keep the arguments apart when changing
    // either side.
    void Toggle(ToggleSetting& item, const wchar_t* key, int value, UINT label, int id = kNoId,
                bool show = true)
    {
        item.Define(&m_options, true, id, key, Label(label), value, show);
    }

    // Accepts real arrays only, since the row count comes from the type. Lists held in a vector or
    // behind a pointer, as in Sizes and DefineMonth, have to call Define themselves with a count.
    template <size_t N>
    void Choice(ChoiceSetting& item, const wchar_t* key, int value, const ChoiceEntry (&table)[N],
                UINT label, int id = kNoId, bool show = true)
    {
        item.Define(&m_options, true, id, key, Label(label), static_cast<int>(N), table, value,
                    show);
    }

    void Order(ChoiceSetting& item, const wchar_t* key, int value)
    {
        // The 2 is the row count of kOrderChoices written by hand; unlike in Choice, it does not
        // follow the table if a row is added.
        item.Define(&m_options, true, kOrderId, key, m_orderLabel, 2, kOrderChoices, value, true);
    }

    void Range(ChoiceSetting& item, const wchar_t* key, int value, int minimum, int maximum,
               UINT label, int id = kNoId)
    {
        // The starting value moves behind the limits here: Range(item, key, 5, 1, 14, label)
        // becomes minimum 1, maximum 14, value 5.
        item.DefineRange(&m_options, true, id, key, Label(label), minimum, maximum, value, true);
    }

    // A bit mask or count with no choices: any 32-bit number.
    void Number(ChoiceSetting& item, const wchar_t* key)
    {
        item.DefineRange(&m_options, true, kNoId, key, nullptr, 0, -1, 0, true);
    }

    void Sizes(ChoiceSetting& item, const wchar_t* key, int value, int first, int last, UINT label)
    {
        // The table rows hold plain pointers into these strings, so all texts are made in a first
        // loop and the rows in a second. In a single loop, growth of the vector could move strings
        // that rows already point to.
        std::vector<RefString> texts;
        std::vector<ChoiceEntry> table;
        for (int size = first; size <= last; ++size)
            texts.push_back(FillNumber(Res(kSizeTextId), size));
        // Subtracting first turns a size into an index. For sizes 9 to 14, size 9 uses text 0 and
        // size 14 uses text 5, giving six rows.
        for (int size = first; size <= last; ++size)
            table.push_back({size, 0, texts[size - first]});
        // Texts and table are both destroyed when this method returns, so their pointers are valid
        // only during this call.
        item.Define(&m_options, true, kSizeId, key, Label(label), static_cast<int>(table.size()),
                    table.data(), value, true);
    }

    // Full hours shown as the locale writes a time; hour 24 as midnight.
    void Hours(ChoiceSetting& item, const wchar_t* key, int value, int first, int last, UINT label)
    {
        std::vector<RefString> texts;
        std::vector<ChoiceEntry> table;
        SYSTEMTIME st{};
        GetLocalTime(&st);
        // The current time is only a filled-in starting point. With the smaller parts cleared,
        // each row shows the full hour and not the present minute.
        st.wMinute = st.wSecond = st.wMilliseconds = 0;
        for (int hour = first; hour <= last; ++hour) {
            // SYSTEMTIME hours run from 0 to 23, so 24 is formatted as 0. The row itself keeps the
            // value 24, which leaves midnight at the end of a day distinct from hour 0.
            st.wHour = static_cast<WORD>(hour % 24);
            wchar_t time[12] = {};
            // The 12 characters include the terminator. If the locale's text is longer or
            // formatting fails, the row gets an empty text but is still added, so texts[hour -
            // first] keeps matching its hour.
            if (!GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &st, nullptr, time, 12))
                time[0] = 0;
            texts.emplace_back(time);
        }
        for (int hour = first; hour <= last; ++hour)
            table.push_back({hour, 0, texts[hour - first]});
        item.Define(&m_options, true, kNoId, key, Label(label), static_cast<int>(table.size()),
                    table.data(), value, true);
    }

    void Compressed(ChoiceSetting& item, const wchar_t* key)
    {
        // Built at run time because the middle row uses the text made in the constructor, while
        // the outer rows use resource ids. The starting value 0 selects the last row.
        const ChoiceEntry table[] = {
            {2, 400, nullptr}, {1, 0, m_compressedAuto}, {0, 401, nullptr}};
        Choice(item, key, 0, table, 4114);
    }

    void Text(TextSetting& item, const wchar_t* key, const wchar_t* value, UINT label,
              bool show = true)
    {
        item.Define(&m_options, true, kNoId, key, Label(label), value, false, show);
    }

    void Weekday(WeekdaySetting& item, const wchar_t* key)
    {
        // Label, id and selectable weekdays are fixed here, so the Calendar and Month options
        // differ only in their keys.
        item.Define(&m_options, true, kFirstDayId, key, Label(515), kSundayMondaySaturday, 0, false,
                    true);
    }

    void Reminder(ReminderSetting& item, const wchar_t* key, DWORD minutes, UINT label,
                  bool noneAllowed, UINT shortLabel)
    {
        // The main label is passed as a resource id, unlike in the other helpers, which pass the
        // loaded text. Only the short label goes through Label, so 0 gives a null pointer there.
        item.Define(&m_options, true, kNoId, key, label, minutes, nullptr, noneAllowed,
                    Label(shortLabel), ReminderSetting::kMonthOfMinutes);
        item.SetShowValueWhenFits(true);
    }

    void DefineCal()
    {
        CalOptions& o = m_options.Cal;
        Choice(o.WeekOne, L"Cal.WeekOne", 1, kWeekOneChoices, 1605);
        Weekday(o.FirstDayOfWeek, L"Cal.1stDayOfWeek");
        // Begin lists stop at 11 and end lists start at 12, so whatever is picked from them, the
        // beginning comes before the end. The same split is used for the working hours below.
        Hours(o.HrStatBegin, L"Cal.HrStatBegin", 6, 0, 11, 2120);
        Hours(o.HrStatEnd, L"Cal.HrStatEnd", 20, 12, 24, 2121);
        Hours(o.HrStatWorkBegin, L"Cal.HrStatWorkBegin", 8, 0, 11, 2122);
        Hours(o.HrStatWorkEnd, L"Cal.HrStatWorkEnd", 17, 12, 24, 2123);
        Toggle(o.HrStatDivisions, L"Cal.HrStatDivisions", 1, 2203);
        Choice(o.HrStatColorMode, L"Cal.HrStatColorMode", 1, kColorModeChoices, 659);
        Choice(o.PastAppts, L"Cal.PastAppts", 1, kPastApptChoices, 4104);
        Toggle(o.ShowEvents, L"Cal.ShowEvents", 0, 4105);
    }

    void DefineIcon()
    {
        IconOptions& o = m_options.Icon;
        Toggle(o.Reminder, L"Icon.Reminder", 1, 3000);
        Toggle(o.Recurring, L"Icon.Recurring", 1, 3001);
        Toggle(o.Attendees, L"Icon.Attendees", 1, 3002);
        Toggle(o.Note, L"Icon.Note", 1, 3003);
        Toggle(o.Conflict, L"Icon.Conflict", 1, 3004);
        Toggle(o.Sensitivity, L"Icon.Sensitivity", 1, 3005);
        Toggle(o.Priority, L"Icon.Priority", 1, 3006);
        Toggle(o.TeamTask, L"Icon.TeamTask", 1, 3007);
        Toggle(o.Hyperlink, L"Icon.Hyperlink", 1, 3008);
    }

    void DefineCalTask()
    {
        CalTaskOptions& o = m_options.CalTask;
        // Each sort level is a field choice followed by its direction. The defaults are fields 4,
        // 2 and 1 with directions 0, 1 and 1, and Tasks starts with the same three levels.
        Choice(o.Sort1, L"CalTask.Sort1", 4, kSortChoices, 718, kSortId);
        Order(o.Order1, L"CalTask.Order1", 0);
        Choice(o.Sort2, L"CalTask.Sort2", 2, kSortChoices, 719, kSortId);
        Order(o.Order2, L"CalTask.Order2", 1);
        Choice(o.Sort3, L"CalTask.Sort3", 1, kSortChoices, 719, kSortId);
        Order(o.Order3, L"CalTask.Order3", 1);
    }

    void DefineRmd()
    {
        RmdOptions& o = m_options.Rmd;
        // This switch has no label and is also registered as not shown. The two switches below
        // lack a label too but keep the default of being shown.
        Toggle(o.TaskOn, L"Rmd.TaskOn", 1, 0, kReminderSwitchId, false);
        // Defined without the Reminder helper because this option's Define takes the label as text
        // and has no kMonthOfMinutes argument.
        o.Task.Define(&m_options, true, kNoId, L"Rmd.Task", Label(665), 480, nullptr, true,
                      Label(513));
        o.Task.SetShowValueWhenFits(true);
        Toggle(o.ApptOn, L"Rmd.ApptOn", 1, 0, kReminderSwitchId);
        Reminder(o.Appt, L"Rmd.Appt", 15, 668, true, 514);
        Toggle(o.EventOn, L"Rmd.EventOn", 1, 0, kReminderSwitchId);
        // The starting value is in minutes: 1080 is 18 hours, against 15 minutes for appointments
        // above.
        Reminder(o.Event, L"Rmd.Event", 1080, 4010, true, 536);
    }

    void DefineApp()
    {
        AppOptions& o = m_options.App;
        const OptionsEnvironment& env = m_environment;
        const OptionsDeviceFacts& device = env.device;

        // Collects pointers to the names held by the environment. The loop takes each face by
        // reference so that the pointers lead to those strings and not to a copy that ends with
        // each pass.
        std::vector<const wchar_t*> faces;
        for (const RefString& face : env.fontFaces)
            faces.push_back(face);
        o.Font.DefineFontFaces(&m_options, true, 1000, L"App.Font", Label(710), faces.data(),
                               static_cast<int>(faces.size()), env.systemFontFace, true);
        Range(o.SplashDelay, L"App.SplashDelay", 1500, 0, 5000, 0);
        Toggle(o.Cleartype, L"App.Cleartype", 1, 2002);
        Range(o.ViewLast, L"App.ViewLast", 3, 1, 9999, 0);
        Toggle(o.ViewMenu, L"App.ViewMenu", 1, 2005, 9998);
        // The fixed row with value 0 comes first, so the list is never empty even if the
        // environment names no views, and the starting value 0 always has a row. A view with id 0
        // would share that value.
        std::vector<ChoiceEntry> views{{0, 2003, nullptr}};
        for (const OptionsViewChoice& view : env.views)
            views.push_back({view.id, 0, view.name});
        o.ViewStartup.Define(&m_options, true, kNoId, L"App.ViewStartup", Label(4106),
                             static_cast<int>(views.size()), views.data(), 0, true);
        Text(o.ViewOrder, L"App.ViewOrder", env.viewOrder, 0, false);
        Toggle(o.AsDefCalendar, L"App.AsDefCalendar", 0, 4109);
        Toggle(o.AsDefContacts, L"App.AsDefContacts", 0, 4107);
        Toggle(o.AsDefTasks, L"App.AsDefTasks", 0, 4108);
        Choice(o.TextColors, L"App.TextColors", 0, kTextColorChoices, 4112);
        Choice(o.IndicatorColors, L"App.IndicatorColors", 0, kIndicatorColorChoices, 4113);
        Toggle(o.DatePickFocus, L"App.DatePickFocus", 1, 0);
        Toggle(o.ApplyFilterOnNew, L"App.ApplyFilterOnNew", 0, 15000);
        Toggle(o.AutoSaveText, L"App.AutoSaveText", 0, 11203);
        // The starting texts here come from the language module, so they depend on its language,
        // unlike the keys, which are the same everywhere.
        Text(o.ApptSubj, L"App.ApptSubj", Res(11200), 0, false);
        Text(o.ApptLocn, L"App.ApptLocn", Res(11202), 0, false);
        Text(o.TaskSubj, L"App.TaskSubj", Res(11201), 0, false);
        Toggle(o.PrvTextBold, L"App.PrvTextBold", 0, 1602);
        Toggle(o.PrvHdrBold, L"App.PrvHdrBold", 0, 1606);
        Toggle(o.ConfirmOnDelete, L"App.ConfirmOnDelete", 1, 1954);
        Toggle(o.PPCNavBar, L"App.PPCNavBar", device.smartphone ? 0 : 1, 1953);
        // Screens of 128 and 131 dots per inch get larger preview text.
        int previewSize = device.dpiY == 131 || device.dpiY == 128 ? 11 : 9;
        // Both possible starting values, 9 and 11, lie within the limits 8 and 12. Keep that true
        // if either is changed.
        Range(o.PreviewSize, L"App.PreviewSize", previewSize, 8, 12, 1952);
        Reminder(o.DefApptReminder, L"App.DefApptReminder", 30, 11500, false, 0);
        Text(o.ImgNoItems, L"App.ImgNoItems", env.noItemsPicture, 3600);
        Text(o.ImgApptPrv, L"App.ImgApptPrv", env.apptPreviewPicture, 1951);
        Text(o.ImgTaskPrv, L"App.ImgTaskPrv", env.taskPreviewPicture, 1950);
        Choice(o.InputModePref, L"App.InputModePref", 7, kInputModeChoices, 3720);
        // Shares the choices of the option above but starts at 1 instead of 7, and has no label of
        // its own.
        Choice(o.InputModeLast, L"App.InputModeLast", 1, kInputModeChoices, 0);
        Text(o.IconSet, L"App.IconSet", nullptr, 0, false);
        Text(o.Theme, L"App.Theme", nullptr, 0, false);
        Text(o.Palette, L"App.Palette", nullptr, 0, false);
        Number(o.UserTips, L"App.UserTips");
        Toggle(o.LegacyAddins, L"App.LegacyAddins", 0, 0, kNoId, false);
        Toggle(o.PPCKeyMap, L"App.PPCKeyMap", 0, 0, kNoId, false);
        Toggle(o.NewTasksUndated, L"App.NewTasksUndated", 0, 15009);
        Toggle(o.SafrelLink, L"App.SafrelLink", 1, 0);
        Toggle(o.UpdatesAvailable, L"App.UpdatesAvailable", 0, 723);
        Choice(o.UpdatesCheckInterval, L"App.UpdatesCheckInterval", 0, kUpdateIntervalChoices, 663);
        o.UpdatesCheckLastDate.Define(&m_options, true, kNoId, L"App.UpdatesCheckLastDate", 723,
                                      0.0, Res(kNoneTextId), false, nullptr, nullptr);
        o.UpdatesCheckLastDate.SetShowValueWhenFits(true);
        Toggle(o.MapEnglishOnly, L"App.MapEnglishOnly", 0, 0);
        Toggle(o.HideNumPad, L"App.HideNumPad", 0, 0);
        Toggle(o.RevKey, L"App.RevKey", 0, 0);
        // Starts off where the device facts set oemIsMoto and on everywhere else.
        Toggle(o.ActionKeyInsert, L"App.ActionKeyInsert", device.oemIsMoto ? 0 : 1, 0);
        Toggle(o.Development, L"App.Development", 0, 0);
        Sizes(o.EditFont, L"App.EditFont", 9, 9, 14, 2020);
    }

    void DefineWeek()
    {
        WeekOptions& o = m_options.Week;
        Sizes(o.ContentSize, L"Week.ContentSize", 7, 6, 12, 441);
        Sizes(o.DateSize, L"Week.DateSize", 7, 6, 12, 1601);
        Toggle(o.TextBold, L"Week.TextBold", 0, 1602);
        Toggle(o.DateBold, L"Week.DateBold", 1, 1603);
        // Plain on or off here, as in Tasks and Contacts. Agenda and Today use the three-way
        // Compressed list under the same label text, so value 2 exists only for those two.
        Toggle(o.Compressed, L"Week.Compressed", 0, 4114);
        // A choice of four values and not shown, whereas the Timeline options of Agenda and Today
        // are simple toggles.
        Choice(o.Timeline, L"Week.Timeline", 3, kWeekTimelineChoices, 4119, kSizeId, false);
        Toggle(o.WkNumbers, L"Week.WkNumbers", 1, 4120);
        Toggle(o.Tasks, L"Week.Tasks", 1, 4121);
        Toggle(o.CompletedTasks, L"Week.CompletedTasks", 1, 4122);
        Toggle(o.OverdueTasks, L"Week.OverdueTasks", 1, 3722);
        Toggle(o.UndatedTasks, L"Week.UndatedTasks", 1, 3723);
        Toggle(o.TodayAtTop, L"Week.TodayAtTop", 1, 4123);
        Toggle(o.TopDown, L"Week.TopDown", 0, 4124);
        // The starting date pictures come from the environment, so this code holds no fixed date
        // format.
        Text(o.TitleDate, L"Week.TitleDate", m_environment.monthYearPicture, 0);
        Text(o.BoxDate, L"Week.BoxDate", m_environment.weekBoxPicture, 0);
        Toggle(o.NavByWeek, L"Week.NavByWeek", 0, 4125);
        Choice(o.DatePos, L"Week.DatePos", 0, kWeekDatePosChoices, 4402);
        // The category text starts as null and its companion switch as off. The same pair, without
        // labels, recurs in the other views that have categories.
        Text(o.Categories, L"Week.Categories", nullptr, 0, false);
        Toggle(o.NoCategories, L"Week.NoCategories", 0, 0);
    }

    void DefineAgenda()
    {
        AgendaOptions& o = m_options.Agenda;
        Range(o.Days, L"Agenda.Days", 5, 1, 14, 3721);
        Sizes(o.TextSize, L"Agenda.TextSize", 8, 6, 12, 441);
        Sizes(o.DateSize, L"Agenda.DateSize", 8, 6, 12, 1601);
        Toggle(o.TextBold, L"Agenda.TextBold", 0, 1602);
        Toggle(o.DateBold, L"Agenda.DateBold", 1, 1603);
        Compressed(o.Compressed, L"Agenda.Compressed");
        Toggle(o.Timeline, L"Agenda.Timeline", 1, 4119, kSizeId);
        Toggle(o.Tasks, L"Agenda.Tasks", 1, 4121);
        Toggle(o.CompletedTasks, L"Agenda.CompletedTasks", 1, 4122);
        Toggle(o.OverdueTasks, L"Agenda.OverdueTasks", 1, 3722);
        Toggle(o.UndatedTasks, L"Agenda.UndatedTasks", 1, 3723);
        Toggle(o.WrapAppts, L"Agenda.WrapAppts", 1, 3724);
        Toggle(o.WrapTasks, L"Agenda.WrapTasks", 1, 3725);
        Text(o.Date, L"Agenda.Date", m_environment.agendaDatePicture, 0);
        Text(o.Categories, L"Agenda.Categories", nullptr, 0, false);
        Toggle(o.NoCategories, L"Agenda.NoCategories", 0, 0);
    }

    void DefineTasks()
    {
        TasksOptions& o = m_options.Tasks;
        Sizes(o.TextSize, L"Tasks.TextSize", 8, 6, 12, 441);
        Sizes(o.HeaderSize, L"Tasks.HeaderSize", 8, 6, 12, 1607);
        Toggle(o.TextBold, L"Tasks.TextBold", 0, 1602);
        Toggle(o.HeaderBold, L"Tasks.HeaderBold", 1, 1606);
        Toggle(o.Wrap, L"Tasks.Wrap", 1, 3732);
        Toggle(o.Compressed, L"Tasks.Compressed", 0, 4114);
        Toggle(o.ShowDone, L"Tasks.ShowDone", 1, 3802);
        Toggle(o.Undated, L"Tasks.Undated", 1, 3723);
        Toggle(o.EntryBar, L"Tasks.EntryBar", 0, 3801);
        Choice(o.Grouping, L"Tasks.Grouping", 11, kGroupingChoices, 715, kSortId);
        Order(o.GroupOrder, L"Tasks.GroupOrder", 0);
        Choice(o.Sort1, L"Tasks.Sort1", 4, kSortChoices, 718, kSortId);
        Order(o.Order1, L"Tasks.Order1", 0);
        Choice(o.Sort2, L"Tasks.Sort2", 2, kSortChoices, 719, kSortId);
        Order(o.Order2, L"Tasks.Order2", 1);
        Choice(o.Sort3, L"Tasks.Sort3", 1, kSortChoices, 719, kSortId);
        Order(o.Order3, L"Tasks.Order3", 1);
        // Counts from 0 to 366. Today has a matching option with the same id and limits, but it
        // starts at 1 instead of 0.
        Range(o.NDays, L"Tasks.NDays", 0, 0, 366, 0, kDaysAheadId);
        Text(o.Categories, L"Tasks.Categories", nullptr, 0, false);
        Toggle(o.NoCategories, L"Tasks.NoCategories", 0, 0);
        Text(o.CategoriesExp, L"Tasks.CategoriesExp", nullptr, 0, false);
        Number(o.GroupExp, L"Tasks.GroupExp");
        // The labels of the two keys are the texts that also name preview places 2 and 3, so
        // rewording one in the language module changes both uses.
        Choice(o.LeftKey, L"Tasks.LeftKey", 2, kTaskKeyChoices, 13015);
        Choice(o.RightKey, L"Tasks.RightKey", 1, kTaskKeyChoices, 13016);
    }

    void DefineMonth()
    {
        MonthOptions& o = m_options.Month;
        Toggle(o.Preview, L"Month.Preview", 1, 13011);
        Sizes(o.TextSize, L"Month.TextSize", 7, 6, 9, 13012);
        Range(o.Days, L"Month.Days", 0, 0, 255, 0);
        Weekday(o.FirstDayOfWeek, L"Month.1stDayOfWeek");
        Choice(o.Display, L"Month.Display", 2, kMonthDisplayChoices, 13007);
        Toggle(o.Tasks, L"Month.Tasks", 1, 4121);
        Toggle(o.CompletedTasks, L"Month.CompletedTasks", 1, 4122);
        Toggle(o.OverdueTasks, L"Month.OverdueTasks", 1, 3722);
        Toggle(o.UndatedTasks, L"Month.UndatedTasks", 1, 3723);
        Range(o.GoToView, L"Month.GoToView", 2, 0, 9999, 13008);
        // PreviewPlaces carries a pointer and a count, not an array, so Define is called directly.
        // The default must come from the same result, because a value such as 3 has no row in the
        // table for above and below.
        PreviewPlaces places = MonthPreviewPlaces(m_environment.device);
        o.PrevPosn.Define(&m_options, true, kNoId, L"Month.PrevPosn", Label(13009), places.count,
                          places.table, places.defaultPlace, true);
        Toggle(o.PrevIcons, L"Month.PrevIcons", 1, 3726);
        Text(o.TitleDate, L"Month.TitleDate", m_environment.monthYearPicture, 0);
        Toggle(o.WkNumbers, L"Month.WkNumbers", 0, 528);
        Range(o.SMTWRFS, L"Month.SMTWRFS", 0, 0, 3, 0);
        Text(o.Categories, L"Month.Categories", nullptr, 0, false);
        Toggle(o.NoCategories, L"Month.NoCategories", 0, 0);
    }

    void DefineToday()
    {
        TodayOptions& o = m_options.Today;
        Sizes(o.TextSize, L"Today.TextSize", 8, 6, 12, 441);
        Toggle(o.TextBold, L"Today.TextBold", 0, 1602);
        Toggle(o.Timeline, L"Today.Timeline", 1, 3727, kSizeId);
        Compressed(o.Compressed, L"Today.Compressed");
        Toggle(o.Tasks, L"Today.Tasks", 1, 4121);
        Toggle(o.CompletedTasks, L"Today.CompletedTasks", 1, 4122);
        Toggle(o.OverdueTasks, L"Today.OverdueTasks", 1, 3722);
        Toggle(o.UndatedTasks, L"Today.UndatedTasks", 1, 3723);
        Toggle(o.WrapAppts, L"Today.WrapAppts", 1, 3724);
        Toggle(o.WrapTasks, L"Today.WrapTasks", 1, 3725);
        Range(o.TasksDays, L"Today.TasksDays", 1, 0, 366, 0, kDaysAheadId);
        Text(o.Categories, L"Today.Categories", nullptr, 0, false);
        Toggle(o.NoCategories, L"Today.NoCategories", 0, 0);
    }

    void DefineContacts()
    {
        ContactsOptions& o = m_options.Contacts;
        Sizes(o.TextSize, L"Contacts.TextSize", 9, 6, 12, 441);
        Toggle(o.TextBold, L"Contacts.TextBold", 1, 1602);
        Toggle(o.PictureBar, L"Contacts.PictureBar", 1, 3800);
        Text(o.Categories, L"Contacts.Categories", nullptr, 0, false);
        Toggle(o.NoCategories, L"Contacts.NoCategories", 0, 0);
        Toggle(o.SmartSearch, L"Contacts.SmartSearch", 0, 14110);
        // The three search fields share one table and one label and differ in key and starting
        // value: 1, 3 and 0, where 0 is the row with the kNoneTextId text.
        Choice(o.ExSrch1, L"Contacts.ExSrch1", 1, kExtraSearchChoices, 14109);
        Choice(o.ExSrch2, L"Contacts.ExSrch2", 3, kExtraSearchChoices, 14109);
        Choice(o.ExSrch3, L"Contacts.ExSrch3", 0, kExtraSearchChoices, 14109);
        // Starts on only for devices with a phone; the option is registered either way, so the set
        // of keys does not depend on the device.
        Toggle(o.OneTouchDial, L"Contacts.OneTouchDial", m_environment.device.hasPhone ? 1 : 0,
               14600);
        Toggle(o.Compressed, L"Contacts.Compressed", 0, 4114);
        Toggle(o.ShowSimContacts, L"Contacts.ShowSimContacts", 1, 4126);
    }

    void DefineSearch()
    {
        SearchOptions& o = m_options.Search;
        Sizes(o.TextSize, L"Search.TextSize", 9, 6, 12, 441);
        Toggle(o.TextBold, L"Search.TextBold", 1, 1602);
        Choice(o.Type, L"Search.Type", 0, kSearchTypeChoices, 14502);
        // The starting value equals the upper limit, so the number of items can only be lowered
        // from there.
        Range(o.Items, L"Search.Items", 7, 1, 7, 0);
        Toggle(o.FutureOnly, L"Search.FutureOnly", 0, 14505);
    }

    COptions& m_options;
    const OptionsEnvironment& m_environment;
    RefString m_orderLabel;
    RefString m_compressedAuto;
};

void COptions::DefineOptions(HMODULE module, const wchar_t* applicationName, const wchar_t* version,
                             const OptionsEnvironment& environment)
{
    // Must stay ahead of the Definer, which asks for label texts from its constructor onwards.
    SetSource(module, applicationName, version);
    SetWriteAll(kWriteAll);
    SetDeviceSummary(environment.device.summary);
    m_device = environment.device;
    // The Definer is a temporary and is gone after this statement, together with the two shared
    // label strings it owns.
    Definer(*this, environment).DefineAll();
    // Runs last, when each option already has its key, limits and starting value. An option
    // defined after this call would miss the loading.
    Load();
}
