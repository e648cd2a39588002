/*
 * Checks which status icons an appointment or a task gets, and in which order. Each collecting
 * call fills an array and returns a count, and that part of the array is compared with handles
 * taken from the shared image cache. The fixture points the cache at this program's resources and
 * turns the icon options on, so the item's state and the call's arguments decide the outcome
 * unless a test changes an option. A last test covers the length check on picture paths.
 */
#include <gtest/gtest.h>

#include "Dialogs/previews/ItemStatusIcons.h"
#include "Dialogs/previews/PreviewDialogStyle.h"
#include "app/CApplication.h"
#include "core/CImageCache.h"
#include "core/DateTime.h"
#include "pim/AppointmentItem.h"
#include "pim/TaskItem.h"

#include <vector>

namespace {

constexpr int kSize = 16;

// Icons are compared by handle, so this relies on the cache giving the same handle again for the
// same index and size.
std::vector<HICON> Expected(std::initializer_list<int> indexes)
{
    std::vector<HICON> icons;
    for (int index : indexes) {
        int used = 0;
        icons.push_back(GetImageCache()->GetIcon(index, kSize, &used));
    }
    return icons;
}

class ItemStatusIcons : public testing::Test {
protected:
    void SetUp() override
    {
        // The icons are resources of this test program, as of the executable.
        GetImageCache()->SetModule(GetModuleHandleW(nullptr));
        // The options outlive a single test, so each one starts with these icons switched on.
        IconOptions& icons = GetOptions()->Icon;
        for (ToggleSetting* option : {&icons.Reminder, &icons.Recurring, &icons.Attendees,
                                      &icons.Note, &icons.Conflict, &icons.Sensitivity,
                                      &icons.Priority, &icons.TeamTask})
            option->SetValue(1);
    }
    // Note is the one option a test here turns off; it is put back for whatever runs next in the
    // process.
    void TearDown() override { GetOptions()->Icon.Note.SetValue(1); }
};

} // namespace

TEST_F(ItemStatusIcons, APastAppointmentLosesOnlyItsReminderAndConflict)
{
    AppointmentItem appointment;
    appointment.SetFlags(kItemReminder | kItemRecurring, true);
    appointment.SetNotesState(true, true);
    appointment.conflict = 1;
    appointment.sensitivity = 2;
    appointment.meetingStatus = 1;
    const double yesterday = DateToday(-1);
    // The fraction is the time of day: 0.4 is 9:36 and 0.5 is noon, so the appointment ended
    // before today began.
    appointment.start = yesterday + 0.4;
    appointment.end = yesterday + 0.5;

    HICON icons[12] = {};
    int size = 0;
    // Web and phone links are both flagged, but only the phone icon is expected.
    int n = CollectAppointmentIcons(&appointment, kSize, icons, 12, 0, &size, DateToday(), false,
                                    kItemLinkWeb | kItemLinkPhone, false);
    EXPECT_EQ(Expected({CImageCache::kIconRecur, CImageCache::kIconAttendees,
                        CImageCache::kIconNote, CImageCache::kIconPrivate,
                        CImageCache::kIconPhone}),
              std::vector<HICON>(icons, icons + n));
    EXPECT_EQ(kSize, size);

    // Forced, as the item details header asks: every icon, past or not, and
    // whatever the options say.
    GetOptions()->Icon.Note.SetValue(0);
    // The link flags are 0 this time, so no phone icon follows the six others.
    n = CollectAppointmentIcons(&appointment, kSize, icons, 12, 3, &size, DateToday(), true, 0,
                                false);
    EXPECT_EQ(Expected({CImageCache::kIconReminder, CImageCache::kIconRecur,
                        CImageCache::kIconAttendees, CImageCache::kIconNote,
                        CImageCache::kIconConflict, CImageCache::kIconPrivate}),
              std::vector<HICON>(icons, icons + n));
    // The count stops at the array's capacity: six icons apply, but with room for 2 the result is
    // 2.
    EXPECT_EQ(2, CollectAppointmentIcons(&appointment, kSize, icons, 2, 3, &size, DateToday(),
                                         true, 0, false));
}

TEST_F(ItemStatusIcons, TaskStateIconsAndOneLinkIcon)
{
    TaskItem task;
    task.importance = 2;
    task.SetFlags(kItemReminder | kItemComplete, true);
    HICON icons[12] = {};
    int size = 0;
    int n = CollectTaskIcons(&task, kSize, icons, 12, 3, &size, true, false, true, 0, false);
    EXPECT_EQ(Expected({CImageCache::kIconTask1, CImageCache::kIconTaskHi,
                        CImageCache::kIconReminder}),
              std::vector<HICON>(icons, icons + n));

    // A list row: an open task of normal importance keeps the priority
    // column, and a completed task's reminder is not shown.
    TaskItem open;
    // The blank kIconNone takes up an array place and is counted, which keeps later icons aligned.
    // Of the web and e-mail links, e-mail wins.
    n = CollectTaskIcons(&open, kSize, icons, 12, 0, &size, false, true, true,
                         kItemLinkWeb | kItemLinkEmail, false);
    EXPECT_EQ(Expected({CImageCache::kIconTask0, CImageCache::kIconNone, CImageCache::kIconMail}),
              std::vector<HICON>(icons, icons + n));
    // Even high importance adds nothing here, so the count is 0.
    n = CollectTaskIcons(&task, kSize, icons, 12, 0, &size, false, false, false, 0, false);
    EXPECT_EQ(0, n);
}

TEST(PreviewDialogStyle, APicturePathNeedsFiveCharacters)
{
    EXPECT_EQ(nullptr, PagePictureOption(nullptr));
    // This path has four characters, one too few; the one below has six.
    EXPECT_EQ(nullptr, PagePictureOption(L"\\a.b"));
    const wchar_t* path = L"\\a.bmp";
    // Pointers are compared, so the result must be the caller's own string and not a copy.
    EXPECT_EQ(path, PagePictureOption(path));
}
