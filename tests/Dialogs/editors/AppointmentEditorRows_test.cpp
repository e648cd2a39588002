/*
 * Checks the rows of the appointment editor without a window: a test loads an item into the rows,
 * sets one row's value and calls OnRowChanged with that row's id, as setting the value alone
 * doesn't update the item. The rows work on the item itself, so results are read from both.
 * PrepareSave is the last step and gives an all-day item its final dates. Dates are doubles that
 * count days, so half a day is 0.5. The last test covers the functions that set up new, templated
 * and copied items.
 */
#include "Dialogs/editors/AppointmentEditorRows.h"

#include "Dialogs/editors/RecurrenceCodes.h"
#include "core/CommaList.h"
#include "core/DateTime.h"
#include "core/LanguageModule.h"
#include "pim/AppointmentItem.h"
#include "pim/ItemTemplate.h"
#include "settings/COptions.h"
#include "tests/Dialogs/editors/EditorTestSupport.h"
#include "tests/pim/PimTestFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tarvel::test::Day;

// Appointment reminders on: 15 minutes, 1080 for all-day events.
class Reminders {
public:
    // Both lengths are defined whatever "on" says; it only decides whether appointments get a
    // reminder by default.
    explicit Reminders(bool on = true)
    {
        rmd.ApptOn.Define(nullptr, false, 1, L"Rmd.ApptOn", L"", on ? 1 : 0, false);
        rmd.Appt.Define(nullptr, false, 2, L"Rmd.Appt", 668, 15, nullptr, true, nullptr, 44640);
        rmd.Event.Define(nullptr, false, 3, L"Rmd.Event", 4010, 1080, nullptr, true, nullptr,
                         44640);
    }
    // Only Load is given these options, yet OnRowChanged still goes by them later, so keep this
    // object alive as long as the rows.
    RmdOptions rmd;
};

} // namespace

TEST(AppointmentEditorRows, StartAndEndStayInOrder)
{
    // Moving the start keeps the length: 23:00 to 23:45 moved to 23:30 (1410) ends at 0:15 the
    // next day. An end date before the start also keeps it: the item lasts 25 hours, so an end on
    // 2 March at 11:00 puts the start on 1 March at 10:00. An end time before the start doesn't:
    // both become 9:00 (540) and the length is zero.
    struct Case {
        const char* name;
        double start, end;
        DWORD row;
        double day;     // the new date row value (date rows)
        DWORD minutes;  // the new time row value (time rows)
        double expectStart, expectEnd;
    } cases[] = {
        {"start date +3 days moves the end", Day(2026, 3, 2, 10), Day(2026, 3, 2, 11),
         kApptRowStartDate, Day(2026, 3, 5), 0, Day(2026, 3, 5, 10), Day(2026, 3, 5, 11)},
        {"start time +30 minutes moves the end", Day(2026, 3, 2, 10), Day(2026, 3, 2, 11),
         kApptRowStartTime, 0, 630, Day(2026, 3, 2, 10, 30), Day(2026, 3, 2, 11, 30)},
        {"the end moves across midnight", Day(2026, 3, 2, 23), Day(2026, 3, 2, 23, 45),
         kApptRowStartTime, 0, 1410, Day(2026, 3, 2, 23, 30), Day(2026, 3, 3, 0, 15)},
        {"an end date before the start moves the start back", Day(2026, 3, 5, 10),
         Day(2026, 3, 6, 11), kApptRowEndDate, Day(2026, 3, 2), 0, Day(2026, 3, 1, 10),
         Day(2026, 3, 2, 11)},
        {"a later end date keeps the start", Day(2026, 3, 5, 10), Day(2026, 3, 5, 11),
         kApptRowEndDate, Day(2026, 3, 9), 0, Day(2026, 3, 5, 10), Day(2026, 3, 9, 11)},
        {"an end time before the start makes the start the end", Day(2026, 3, 5, 10),
         Day(2026, 3, 5, 11), kApptRowEndTime, 0, 540, Day(2026, 3, 5, 9), Day(2026, 3, 5, 9)},
    };
    Reminders reminders;
    for (const Case& c : cases) {
        AppointmentItem item;
        item.start = c.start;
        item.end = c.end;
        AppointmentEditorRows rows;
        rows.Load(&item, &reminders.rmd, false);
        // Only the row under test gets a value; the field the case doesn't use is 0.
        if (c.row == kApptRowStartDate)
            rows.startDate.SetValue(c.day);
        else if (c.row == kApptRowEndDate)
            rows.endDate.SetValue(c.day);
        else if (c.row == kApptRowStartTime)
            rows.startTime.SetValue(c.minutes);
        else
            rows.endTime.SetValue(c.minutes);
        rows.OnRowChanged(c.row);
        // The tolerance of 1e-6 days is about a tenth of a second and absorbs the rounding of
        // times kept as fractions of a day.
        EXPECT_NEAR(c.expectStart, item.start, 1e-6) << c.name;
        EXPECT_NEAR(c.expectEnd, item.end, 1e-6) << c.name;
        EXPECT_NEAR(c.expectStart, rows.RowStart(), 1e-6) << c.name;
        EXPECT_NEAR(c.expectEnd, rows.RowEnd(), 1e-6) << c.name;
    }
}

TEST(AppointmentEditorRows, AllDayItems)
{
    Reminders reminders;
    AppointmentItem item;
    item.start = Day(2026, 3, 1);
    // The end of an all-day item is the midnight after its last day. This one covers 1 to 3 March;
    // the row shows the 3rd, and saving turns that back into the 4th.
    item.end = Day(2026, 3, 4);
    item.SetFlags(kItemAllDay, true);
    AppointmentEditorRows rows;
    rows.Load(&item, &reminders.rmd, false);
    EXPECT_EQ(Day(2026, 3, 3), rows.endDate.GetValue()) << "the last day covered";
    EXPECT_TRUE(rows.startTime.IsShownDisabled());
    EXPECT_TRUE(rows.reminder.IsNone()) << "no reminder whatever Rmd.ApptOn says";
    rows.PrepareSave();
    EXPECT_EQ(Day(2026, 3, 1), item.start);
    EXPECT_EQ(Day(2026, 3, 4), item.end);

    AppointmentItem timed;
    timed.start = Day(2026, 3, 1, 9);
    timed.end = Day(2026, 3, 2, 17);
    AppointmentEditorRows timedRows;
    timedRows.Load(&timed, &reminders.rmd, false);
    // Unlike the item above, this one becomes all-day in the editor, and then the reminder default
    // for such items applies.
    timedRows.allDay.SetValue(1);
    timedRows.OnRowChanged(kApptRowAllDay);
    EXPECT_TRUE(timedRows.startTime.IsShownDisabled());
    EXPECT_TRUE(timedRows.endTime.IsShownDisabled());
    EXPECT_TRUE(timed.HasFlag(kItemReminder));
    EXPECT_EQ(1080, timed.reminderMinutes) << "Rmd.Event for an all-day item";
    EXPECT_FALSE(timedRows.reminder.IsNone());
    // The times of day go only here: 1 March 9:00 to 2 March 17:00 covers two days and becomes
    // midnight of the 1st to midnight of the 3rd.
    timedRows.PrepareSave();
    EXPECT_EQ(Day(2026, 3, 1), timed.start);
    EXPECT_EQ(Day(2026, 3, 3), timed.end);

    timedRows.allDay.SetValue(0);
    timedRows.OnRowChanged(kApptRowAllDay);
    EXPECT_FALSE(timedRows.endTime.IsShownDisabled());
    // Switching back takes the length for timed items again, not the 1080 set before.
    EXPECT_EQ(15, timed.reminderMinutes);

    // The same item in new rows, now with reminders off by default: making it all-day has to take
    // its reminder away.
    Reminders off(false);
    AppointmentEditorRows offRows;
    offRows.Load(&timed, &off.rmd, false);
    offRows.allDay.SetValue(1);
    offRows.OnRowChanged(kApptRowAllDay);
    EXPECT_FALSE(timed.HasFlag(kItemReminder));
    EXPECT_TRUE(offRows.reminder.IsNone());
}

TEST(AppointmentEditorRows, SeriesAndOccurrencesGreyTheirRows)
{
    Reminders reminders;
    AppointmentItem item;
    item.start = Day(2026, 3, 2, 10);
    item.end = Day(2026, 3, 2, 11);
    item.Recurrence().type = olRecursDaily;
    // Every second day counts as a custom pattern, and that is what locks the date rows.
    item.Recurrence().interval = 2;
    item.SetFlags(kItemRecurring, true);
    AppointmentEditorRows rows;
    rows.Load(&item, &reminders.rmd, false);
    EXPECT_TRUE(rows.startDate.IsShownDisabled()) << "a custom pattern keeps its dates";
    EXPECT_TRUE(rows.endDate.IsShownDisabled());
    EXPECT_FALSE(rows.categories.IsShownDisabled());

    AppointmentEditorRows occurrence;
    // The last argument opens a single occurrence of the series. Its dates can be moved, while
    // what belongs to the whole series is greyed.
    occurrence.Load(&item, &reminders.rmd, true);
    EXPECT_FALSE(occurrence.startDate.IsShownDisabled());
    // The casts give the list one element type; the rows are of different classes.
    for (SettingItem* s : {static_cast<SettingItem*>(&occurrence.recurrence),
                           static_cast<SettingItem*>(&occurrence.categories),
                           static_cast<SettingItem*>(&occurrence.attendees),
                           static_cast<SettingItem*>(&occurrence.sensitivity)})
        EXPECT_TRUE(s->IsShownDisabled()) << s->GetId();

    // A weekly pattern follows a start moved from Monday to Tuesday; one
    // occurrence never changes the series.
    SYSTEMTIME monday{};
    DateToSystemTime(item.start, monday);
    // The weekday of the pattern comes from the date passed in, here a Monday. The pattern is
    // changed before the new rows load the item, so they see a weekly series.
    ApplyRecurrenceCode(kRecurWeekly, &monday, &item.Recurrence());
    AppointmentEditorRows weekly;
    weekly.Load(&item, &reminders.rmd, false);
    weekly.startDate.SetValue(Day(2026, 3, 3));
    weekly.OnRowChanged(kApptRowStartDate);
    // The mask has one bit for each weekday with Sunday as bit 0: Monday is 1 << 1 = 2 and Tuesday
    // 1 << 2 = 4.
    EXPECT_EQ(1u << 2, item.Recurrence().dayOfWeekMask);
    occurrence.startDate.SetValue(Day(2026, 3, 4));
    occurrence.OnRowChanged(kApptRowStartDate);
    // Wednesday would be 1 << 3 = 8. Both sets of rows share the item, so the 4 shows that the
    // occurrence left the pattern alone.
    EXPECT_EQ(1u << 2, item.Recurrence().dayOfWeekMask);
}

TEST(AppointmentEditorRows, TextsRemindersAndAttendees)
{
    // The placeholders and the attendee text come from the language module, which has to be loaded
    // before the rows ask for them.
    LanguageModuleScope language;
    Reminders reminders;
    AppointmentItem item;
    item.start = Day(2026, 3, 2, 10);
    item.end = Day(2026, 3, 2, 11);
    AppointmentEditorRows rows;
    rows.Load(&item, &reminders.rmd, false);
    EXPECT_EQ(std::wstring(GetResString(7000)), rows.subject.GetText());
    // SetSubject writes the item and the row together. For an empty text they differ: the row
    // shows the placeholder and the item stays empty.
    rows.SetSubject(L"Lunch");
    EXPECT_STREQ(L"Lunch", item.GetSubject());
    rows.SetSubject(L"");
    EXPECT_EQ(std::wstring(GetResString(7000)), rows.subject.GetText());
    EXPECT_STREQ(L"", item.GetSubject()) << "the placeholder is never saved";

    EXPECT_EQ(std::wstring(GetResString(7002)), rows.attendees.GetText());
    AttendeeEntry a{L"Ann", L"ann@example.com"}, b{L"", L"bob@example.com"};
    item.Attendees().BeginEdit(2);
    // The entry without a name goes first, so that the row has to fall back to the address. From
    // two entries on it shows only their number.
    item.Attendees().AddEditedEntry(&b);
    rows.ShowAttendees();
    EXPECT_STREQ(L"bob@example.com", rows.attendees.GetText());
    item.Attendees().AddEditedEntry(&a);
    rows.ShowAttendees();
    EXPECT_STREQ(L"2 attendees", rows.attendees.GetText());

    rows.reminder.SetValue(90);
    rows.OnRowChanged(kApptRowReminder);
    EXPECT_TRUE(item.HasFlag(kItemReminder));
    EXPECT_EQ(90, item.reminderMinutes);
    // "None" is a state of its own beside the number of minutes; it clears the item's flag.
    rows.reminder.SetNone(true);
    rows.OnRowChanged(kApptRowReminder);
    EXPECT_FALSE(item.HasFlag(kItemReminder));
}

TEST(AppointmentEditorSetup, NewItemsTemplatesAndCopies)
{
    Reminders reminders;
    CommaList6 categories;
    categories.Parse(L"Home");
    AppointmentItem fresh;
    // Without a start the item begins today at noon, and without an end it lasts the minutes
    // given, here 30.
    InitNewAppointment(&fresh, &reminders.rmd, 30, L"Dentist", kNoDate, kNoDate, &categories);
    EXPECT_EQ(DateToday() + 0.5, fresh.start);
    EXPECT_NEAR(DateToday() + 0.5 + 30 * kOneMinute, fresh.end, 1e-9);
    EXPECT_TRUE(fresh.HasFlag(kItemReminder));
    EXPECT_STREQ(L"Home", fresh.Categories().GetItem(0));

    AppointmentItem onlyStart;
    // A given start is kept, and the 60 minutes only supply the missing end: 9:00 to 10:00.
    InitNewAppointment(&onlyStart, &reminders.rmd, 60, nullptr, Day(2026, 4, 1, 9), kNoDate,
                       nullptr);
    EXPECT_NEAR(Day(2026, 4, 1, 10), onlyStart.end, 1e-9);

    ItemTemplate t;
    t.MakeAppointment();
    t.SetSubject(L"Review");
    t.SetLocation(L"Room 4");
    // Minutes after midnight, so 9:00. The template's time replaces the 15:00 passed in below, of
    // which only the day is used; 90 minutes later is 10:30.
    t.Start = 540;
    t.Duration = 90;
    t.Status = 3;
    AppointmentItem templated;
    ApplyAppointmentTemplate(&templated, &t, L"Q2", Day(2026, 4, 1, 15));
    EXPECT_STREQ(L"Review - Q2", templated.GetSubject());
    EXPECT_STREQ(L"Room 4", templated.GetLocation());
    EXPECT_NEAR(Day(2026, 4, 1, 9), templated.start, 1e-9);
    EXPECT_NEAR(Day(2026, 4, 1, 10, 30), templated.end, 1e-9);
    // The template function gets no reminder options, so the 15 minutes of Rmd.Appt play no part
    // here.
    EXPECT_EQ(30, templated.reminderMinutes);
    EXPECT_EQ(3, templated.busyStatus);

    // All-day wins over the template's start of 540: the item begins at midnight of the day passed
    // in.
    t.AllDay = 1;
    ApplyAppointmentTemplate(&templated, &t, nullptr, Day(2026, 4, 1, 15));
    EXPECT_TRUE(templated.HasFlag(kItemAllDay));
    EXPECT_EQ(Day(2026, 4, 1), templated.start);

    AppointmentItem copy;
    // The copy gets its reminder from the options: the item had none set, and the 15 is Rmd.Appt.
    PrepareAppointmentCopy(&copy, &reminders.rmd);
    EXPECT_TRUE(copy.HasFlag(kItemReminder));
    EXPECT_EQ(15, copy.reminderMinutes);
}
