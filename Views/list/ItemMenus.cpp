/*
 * Fills the menus handed to it by the views: quick category filter items, the entries for one
 * appointment, task or contact, and the title of the item sub-menu. Category names flow from a
 * folder reader into the caller's list, which is sorted and then numbered into menu ids. The item
 * menus add fixed commands first and then ask the add-in host for its own. Nothing is kept between
 * calls, and the returned counts hold only entries the menu accepted.
 */
#include "Views/list/ItemMenus.h"

#include <cwchar>
#include <iterator>

#include "core/CommaList.h"
#include "core/LanguageModule.h"
#include "integration/CPimAddIns.h"
#include "pim/ListEntry.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "Dialogs/previews/PreviewIds.h"
#include "Views/base/ViewStringIds.h"
#include "Views/list/ListIds.h"

namespace {

// Item kinds as the add-in host is told them.
constexpr int kAddInItemAppointment = 1;
constexpr int kAddInItemContact = 2;
constexpr int kAddInItemTask = 3;

bool ReadFolderCategories(int folder, CommaList* categories)
{
    PimConnection* connection = GetPimConnection();
    return connection && connection->GetFolderInfo(folder, categories, nullptr);
}

// Adds to what the list already holds, so it can run once per folder. A folder whose read fails
// contributes nothing and the others still count.
void AddFolderCategories(int folder, CommaList* list, FolderCategoryReader read)
{
    CommaList512 names;
    if (!read(folder, &names))
        return;
    for (int i = 0; i < names.GetCount(); ++i)
        list->Add(names.GetItem(i), false);
}

// Counts only the entries the menu took.
int AppendItem(HMENU menu, UINT flags, UINT id, const wchar_t* text)
{
    return AppendMenuW(menu, flags, id, text) ? 1 : 0;
}

int AppendString(HMENU menu, UINT id, UINT stringId)
{
    return AppendItem(menu, MF_STRING, id, GetResString(stringId));
}

// Add-ins are optional: without a host the menu keeps its own entries and the count grows by 0.
int AppendAddInItems(HMENU menu, DWORD oid, UINT baseId, int kind)
{
    CPimAddIns* addIns = GetPimAddIns();
    return addIns ? addIns->AppendItemMenu(menu, oid, baseId, kind) : 0;
}

} // namespace

int CollectCategoryFilterNames(int folders, CommaList* list)
{
    return CollectCategoryFilterNames(folders, list, ReadFolderCategories);
}

// The reader is a parameter, so the names can come from somewhere other than the program's
// connection. The folders are bit flags: 5 reads the calendar (4) and then the contacts (1).
int CollectCategoryFilterNames(int folders, CommaList* list, FolderCategoryReader read)
{
    if (!list)
        return 0;
    // Cleared before the reader is checked, so a null reader leaves an empty list and not the
    // names of an earlier call.
    list->Clear();
    if (!read)
        return 0;
    if (folders & kFilterFolderCalendar)
        AddFolderCategories(kFolderCalendar, list, read);
    if (folders & kFilterFolderTasks)
        AddFolderCategories(kFolderTasks, list, read);
    if (folders & kFilterFolderContacts)
        AddFolderCategories(kFolderContacts, list, read);
    // Sorted once after the last folder; the order also decides which names get the limited quick
    // filter places.
    list->Sort();
    return list->GetCount();
}

// Each item's id is kQuickFilterFirstId plus the name's index in the list, so the caller can turn
// a command back into a name as long as the list is unchanged.
int AppendCategoryFilterItems(HMENU menu, int folders, CommaList* list, int maximum)
{
    if (!menu || !list)
        return 0;
    int found = CollectCategoryFilterNames(folders, list);
    // The smallest of three limits wins: 14 names with a maximum of 8 give 8 items. A maximum of 0
    // or less only removes the old items.
    int count = found < kMaxQuickFilters ? found : kMaxQuickFilters;
    if (maximum < count)
        count = maximum;
    // A menu built before keeps its items: the old ones go first so that
    // building it again never shows a name twice.
    for (int i = 0; i < kMaxQuickFilters; ++i)
        RemoveMenu(menu, kQuickFilterFirstId + static_cast<UINT>(i), MF_BYCOMMAND);
    int appended = 0;
    for (int i = 0; i < count; ++i)
        appended += AppendItem(menu, MF_STRING, kQuickFilterFirstId + static_cast<UINT>(i),
                               list->GetItem(i));
    return appended;
}

// Five entries come before the add-ins' own, so a full menu without add-ins returns 5.
int AppendAppointmentMenu(HMENU menu, DWORD oid)
{
    if (!menu)
        return 0;
    int appended = AppendString(menu, kViewCmdDeleteItem, IDS_LIST_DELETE_APPOINTMENT);
    appended += AppendString(menu, kViewCmdEditCopy, IDS_VIEW_EDIT_COPY);
    appended += AppendString(menu, kViewCmdBeamItem, IDS_PREVIEW_BEAM_APPOINTMENT);
    appended += AppendString(menu, kViewCmdTaskFromAppointment, IDS_PREVIEW_MAKE_TASK);
    appended += AppendString(menu, kViewCmdItemCategories, IDS_LIST_CATEGORIES);
    return appended + AppendAddInItems(menu, oid, kAddInAppointmentBase, kAddInItemAppointment);
}

int AppendTaskMenu(HMENU menu, DWORD oid, int importance)
{
    if (!menu)
        return 0;
    int appended = AppendString(menu, kViewCmdDeleteItem, IDS_VIEW_DELETE_TASK);
    appended += AppendString(menu, kViewCmdEditTaskCopy, IDS_VIEW_EDIT_COPY);
    struct Level {
        UINT id;
        UINT stringId;
        int importance;
    };
    static const Level kLevels[] = {
        {kViewCmdHighImportance, IDS_LIST_HIGH, 2},
        {kViewCmdNormalImportance, IDS_LIST_NORMAL, 1},
        {kViewCmdLowImportance, IDS_LIST_LOW, 0},
    };
    // The three levels act like a radio group: the one equal to the task's importance is checked,
    // and a value outside 0 to 2 leaves them all unchecked.
    for (const Level& level : kLevels) {
        wchar_t text[128] = {};
        swprintf(text, std::size(text), L"%ls: %ls", GetResString(IDS_LIST_IMPORTANCE),
                 GetResString(level.stringId));
        UINT flags = MF_STRING | (level.importance == importance ? MF_CHECKED : 0u);
        appended += AppendItem(menu, flags, level.id, text);
    }
    // The separator counts as an entry too, so a full task menu without add-ins returns 9.
    appended += AppendItem(menu, MF_SEPARATOR, 0, nullptr);
    appended += AppendString(menu, kViewCmdBeamItem, IDS_PREVIEW_BEAM_TASK);
    appended += AppendString(menu, kViewCmdAppointmentFromTask, IDS_PREVIEW_MAKE_APPOINTMENT);
    appended += AppendString(menu, kViewCmdItemCategories, IDS_LIST_CATEGORIES);
    return appended + AppendAddInItems(menu, oid, kAddInTaskBase, kAddInItemTask);
}

int AppendContactMenu(HMENU menu, DWORD oid)
{
    if (!menu)
        return 0;
    return AppendAddInItems(menu, oid, kAddInContactBase, kAddInItemContact);
}

UINT ItemSubMenuStringId(int entryKind)
{
    switch (entryKind) {
    case kEntryAppointment:
        return IDS_LIST_ITEM_MENU_APPOINTMENT;
    case kEntryTask:
        return IDS_LIST_ITEM_MENU_TASK;
    case kEntryContact:
        return IDS_LIST_ITEM_MENU_CONTACT;
    default:
        return IDS_LIST_ITEM_MENU_NONE;
    }
}
