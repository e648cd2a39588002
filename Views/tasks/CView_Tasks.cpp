/*
 * Loads the device's tasks into collapsible groups and flattens the groups into the rows that the
 * view paints. LoadData runs the whole path: filtered tasks go into m_tasks, each is placed in
 * m_grouping, and the entries are built from the groups. Entries point at groups and tasks, and
 * groups point at tasks, so clearing has to go in that order. RebuildEntries repeats only the last
 * step, for a group that was opened or closed. Both copy the selection into a TaskRowKey first and
 * look the row up again afterwards, because the old entries are gone by then.
 */
#include <devicecompat.h>

#include "Views/tasks/CView_Tasks.h"

#include <algorithm>
#include <atomic>

#include "Dialogs/pages/TasksOptionsPage.h"
#include "Views/tasks/TasksRules.h"
#include "Views/base/ViewLock.h"
#include "Views/base/ViewIds.h"
#include "core/BaseServices.h"
#include "core/CFontCache.h"
#include "core/CommaList.h"
#include "core/LanguageModule.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "pim/TaskCache.h"
#include "pim/TaskItem.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Dialogs/previews/PreviewIds.h"
#include "Views/base/ViewStringIds.h"

namespace {

constexpr int kMaxSubjectLines = 6;
constexpr int kFontBold = 1;

// Set at start: the first load takes the expanded groups from the options.
std::atomic<bool> g_firstTasksLoad{true};

} // namespace

CView_Tasks::CView_Tasks()
    : m_listPart(*this, [](COptions& options) {
          TasksOptions& tasks = options.Tasks;
          return ViewFilterOptions{&tasks.Categories, &tasks.NoCategories, nullptr};
      })
{
    CView_Tasks::InitDefaults();
}

CView_Tasks::~CView_Tasks()
{
    // The entries point into the groups: the list lets go of them first.
    m_listPart.ClearEntries();
    m_grouping.FreeGroups();
    // Last, because the groups' own entries point at the items held here.
    m_tasks.Free();
}

void CView_Tasks::InitDefaults()
{
    StoreConstants({kViewTasks, 208, 1306, 1326, kViewDataTasks, kViewDataTasks});
}

void CView_Tasks::SetFirstLoad(bool on)
{
    g_firstTasksLoad = on;
}

int CView_Tasks::FirstDay()
{
    return WholeDay(DateNow());
}

int CView_Tasks::LastDay()
{
    return WholeDay(DateNow());
}

int CView_Tasks::ShowOptions(HWND parent)
{
    TasksOptionsPage page;
    return static_cast<int>(page.Show(parent));
}

void CView_Tasks::GetCategoryFilter(CommaList* list, int* noCategories)
{
    m_listPart.GetCategoryFilter(list, noCategories);
}

void CView_Tasks::SetCategoryFilter(CommaList* list, int noCategories)
{
    m_listPart.SetCategoryFilter(list, noCategories);
}

// Both ends get the same moment, so the range has no length; either pointer may be null.
bool CView_Tasks::GetSelectedRange(double* first, double* last)
{
    double now = DateNow();
    if (first)
        *first = now;
    if (last)
        *last = now;
    return true;
}

void CView_Tasks::OnDataChanged(int, int, int)
{
    m_listPart.ReloadOnChange();
}

void CView_Tasks::OnTasksLoaded()
{
    WakeLoader();
}

void CView_Tasks::OnCurrentDateChanged(double)
{
    m_listPart.ForgetKeptItem();
    InvalidateBody();
    WakeLoader();
}

void CView_Tasks::OnSettingsChanged()
{
    UpdateMenuBar(false);
    Reload();
}

void CView_Tasks::Reload()
{
    m_listPart.Reload();
}

void CView_Tasks::ApplyFilter()
{
    m_listPart.ApplyFilter();
}

void CView_Tasks::UpdateTitle()
{
    // wcsncpy leaves a text that fills its count without a terminator; the zeroed buffer and the
    // count of 127 keep one in place.
    wchar_t name[128] = {};
    wcsncpy(name, GetResString(m_nameStringId), std::size(name) - 1);
    wchar_t title[192] = {};
    FormatTasksTitle(GetOptions()->Tasks.NDays.GetValue(), name, GetResString(IDS_PREVIEW_TODAY),
                     GetResString(IDS_VIEW_DAYS), title, static_cast<int>(std::size(title)));
    SetTitleText(title);
}

void CView_Tasks::UpdateMenuBar(bool force)
{
    ListMenuBarBody(force);
}

bool CView_Tasks::Activate(HWND parent)
{
    // The window has to exist before the list can be attached to it, and the first Reload follows
    // the attaching. A failed creation returns before any of this, with the base class not
    // activated.
    if (!m_listPart.CreateViewWindow(parent, L"Tvl:Tasks", L"Tasks View",
                                     WS_CHILD | WS_VISIBLE | WS_VSCROLL))
        return false;
    m_listPart.AttachToViewWindow(IDS_VIEW_EMPTY_LIST);
    UpdateMenuBar(true);
    Reload();
    FitToParent(true);
    return CViewBase::Activate(parent);
}

bool CView_Tasks::Deactivate()
{
    return HideBody();
}

void CView_Tasks::ClearEntries()
{
    // The same order as in the destructor: rows, then the groups they point at, then the tasks.
    // The arrays stay usable for the next load.
    m_listPart.ClearEntries();
    m_grouping.FreeGroups();
    m_tasks.Clear();
}

bool CView_Tasks::Paint(CMemoryDC& dc)
{
    return m_listPart.Paint(dc);
}

void CView_Tasks::FillListSettings(ListSettings* settings)
{
    const COptions& options = *GetOptions();
    const TasksOptions& tasks = options.Tasks;
    settings->wrapAppointments = 0;
    settings->wrapTasks = tasks.Wrap.GetValue();
    settings->dueLine = 1;
    settings->compressedMode = tasks.Compressed.IsOn() ? 1 : 0;
    settings->priorityColumn = options.Icon.Priority.GetValue();
    settings->maximumLines = kMaxSubjectLines;
    settings->fonts[ListSettings::kFontHeader] = GetUserFontCache()->GetFont(
        ClampFontSize(tasks.HeaderSize.GetValue()), tasks.HeaderBold.IsOn() ? kFontBold : 0);
    LoadListTextFonts(settings, tasks.TextSize.GetValue(), tasks.TextBold.IsOn(), false);
    LoadListColors(settings);
}

bool CView_Tasks::LoadData()
{
    SetDataReady(false);
    // Held until the function returns, since the key and pen handlers read and change the same
    // rows, groups and tasks under this lock.
    ViewLock::Loader lock(GetViewLock());
    const COptions& options = *GetOptions();
    const TasksOptions& o = options.Tasks;

    // The groups are made anew below: the selection is kept by what it shows.
    ItemListCtrl& list = GetList();
    TaskRowKey selected = TaskRowKeyOf(list.GetSelectedEntry());
    int selectedIndex = list.GetSelectedIndex();
    // What the user expanded or collapsed survives the rebuild.
    m_grouping.SaveExpandedState();
    // Bits and names are copied out before BuildTaskGroups replaces the groups, and are put back
    // once the tasks have been placed.
    DWORD expandedBits = m_grouping.GetExpandedBits();
    CommaList512 expandedNames;
    m_grouping.GetExpandedCategories(&expandedNames);

    m_listPart.ClearEntries();
    BuildTaskGroups(&m_grouping, o.Grouping.GetValue());
    m_tasks.Clear();

    CommaList512 hidden;
    bool anyHidden = GetHiddenCategories(&hidden);
    // Mode 4 filters by the hidden categories, the other modes by the view's own names. With
    // hidden categories present and NoCategories on, the mode is still 4, so the hidden ones win.
    int mode =
        TaskCategoryFilterMode(anyHidden, o.NoCategories.IsOn(), m_categoryFilter.GetCount() > 0);
    const CommaList* names = mode == 4 ? &hidden : &m_categoryFilter;
    PimConnection* connection = GetPimConnection();
    auto* cache = connection ? static_cast<TaskCache*>(connection->GetTaskCache()) : nullptr;
    // A first pass without an array only counts, so that Reserve can make room before the second
    // pass fills it. Both passes need the same filter arguments. Without a connection the count is
    // 0 and the list is shown empty.
    int count = cache ? GetFilteredTasks(cache, nullptr, o.ShowDone.IsOn(), names, mode,
                                         o.NDays.GetValue(), o.Undated.IsOn())
                      : 0;
    if (count > 0 && m_tasks.Reserve(count)) {
        GetFilteredTasks(cache, &m_tasks, o.ShowDone.IsOn(), names, mode, o.NDays.GetValue(),
                         o.Undated.IsOn());
        // Sorting comes before placing, so each group receives its tasks in sorted order.
        m_tasks.SortTasks(o.Sort1.GetValue(), o.Order1.GetValue(), o.Sort2.GetValue(),
                          o.Order2.GetValue(), o.Sort3.GetValue(), o.Order3.GetValue());
        for (int i = 0; i < m_tasks.GetCount(); ++i)
            PlaceTaskInGroups(&m_grouping, static_cast<TaskItem*>(m_tasks.GetAt(i)));
        int grouping = m_grouping.GetMode();
        if (grouping == kGroupByCategory || grouping == kGroupBySubject)
            m_grouping.SortGroups(o.GroupOrder.GetValue() == 1);
        // exchange reads and clears the flag in one step, so one load takes the state from the
        // options even if SetFirstLoad runs on another thread. A load that finds no tasks does not
        // get here and leaves the flag set for the next one.
        if (g_firstTasksLoad.exchange(false)) {
            expandedBits = static_cast<DWORD>(o.GroupExp.GetValue());
            expandedNames.Clear();
            expandedNames.Parse(o.CategoriesExp.GetText());
        }
        m_grouping.SetExpandedBits(expandedBits);
        m_grouping.SetExpandedCategories(&expandedNames);
        m_grouping.ApplyExpandedState();
    }

    ListSettings settings;
    FillListSettings(&settings);
    BuildTaskEntries(&GetEntries(), m_grouping, options.Icon.Hyperlink.IsOn());
    m_listPart.ShowEntries(settings, 0);
    // Comes after ShowEntries, because the key is looked up among the new rows and Select needs
    // their layout.
    SelectKeptRow(selected, selectedIndex);
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, FALSE);
    return true;
}

// Works from the groups already in memory and does not ask the store, so it is enough after a
// change of expanded state but not after a change of tasks or filter.
void CView_Tasks::RebuildEntries()
{
    {
        ViewLock::Ui lock(GetViewLock());
        ItemListCtrl& list = GetList();
        TaskRowKey selected = TaskRowKeyOf(list.GetSelectedEntry());
        int selectedIndex = list.GetSelectedIndex();
        list.RememberSelection(true);
        BuildTaskEntries(&GetEntries(), m_grouping, GetOptions()->Icon.Hyperlink.IsOn());
        list.SetEntries(&GetEntries(), nullptr);
        m_listPart.Layout(0);
        SelectKeptRow(selected, selectedIndex);
    }
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CView_Tasks::SelectKeptRow(const TaskRowKey& key, int oldIndex)
{
    // The list's own restore finds a header by its day, and every group's
    // header has none; nothing selected before leaves its choice.
    if (key.kind == 0)
        return;
    int row = FindTaskRow(GetEntries(), key);
    // If row 5 was selected and its task is gone, leaving 5 rows, min(5, 4) selects the new last
    // row; in a longer list row 5 is selected again. An empty list gives -1.
    GetList().Select(row >= 0 ? row : std::min(oldIndex, GetList().GetCount() - 1));
}
