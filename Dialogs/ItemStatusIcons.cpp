/*
 * Turns an item's flags and fields into an ordered list of image indexes, subject to the icon
 * options and the force argument, and resolves that list into icon handles. The appointment and
 * task collectors build the list and pass it to StoreIcons, which fills the caller's array from
 * the front and then adds category icons in the room left. The order of the push_back calls is
 * therefore the priority: when maximum is small, the later candidates fall away.
 */
#include "Dialogs/ItemStatusIcons.h"

#include "core/CApplication.h"
#include "core/CImageCache.h"
#include "core/DateTime.h"
#include "pim/AppointmentItem.h"
#include "pim/TaskItem.h"

#include <vector>

namespace {

// Both the size of the local array in StoreIcons and the cap in CollectCategoryIcons; the two must
// agree or that array could overflow.
constexpr int kMaxCategoryIcons = 12;

bool On(const ToggleSetting& option, bool force)
{
    return force || option.GetValue() != 0;
}

} // namespace

int SensitivityIcon(int sensitivity)
{
    switch (sensitivity) {
    case 1:
        return CImageCache::kIconPersonal;
    case 2:
        return CImageCache::kIconPrivate;
    case 3:
        return CImageCache::kIconConfidential;
    default:
        return -1;
    }
}

int LinkIcon(int linkFlags)
{
    // The order of the tests decides when several flags are set: flags 5, web and phone together,
    // give the phone icon.
    if (linkFlags & kItemLinkPhone)
        return CImageCache::kIconPhone;
    if (linkFlags & kItemLinkEmail)
        return CImageCache::kIconMail;
    if (linkFlags & kItemLinkWeb)
        return CImageCache::kIconWeb;
    return -1;
}

int StoreIcons(const std::vector<int>& candidates, const PimItem* item, int iconSize, HICON* icons,
               int maximum, int categoryMaximum, int* sizeOut)
{
    int count = 0;
    CImageCache* cache = GetImageCache();
    for (int index : candidates) {
        if (count >= maximum)
            break;
        int used = 0;
        HICON icon = cache ? cache->GetIcon(index, iconSize, &used) : nullptr;
        // A failed lookup uses up no slot, so the stored icons stay contiguous and a later
        // candidate can take the place.
        if (!icon || used <= 0)
            continue;
        // The size is written only with the first stored icon. When nothing is stored it keeps the
        // caller's value, so the caller should initialise it.
        if (count == 0 && sizeOut)
            *sizeOut = used;
        icons[count++] = icon;
    }
    if (categoryMaximum > 0 && count < maximum) {
        HICON categoryIcons[kMaxCategoryIcons] = {};
        int categorySize = 0;
        // With maximum 5, three icons stored and categoryMaximum 4, room is 2, so only two
        // category icons are asked for.
        int room = maximum - count;
        int limit = categoryMaximum < kMaxCategoryIcons ? categoryMaximum : kMaxCategoryIcons;
        int found = CollectCategoryIcons(item, iconSize, categoryIcons, limit < room ? limit : room,
                                         &categorySize);
        for (int i = 0; i < found; ++i) {
            // The count is still 0 here if no candidate was stored; the first category icon then
            // supplies the size.
            if (count == 0 && sizeOut)
                *sizeOut = categorySize;
            icons[count++] = categoryIcons[i];
        }
    }
    return count;
}

int CollectCategoryIcons(const PimItem* item, int iconSize, HICON* icons, int maximum,
                         int* sizeOut)
{
    if (!item || !icons)
        return 0;
    if (maximum > kMaxCategoryIcons)
        maximum = kMaxCategoryIcons;
    CategoryTable& categories = GetApp()->GetCategories();
    int count = 0;
    // Every icon of this function goes through here, so the bounds check and the reporting of the
    // first size hold for the SIM, the special and the named icons alike.
    auto store = [&](HICON icon, int used) {
        if (!icon || used <= 0 || count >= maximum)
            return;
        if (count == 0 && sizeOut)
            *sizeOut = used;
        icons[count++] = icon;
    };
    int used = 0;
    // The SIM icon comes before the categories and counts towards maximum: with room for one icon,
    // such a contact shows no category.
    if (item->GetKind() == kKindContact && item->HasFlag(kItemSimContact)) {
        HICON sim = GetImageCache()->GetIcon(CImageCache::kIconSim, iconSize, &used);
        store(sim, used);
    }
    const CommaList6& names = item->Categories();
    // An item without categories still gets an icon if the table has special icon 0, so the result
    // can be 1 with no names at all.
    if (names.GetCount() == 0) {
        used = 0;
        HICON none = categories.GetSpecialIcon(0, iconSize, &used);
        store(none, used);
        return count;
    }
    for (int i = 0; i < names.GetCount() && count < maximum; ++i) {
        const wchar_t* name = names.GetItem(i);
        if (!name || !*name)
            continue;
        // Cleared before each lookup, so that a size left by the previous name cannot pass for
        // this one's.
        used = 0;
        HICON icon = categories.GetIconByName(name, iconSize, &used);
        store(icon, used);
    }
    return count;
}

int CollectAppointmentIcons(const AppointmentItem* appointment, int iconSize, HICON* icons,
                            int maximum, int categoryMaximum, int* sizeOut, double referenceDate,
                            bool force, int linkFlags, bool plain)
{
    if (!appointment || !icons || maximum <= 0)
        return 0;
    const IconOptions& option = GetOptions()->Icon;
    bool past = false;
    // A reference date of 0 switches the past test off, and a forced call skips it too; the
    // reminder and conflict icons then depend on the remaining conditions alone.
    if (!force && referenceDate != 0) {
        const double reference = referenceDate == kNoDate ? DateNow() : referenceDate;
        // The comparison is with the start of the day, so an appointment that ended earlier on the
        // reference day itself is not past yet.
        past = appointment->end <= WholeDay(reference);
    }
    std::vector<int> candidates;
    if (!plain) {
        if (appointment->HasFlag(kItemReminder) && !past && On(option.Reminder, force))
            candidates.push_back(CImageCache::kIconReminder);
        // The exception flag only chooses between the two recurrence icons; without the recurring
        // flag it adds nothing.
        if (appointment->HasFlag(kItemRecurring) && On(option.Recurring, force))
            candidates.push_back(appointment->HasFlag(kItemException) ? CImageCache::kIconRecurEnd
                                                                      : CImageCache::kIconRecur);
        const int meeting = appointment->meetingStatus;
        if ((meeting == 1 || meeting == 3) && On(option.Attendees, force))
            candidates.push_back(CImageCache::kIconAttendees);
        if (appointment->HasNotes() && On(option.Note, force))
            candidates.push_back(CImageCache::kIconNote);
        if (appointment->conflict && !past && On(option.Conflict, force))
            candidates.push_back(CImageCache::kIconConflict);
        const int sensitivity = SensitivityIcon(appointment->sensitivity);
        if (sensitivity >= 0 && On(option.Sensitivity, force))
            candidates.push_back(sensitivity);
        // The link icon has no option of its own: the caller controls it through linkFlags and
        // plain.
        if (LinkIcon(linkFlags) >= 0)
            candidates.push_back(LinkIcon(linkFlags));
    }
    return StoreIcons(candidates, appointment, iconSize, icons, maximum, categoryMaximum, sizeOut);
}

int CollectTaskIcons(const TaskItem* task, int iconSize, HICON* icons, int maximum,
                     int categoryMaximum, int* sizeOut, bool force, bool priorityPlaceholder,
                     bool stateIcons, int linkFlags, bool plain)
{
    if (!task || !icons || maximum <= 0)
        return 0;
    const IconOptions& option = GetOptions()->Icon;
    const bool complete = task->IsComplete();
    std::vector<int> candidates;
    if (stateIcons) {
        // A completed task gets its icon even when forced, while the icon of an open task is left
        // out of a forced call.
        if (complete)
            candidates.push_back(CImageCache::kIconTask1);
        else if (!force)
            candidates.push_back(CImageCache::kIconTask0);
        // Importance 2 and 0 have icons of their own. For any other value the placeholder, if
        // asked for and not forced, takes the slot so that the icons after it can line up between
        // tasks.
        if (On(option.Priority, force)) {
            if (task->importance == 2)
                candidates.push_back(CImageCache::kIconTaskHi);
            else if (task->importance == 0)
                candidates.push_back(CImageCache::kIconTaskLow);
            else if (priorityPlaceholder && !force)
                candidates.push_back(CImageCache::kIconNone);
        }
    }
    // Completing a task hides its reminder icon, unless the call is forced.
    if (task->HasFlag(kItemReminder) && (!complete || force) && On(option.Reminder, force))
        candidates.push_back(CImageCache::kIconReminder);
    if (task->HasFlag(kItemRecurring) && On(option.Recurring, force))
        candidates.push_back(CImageCache::kIconRecur);
    // Unlike for appointments, plain keeps the reminder and recurrence icons of a task and drops
    // only the ones in this block.
    if (!plain) {
        if (task->HasNotes() && On(option.Note, force))
            candidates.push_back(CImageCache::kIconNote);
        const int sensitivity = SensitivityIcon(task->sensitivity);
        if (sensitivity >= 0 && On(option.Sensitivity, force))
            candidates.push_back(sensitivity);
        if (task->HasFlag(kItemTeamTask) && On(option.TeamTask, force))
            candidates.push_back(CImageCache::kIconAttendees);
        if (LinkIcon(linkFlags) >= 0)
            candidates.push_back(LinkIcon(linkFlags));
    }
    return StoreIcons(candidates, task, iconSize, icons, maximum, categoryMaximum, sizeOut);
}
