/*
 * Checks the options record: its defaults, its file, its choice lists and a few rules built on the
 * options. The fixture points a record at a file in a temporary directory and defines it from an
 * environment of device facts, views and fonts; an existing file is loaded in the same step. A
 * record writes its file when it is destroyed unless it has been handed over, so tests that only
 * look at values hand it over first. Expected texts and labels come through the language module
 * set up by the base fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/COptions.h"
#include "tests/settings/SettingsTestSupport.h"

using tarvel::test::ChoiceText;
using tarvel::test::FileExists;
using tarvel::test::FileText;
using tarvel::test::TempDir;
using tarvel::test::WithLanguageModule;
using tarvel::test::WriteSettingsText;

namespace {

// Builds one fixed environment, so defaults don't depend on the machine running the tests. Only
// the device facts vary between tests.
OptionsEnvironment MakeEnvironment(const OptionsDeviceFacts& device = OptionsDeviceFacts{})
{
    OptionsEnvironment env;
    env.device = device;
    // The list is not in the order of viewOrder: Agenda has id 1 but stands second in both, and
    // the ids have gaps. A view's id and its index must therefore not be mixed up.
    env.views = {{2, L"Today"}, {1, L"Agenda"},   {3, L"Week"},   {6, L"Month"},
                 {8, L"Tasks"}, {9, L"Contacts"}, {11, L"Search"}};
    env.viewOrder = L"2,1,3,6,8,9,11";
    env.fontFaces = {L"Tahoma", L"Arial"};
    // Comes back as the default of App.Font, just as viewOrder becomes that of App.ViewOrder.
    env.systemFontFace = L"Tahoma";
    // The three date pictures become defaults too: this one for both Week.TitleDate and
    // Month.TitleDate, the next for Week.BoxDate and the last for Agenda.Date. Changing one here
    // means changing the expected lines as well.
    env.monthYearPicture = L"MMM yyyy";
    env.weekBoxPicture = L"ddd d";
    env.agendaDatePicture = L"dddd MMM d";
    return env;
}

class Options : public WithLanguageModule {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, since Define later passes its module to the record.
        WithLanguageModule::SetUp();
        m_path = m_dir / L"tarvel.dat";
    }

    // A record pointed at the test's file, defined and loaded.
    void Define(COptions& options, const OptionsEnvironment& env = MakeEnvironment())
    {
        // The path must be set before DefineOptions, which also loads the file if there is one.
        options.SetFilePath(m_path.c_str());
        options.DefineOptions(Module(), L"Tarvel", L"2.1.8274", env);
    }

    // Belongs to the fixture, so it outlives the records that tests hold as locals and that may
    // save when they go.
    TempDir m_dir;
    std::wstring m_path;
};

// Every option with its default, in the order of the file.
const wchar_t kDefaultLines[] =
    L"Cal.WeekOne=1\r\nCal.1stDayOfWeek=0\r\nCal.HrStatBegin=6\r\nCal.HrStatEnd=20\r\n"
    L"Cal.HrStatWorkBegin=8\r\nCal.HrStatWorkEnd=17\r\nCal.HrStatDivisions=1\r\n"
    L"Cal.HrStatColorMode=1\r\nCal.PastAppts=1\r\nCal.ShowEvents=0\r\n"
    L"Icon.Reminder=1\r\nIcon.Recurring=1\r\nIcon.Attendees=1\r\nIcon.Note=1\r\n"
    L"Icon.Conflict=1\r\nIcon.Sensitivity=1\r\nIcon.Priority=1\r\nIcon.TeamTask=1\r\n"
    L"Icon.Hyperlink=1\r\n"
    L"CalTask.Sort1=4\r\nCalTask.Order1=0\r\nCalTask.Sort2=2\r\nCalTask.Order2=1\r\n"
    L"CalTask.Sort3=1\r\nCalTask.Order3=1\r\n"
    L"Rmd.TaskOn=1\r\nRmd.Task=480\r\nRmd.ApptOn=1\r\nRmd.Appt=15\r\nRmd.EventOn=1\r\n"
    L"Rmd.Event=1080\r\n"
    L"App.Font=Tahoma\r\nApp.SplashDelay=1500\r\nApp.Cleartype=1\r\nApp.ViewLast=3\r\n"
    L"App.ViewMenu=1\r\nApp.ViewStartup=0\r\nApp.ViewOrder=2,1,3,6,8,9,11\r\n"
    L"App.AsDefCalendar=0\r\nApp.AsDefContacts=0\r\nApp.AsDefTasks=0\r\nApp.TextColors=0\r\n"
    L"App.IndicatorColors=0\r\nApp.DatePickFocus=1\r\nApp.ApplyFilterOnNew=0\r\n"
    L"App.AutoSaveText=0\r\nApp.ApptSubj=Meeting,Lunch,Call,Appointment\r\n"
    L"App.ApptLocn=Office,Home,Conference room\r\nApp.TaskSubj=Call,E-mail,Buy,Pay\r\n"
    L"App.PrvTextBold=0\r\nApp.PrvHdrBold=0\r\nApp.ConfirmOnDelete=1\r\nApp.PPCNavBar=1\r\n"
    L"App.PreviewSize=9\r\nApp.DefApptReminder=30\r\nApp.ImgNoItems=\r\nApp.ImgApptPrv=\r\n"
    L"App.ImgTaskPrv=\r\nApp.InputModePref=7\r\nApp.InputModeLast=1\r\nApp.IconSet=\r\n"
    L"App.Theme=\r\nApp.Palette=\r\nApp.UserTips=0\r\nApp.LegacyAddins=0\r\n"
    L"App.PPCKeyMap=0\r\nApp.NewTasksUndated=0\r\nApp.SafrelLink=1\r\n"
    L"App.UpdatesAvailable=0\r\nApp.UpdatesCheckInterval=0\r\nApp.UpdatesCheckLastDate=0\r\n"
    L"App.MapEnglishOnly=0\r\nApp.HideNumPad=0\r\nApp.RevKey=0\r\nApp.ActionKeyInsert=1\r\n"
    L"App.Development=0\r\nApp.EditFont=9\r\n"
    L"Week.ContentSize=7\r\nWeek.DateSize=7\r\nWeek.TextBold=0\r\nWeek.DateBold=1\r\n"
    L"Week.Compressed=0\r\nWeek.Timeline=3\r\nWeek.WkNumbers=1\r\nWeek.Tasks=1\r\n"
    L"Week.CompletedTasks=1\r\nWeek.OverdueTasks=1\r\nWeek.UndatedTasks=1\r\n"
    L"Week.TodayAtTop=1\r\nWeek.TopDown=0\r\nWeek.TitleDate=MMM yyyy\r\nWeek.BoxDate=ddd d\r\n"
    L"Week.NavByWeek=0\r\nWeek.DatePos=0\r\nWeek.Categories=\r\nWeek.NoCategories=0\r\n"
    L"Agenda.Days=5\r\nAgenda.TextSize=8\r\nAgenda.DateSize=8\r\nAgenda.TextBold=0\r\n"
    L"Agenda.DateBold=1\r\nAgenda.Compressed=0\r\nAgenda.Timeline=1\r\nAgenda.Tasks=1\r\n"
    L"Agenda.CompletedTasks=1\r\nAgenda.OverdueTasks=1\r\nAgenda.UndatedTasks=1\r\n"
    L"Agenda.WrapAppts=1\r\nAgenda.WrapTasks=1\r\nAgenda.Date=dddd MMM d\r\n"
    L"Agenda.Categories=\r\nAgenda.NoCategories=0\r\n"
    L"Tasks.TextSize=8\r\nTasks.HeaderSize=8\r\nTasks.TextBold=0\r\nTasks.HeaderBold=1\r\n"
    L"Tasks.Wrap=1\r\nTasks.Compressed=0\r\nTasks.ShowDone=1\r\nTasks.Undated=1\r\n"
    L"Tasks.EntryBar=0\r\nTasks.Grouping=11\r\nTasks.GroupOrder=0\r\nTasks.Sort1=4\r\n"
    L"Tasks.Order1=0\r\nTasks.Sort2=2\r\nTasks.Order2=1\r\nTasks.Sort3=1\r\nTasks.Order3=1\r\n"
    L"Tasks.NDays=0\r\nTasks.Categories=\r\nTasks.NoCategories=0\r\nTasks.CategoriesExp=\r\n"
    L"Tasks.GroupExp=0\r\nTasks.LeftKey=2\r\nTasks.RightKey=1\r\n"
    L"Month.Preview=1\r\nMonth.TextSize=7\r\nMonth.Days=0\r\nMonth.1stDayOfWeek=0\r\n"
    L"Month.Display=2\r\nMonth.Tasks=1\r\nMonth.CompletedTasks=1\r\nMonth.OverdueTasks=1\r\n"
    L"Month.UndatedTasks=1\r\nMonth.GoToView=2\r\nMonth.PrevPosn=0\r\nMonth.PrevIcons=1\r\n"
    L"Month.TitleDate=MMM yyyy\r\nMonth.WkNumbers=0\r\nMonth.SMTWRFS=0\r\n"
    L"Month.Categories=\r\nMonth.NoCategories=0\r\n"
    L"Today.TextSize=8\r\nToday.TextBold=0\r\nToday.Timeline=1\r\nToday.Compressed=0\r\n"
    L"Today.Tasks=1\r\nToday.CompletedTasks=1\r\nToday.OverdueTasks=1\r\n"
    L"Today.UndatedTasks=1\r\nToday.WrapAppts=1\r\nToday.WrapTasks=1\r\nToday.TasksDays=1\r\n"
    L"Today.Categories=\r\nToday.NoCategories=0\r\n"
    L"Contacts.TextSize=9\r\nContacts.TextBold=1\r\nContacts.PictureBar=1\r\n"
    L"Contacts.Categories=\r\nContacts.NoCategories=0\r\nContacts.SmartSearch=0\r\n"
    L"Contacts.ExSrch1=1\r\nContacts.ExSrch2=3\r\nContacts.ExSrch3=0\r\n"
    L"Contacts.OneTouchDial=1\r\nContacts.Compressed=0\r\nContacts.ShowSimContacts=1\r\n"
    L"Search.TextSize=9\r\nSearch.TextBold=1\r\nSearch.Type=0\r\nSearch.Items=7\r\n"
    L"Search.FutureOnly=0\r\n";

TEST_F(Options, WithoutAFileEveryOptionHasItsDefaultAndASaveWritesThemAll)
{
    COptions options;
    OptionsEnvironment env = MakeEnvironment();
    // The summary does not affect any option; it appears only in the Device line of the header.
    env.device.summary = L"PocketPC 5.2 (1) Emulator 240x320 (Phone enabled)";
    Define(options, env);
    // Having no file is not an error: the record is usable with its defaults and merely reports
    // that nothing was loaded.
    EXPECT_FALSE(options.IsLoaded());
    EXPECT_EQ(COptions::kOptionCount, options.Count());
    for (int i = 0; i < options.Count(); ++i)
        EXPECT_TRUE(options.GetItem(i)->IsDefault()) << options.GetItem(i)->GetKey();

    ASSERT_TRUE(options.Save());
    // The file opens with the byte-order mark and three header lines, then holds every option,
    // including those at their default.
    EXPECT_EQ(std::wstring(L"\xFEFF"
                           L"Application=Tarvel\r\n"
                           L"Version=2.1.8274\r\n"
                           L"Device=PocketPC 5.2 (1) Emulator 240x320 (Phone enabled)\r\n") +
                  kDefaultLines,
              FileText(m_path));
}

// Gives an item a value other than its default, whatever its kind.
void ChangeValue(SettingItem& item)
{
    // Dispatches on the item's type so that one loop can change all options without knowing them
    // by name.
    switch (item.GetTypeCode()) {
    case kSettingText:
    case kSettingTextChoice:
        // Contains a line break and an equals sign, the two things that separate entries in the
        // file. The text survives only if saving and loading protect both.
        tarvel::test::SetFromText(item, L"first\r\nsecond = third");
        break;
    case kSettingDate:
        // A date with a long fraction, so a loss of digits in the file's text form would show in
        // the exact comparison.
        tarvel::test::SetFromText(item, L"39463.123456789");
        break;
    default: {
        VARIANT v;
        VariantInit(&v);
        item.GetVariant(&v);
        // Counts down by one, 480 to 479 or 1 to 0. Zero can't go lower without wrapping, so it
        // becomes 0x80000001, which also tests that the top bit survives the file.
        v.ulVal = v.ulVal == 0 ? 0x80000001u : v.ulVal - 1;
        item.SetVariant(&v);
        break;
    }
    }
}

// Compares exactly, dates included, since nothing may be lost on the way through the file. A null
// string equals only another null string, not an empty one, and an unknown type counts as
// different so that it cannot pass unnoticed.
bool SameValue(const VARIANT& a, const VARIANT& b)
{
    if (a.vt != b.vt)
        return false;
    switch (a.vt) {
    case VT_UI4:
        return a.ulVal == b.ulVal;
    case VT_DATE:
        return a.date == b.date;
    case VT_BSTR:
        return (!a.bstrVal && !b.bstrVal) ||
               (a.bstrVal && b.bstrVal && wcscmp(a.bstrVal, b.bstrVal) == 0);
    default:
        return false;
    }
}

TEST_F(Options, EveryOptionSurvivesASaveAndALoad)
{
    {
        COptions options;
        Define(options);
        for (int i = 0; i < options.Count(); ++i) {
            ChangeValue(*options.GetItem(i));
            // Guards the test itself: an option left at its default would compare equal later even
            // if it had never been written.
            EXPECT_FALSE(options.GetItem(i)->IsDefault()) << options.GetItem(i)->GetKey();
        }
        ASSERT_TRUE(options.Save());
    }
    COptions saved, reread;
    // This path has no file, so the record starts from defaults. The same changes are then applied
    // in memory, which gives the expected values without going through a file.
    saved.SetFilePath((m_dir / L"none.dat").c_str());
    saved.DefineOptions(Module(), L"Tarvel", L"2.1.8274", MakeEnvironment());
    // Handed over so that it writes nothing when it is destroyed.
    saved.SetHandedOver(true);
    for (int i = 0; i < saved.Count(); ++i)
        ChangeValue(*saved.GetItem(i));
    // Loads what the first record saved. The environment is the same in all three records, so they
    // share the same defaults and the changes come out alike.
    Define(reread);
    reread.SetHandedOver(true);
    EXPECT_TRUE(reread.IsLoaded());
    for (int i = 0; i < reread.Count(); ++i) {
        VARIANT expected, actual;
        VariantInit(&expected);
        VariantInit(&actual);
        saved.GetItem(i)->GetVariant(&expected);
        reread.GetItem(i)->GetVariant(&actual);
        EXPECT_TRUE(SameValue(expected, actual)) << reread.GetItem(i)->GetKey();
        // Frees the strings that text options put into the variants; VariantInit has to run again
        // before the next round, as it does.
        VariantClear(&expected);
        VariantClear(&actual);
    }
}

TEST_F(Options, DeviceFactsChooseSomeDefaults)
{
    struct Case {
        const char* name;
        bool smartphone, phone, moto;
        int width, height, dpi;
        int navBar, oneTouch, actionKey, previewSize, prevPosn, prevChoices;
    };
    // In these rows navBar is 0 for the smartphones, oneTouch follows phone, and actionKey is 0
    // only where moto is set. prevPosn is 3 in the two rows 320 wide. prevChoices is 4 where the
    // screen is at least 240 wide and 320 high, so 320x240 gets only 2.
    const Case cases[] = {
        {"Pocket PC", false, true, false, 240, 320, 96, 1, 1, 1, 9, 0, 4},
        {"Pocket PC without phone", false, false, false, 240, 320, 96, 1, 0, 1, 9, 0, 4},
        {"Pocket PC square", false, true, false, 320, 320, 128, 1, 1, 1, 11, 3, 4},
        {"Pocket PC small", false, true, false, 240, 200, 131, 1, 1, 1, 11, 0, 2},
        {"Pocket PC narrow", false, true, false, 200, 320, 192, 1, 1, 1, 9, 0, 2},
        {"Smartphone", true, true, false, 176, 220, 96, 0, 1, 1, 9, 0, 2},
        {"Smartphone landscape", true, true, true, 320, 240, 131, 0, 1, 0, 11, 3, 2},
        {"Smartphone large", true, true, false, 240, 320, 96, 0, 1, 1, 9, 0, 4},
    };
    for (const Case& c : cases) {
        OptionsDeviceFacts device;
        device.smartphone = c.smartphone;
        device.hasPhone = c.phone;
        device.oemIsMoto = c.moto;
        device.screenWidth = c.width;
        device.screenHeight = c.height;
        device.dpiY = c.dpi;
        COptions options;
        Define(options, MakeEnvironment(device));
        // Without this, the first case would leave a file behind, and later cases would load its
        // values instead of showing their own defaults.
        options.SetHandedOver(true);
        EXPECT_EQ(c.navBar, options.App.PPCNavBar.GetValue()) << c.name;
        EXPECT_EQ(c.oneTouch, options.Contacts.OneTouchDial.GetValue()) << c.name;
        EXPECT_EQ(c.actionKey, options.App.ActionKeyInsert.GetValue()) << c.name;
        EXPECT_EQ(c.previewSize, options.App.PreviewSize.GetValue()) << c.name;
        EXPECT_EQ(c.prevPosn, options.Month.PrevPosn.GetValue()) << c.name;
        EXPECT_EQ(c.prevChoices, options.Month.PrevPosn.GetChoiceCount()) << c.name;
    }
}

TEST_F(Options, ChoicesShowTheirTexts)
{
    COptions options;
    Define(options);
    options.SetHandedOver(true);
    // Index -1 asks for the text of the current choice, here the default size of 7.
    EXPECT_EQ(L"7 pt", ChoiceText(options.Week.ContentSize, -1));
    EXPECT_EQ(6, options.App.EditFont.GetChoiceCount());
    EXPECT_EQ(4, options.Month.TextSize.GetChoiceCount());
    EXPECT_STREQ(L"  Order", options.Tasks.GroupOrder.GetLabel());
    EXPECT_EQ(3850, options.Tasks.GroupOrder.GetId());
    EXPECT_EQ(L"Yes (Auto)", ChoiceText(options.Agenda.Compressed, 1));
    EXPECT_EQ(L"No", ChoiceText(options.Today.Compressed, -1));
    // The seven views of the environment plus "Automatic" in front, which makes 8. Search is
    // therefore at index 7, while its stored value is its view id, 11.
    ASSERT_EQ(8, options.App.ViewStartup.GetChoiceCount());
    EXPECT_EQ(L"Automatic", ChoiceText(options.App.ViewStartup, 0));
    EXPECT_EQ(L"Search", ChoiceText(options.App.ViewStartup, 7));
    EXPECT_EQ(11, options.App.ViewStartup.GetChoiceValue(7));
    EXPECT_EQ(12, options.Cal.HrStatBegin.GetChoiceCount());
    EXPECT_EQ(13, options.Cal.HrStatEnd.GetChoiceCount());
    // The last of the 13 end hours and the first begin hour are different values that must read
    // the same.
    EXPECT_EQ(ChoiceText(options.Cal.HrStatBegin, 0), ChoiceText(options.Cal.HrStatEnd, 12))
        << "hour 24 shows as midnight";
    EXPECT_EQ(L"Monday", ChoiceText(options.Cal.FirstDayOfWeek, 1));
    // One choice for each font face in the environment.
    EXPECT_EQ(2, options.App.Font.GetChoiceCount());
    EXPECT_FALSE(options.App.ViewOrder.ShowsValueWhenFits());
    EXPECT_TRUE(options.Rmd.Appt.ShowsValueWhenFits());
    EXPECT_STREQ(L"Appointments", options.Rmd.Appt.GetShortLabel());
    EXPECT_EQ(10000, options.Month.GoToView.GetChoiceCount());
}

TEST_F(Options, AFileValueOutsideTheChoicesIsKept)
{
    // The second value is the signed form of 0x80000002, since -2147483648 + 2 = -2147483646. The
    // file stores flags as signed decimals, and the top bit must survive reading.
    WriteSettingsText(m_path, L"Agenda.Days=20\r\nApp.UserTips=-2147483646\r\n");
    COptions options;
    Define(options);
    options.SetHandedOver(true);
    EXPECT_TRUE(options.IsLoaded());
    EXPECT_EQ(20, options.Agenda.Days.GetValue());
    // 20 is not on offer, so the index falls back to the first choice and the text shows "1",
    // while GetValue still gives 20. Code that needs the real number must not take it from the
    // index.
    EXPECT_EQ(0, options.Agenda.Days.GetCurrentIndex());
    EXPECT_EQ(L"1", ChoiceText(options.Agenda.Days, -1));
    EXPECT_TRUE(options.IsUserTipShown(0x80000000u));
    // Returns the flags as they were before the call: bit 0 is missing from the result, yet the
    // next line finds it set.
    EXPECT_EQ(0x80000002u, options.MarkUserTipShown(1));
    EXPECT_TRUE(options.IsUserTipShown(1));
    EXPECT_FALSE(options.IsUserTipShown(4));
}

// 0 is the Today view's "shown day only": the options offer it and a saved 0
// comes back as itself.
TEST_F(Options, TodayTasksDaysRunFromNoughtTo366)
{
    WriteSettingsText(m_path, L"Today.TasksDays=0\r\n");
    COptions options;
    Define(options);
    options.SetHandedOver(true);
    EXPECT_EQ(0, options.Today.TasksDays.GetValue());
    EXPECT_EQ(L"0", ChoiceText(options.Today.TasksDays, -1));
    // 0 to 366 inclusive makes 367 choices, and each index checked here equals its value.
    EXPECT_EQ(367, options.Today.TasksDays.GetChoiceCount());
    EXPECT_EQ(366, options.Today.TasksDays.GetChoiceValue(366));
}

TEST_F(Options, AHandedOverRecordIsNotSavedAtTheEnd)
{
    {
        COptions handedOver;
        Define(handedOver);
        // Set before the scope ends, because the decision to save is made when the record is
        // destroyed.
        handedOver.SetHandedOver(true);
    }
    EXPECT_FALSE(FileExists(m_path));
    {
        COptions own;
        Define(own);
    }
    // Searches instead of comparing the whole text, because the header lines come before the
    // options.
    EXPECT_NE(std::wstring::npos, FileText(m_path).find(kDefaultLines));
}

TEST_F(Options, ExtraSearchPropertiesFollowTheContactsOptions)
{
    COptions options;
    Define(options);
    options.SetHandedOver(true);
    options.Contacts.ExSrch1.SetValue(1);
    options.Contacts.ExSrch2.SetValue(0);
    options.Contacts.ExSrch3.SetValue(0);
    // An option value is a position in a list that starts at 1: value 1 gives the first id below,
    // and 0 means that the slot is unused.
    EXPECT_EQ(0x8A001Fu, options.GetExtraSearchProperty(0));
    EXPECT_EQ(0u, options.GetExtraSearchProperty(1));
    EXPECT_EQ(0u, options.GetExtraSearchProperty(2));
    // Only slots 0 to 2 exist. An index outside them, negative ones included, gives 0 just as an
    // unused slot does.
    EXPECT_EQ(0u, options.GetExtraSearchProperty(3));
    EXPECT_EQ(0u, options.GetExtraSearchProperty(-1));
    const DWORD ids[] = {0x8A001F, 0xD2001F, 0xC2001F, 0xD4001F, 0xC4001F,
                         0xD3001F, 0xC3001F, 0xAB001F, 0xA9001F};
    for (DWORD id : ids)
        EXPECT_EQ(id == 0x8A001F, options.IsExtraSearchProperty(id)) << std::hex << id;
    // Two slots are unused and report 0, but 0 must still not count as a match.
    EXPECT_FALSE(options.IsExtraSearchProperty(0));

    // 9 is the last usable value and gives the ninth id of the list above; 10 is past the end and
    // is treated as unused.
    options.Contacts.ExSrch2.SetValue(9);
    options.Contacts.ExSrch3.SetValue(10);
    EXPECT_EQ(0xA9001Fu, options.GetExtraSearchProperty(1));
    EXPECT_EQ(0u, options.GetExtraSearchProperty(2));
}

TEST_F(Options, RevKeyReportsAReleaseOfAnotherKeyAsAPress)
{
    COptions options;
    Define(options);
    options.SetHandedOver(true);
    UINT last = 0, out = 0;
    // A press passes through unchanged and is remembered in last, which the caller keeps between
    // calls. The result tells whether the message was changed.
    EXPECT_FALSE(options.TranslateRevKey(&last, &out, WM_KEYDOWN, 'A', 0, true));
    EXPECT_EQ(static_cast<UINT>('A'), last);
    EXPECT_EQ(static_cast<UINT>(WM_KEYDOWN), out);

    EXPECT_FALSE(options.TranslateRevKey(&last, &out, WM_KEYUP, 'B', 0, true));
    EXPECT_EQ(static_cast<UINT>(WM_KEYUP), out) << "App.RevKey off";

    options.App.RevKey.SetValue(1);
    // 'B' is released although 'A' was the last key pressed, so the release is turned into a
    // press.
    EXPECT_TRUE(options.TranslateRevKey(&last, &out, WM_KEYUP, 'B', 0, true));
    EXPECT_EQ(static_cast<UINT>(WM_KEYDOWN), out);
    // 'A' still counts as the last key pressed after the translated 'B', so its own release stays
    // a release.
    EXPECT_FALSE(options.TranslateRevKey(&last, &out, WM_KEYUP, 'A', 0, true));
    EXPECT_EQ(static_cast<UINT>(WM_KEYUP), out);
    // Only key releases are translated; a character message comes through as it is.
    EXPECT_FALSE(options.TranslateRevKey(&last, &out, WM_CHAR, 'a', 0, true));
    EXPECT_EQ(static_cast<UINT>(WM_CHAR), out);

    // Cleared first, so that the 0 below proves out was left alone and is not left over from an
    // earlier call.
    out = 0;
    EXPECT_FALSE(options.TranslateRevKey(&last, &out, WM_KEYUP, 'B', 0, false));
    EXPECT_EQ(0u, out) << "with the filter off nothing is written";
}

} // namespace
