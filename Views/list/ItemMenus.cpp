#include "Views/list/ItemMenus.h"

#include <cwchar>
#include <iterator>

#include "core/CommaList.h"
#include "core/LanguageModule.h"
#include "integration/CPimAddIns.h"
#include "pim/ListEntry.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"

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

int CollectCategoryFilterNames(int folders, CommaList* list, FolderCategoryReader read)
{
    if (!list)
        return 0;
    list->Clear();
    if (!read)
        return 0;
    if (folders & kFilterFolderCalendar)
        AddFolderCategories(kFolderCalendar, list, read);
    if (folders & kFilterFolderTasks)
        AddFolderCategories(kFolderTasks, list, read);
    if (folders & kFilterFolderContacts)
        AddFolderCategories(kFolderContacts, list, read);
    list->Sort();
    return list->GetCount();
}

int AppendCategoryFilterItems(HMENU menu, int folders, CommaList* list, int maximum)
{
    if (!menu || !list)
        return 0;
    int found = CollectCategoryFilterNames(folders, list);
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

int AppendAppointmentMenu(HMENU menu, DWORD oid)
{
    if (!menu)
        return 0;
    int appended = AppendString(menu, kViewCmdDeleteItem, 490);
    appended += AppendString(menu, kViewCmdEditCopy, 12100);
    appended += AppendString(menu, kViewCmdBeamItem, 4700);
    appended += AppendString(menu, kViewCmdTaskFromAppointment, 4702);
    appended += AppendString(menu, kViewCmdItemCategories, 808);
    return appended + AppendAddInItems(menu, oid, kAddInAppointmentBase, kAddInItemAppointment);
}

int AppendTaskMenu(HMENU menu, DWORD oid, int importance)
{
    if (!menu)
        return 0;
    int appended = AppendString(menu, kViewCmdDeleteItem, 491);
    appended += AppendString(menu, kViewCmdEditTaskCopy, 12100);
    struct Level {
        UINT id;
        UINT stringId;
        int importance;
    };
    static const Level kLevels[] = {
        {kViewCmdHighImportance, 473, 2},
        {kViewCmdNormalImportance, 474, 1},
        {kViewCmdLowImportance, 475, 0},
    };
    for (const Level& level : kLevels) {
        wchar_t text[128] = {};
        swprintf(text, std::size(text), L"%ls: %ls", GetResString(712),
                 GetResString(level.stringId));
        UINT flags = MF_STRING | (level.importance == importance ? MF_CHECKED : 0u);
        appended += AppendItem(menu, flags, level.id, text);
    }
    appended += AppendItem(menu, MF_SEPARATOR, 0, nullptr);
    appended += AppendString(menu, kViewCmdBeamItem, 4701);
    appended += AppendString(menu, kViewCmdAppointmentFromTask, 4703);
    appended += AppendString(menu, kViewCmdItemCategories, 808);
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
    constexpr UINT kStrItemMenuNone = 4320;
    constexpr UINT kStrItemMenuAppointment = 4321;
    constexpr UINT kStrItemMenuTask = 4322;
    constexpr UINT kStrItemMenuContact = 4323;
    switch (entryKind) {
    case kEntryAppointment:
        return kStrItemMenuAppointment;
    case kEntryTask:
        return kStrItemMenuTask;
    case kEntryContact:
        return kStrItemMenuContact;
    default:
        return kStrItemMenuNone;
    }
}
