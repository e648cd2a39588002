/*
 * Lists the template files of the templates folder, either to pick one or to manage them. Fill is
 * the centre: it scans the folder, loads the files into m_entries, sorts them by subject and gives
 * each row the index of its entry. Code that acts on a row gets back to the entry through
 * EntryOfRow, and such a pointer lasts only until the next Fill. Saving in an editor and deleting
 * both rebuild the list this way instead of patching it. A picked path is kept in m_chosen, from
 * where Show copies it out once the dialog has ended.
 */
#include "Dialogs/templates/TemplateChooser.h"

#include <aygshell.h>

#include <algorithm>
#include <cwchar>

#include "Dialogs/templates/AppointmentTemplateEditor.h"
#include "Dialogs/optbase/ListTypeAhead.h"
#include "Dialogs/optbase/OwnerDrawnList.h"
#include "Dialogs/templates/TaskTemplateEditor.h"
#include "Dialogs/templates/TemplateListView.h"
#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/CFontCache.h"
#include "core/CImageCache.h"
#include "core/DataFolders.h"
#include "core/DeviceTraits.h"
#include "core/FileHelpers.h"
#include "core/GuardedCall.h"
#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "core/ScreenScaling.h"
#include "pim/ItemTemplate.h"
#include "Dialogs/DialogIds.h"
#include "Dialogs/templates/TemplateIds.h"

namespace {

constexpr int kMaxTypeAheadMatches = 64;
constexpr int kTypeAheadLetters = 16;

// The key filter's state, one for every template list.
UINT g_lastListKey = 0;

// Positions in the image list, so they must match the order in which CreateImageList adds the
// icons. kNoImage lies past both of them.
constexpr int kImageAppointment = 0;
constexpr int kImageTask = 1;
constexpr int kNoImage = 2;

bool IsTouchScreen()
{
    return GetDeviceTraits().touchScreen;
}

// Hides the on-screen keyboard; devices without a touch screen are left alone.
void ForceSipDown(HWND dialog)
{
    if (IsTouchScreen())
        SHSipPreference(dialog, SIP_FORCEDOWN);
}

// Returns the codes of CompareStringW, where 2 means equal and 0 means failure, not a negative or
// positive difference. Callers must compare with CSTR_LESS_THAN and its relatives, not with zero.
int CompareSubjects(const TemplateEntry& a, const TemplateEntry& b)
{
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.subject, -1, b.subject, -1);
}

} // namespace

// The name needs more than four characters, so a bare ".ati" is refused. Only the last dot counts
// and case does not: "a.ATI" passes, "a.ati.bak" fails.
bool IsTemplateFileName(const wchar_t* name)
{
    if (!name || wcslen(name) <= 4)
        return false;
    const wchar_t* dot = wcsrchr(name, L'.');
    return dot && (_wcsicmp(dot, L".ati") == 0 || _wcsicmp(dot, L".tti") == 0);
}

bool TemplateFileList::Filter(const WIN32_FIND_DATAW& entry)
{
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           IsTemplateFileName(entry.cFileName);
}

// Goes by the extension without opening the files, so a file that cannot be loaded is counted here
// although the chooser gives it no row. Either pointer may be null; a missing folder yields 0 for
// both.
void CountTemplates(int* appointments, int* tasks)
{
    int appointmentCount = 0;
    int taskCount = 0;
    const wchar_t* folder = GetDataFolder(kTemplatesFolder);
    if (folder && *folder) {
        TemplateFileList files;
        files.ScanFolder(folder, nullptr);
        for (int i = 0; i < files.GetCount(); ++i) {
            const wchar_t* name = files.GetName(i);
            if (HasFileExtension(name, L"ati"))
                ++appointmentCount;
            else if (HasFileExtension(name, L"tti"))
                ++taskCount;
        }
    }
    if (appointments)
        *appointments = appointmentCount;
    if (tasks)
        *tasks = taskCount;
}

// True only when a file was picked in choose mode; managing returns false, and an unknown mode
// does so without opening a dialog. The path buffer, if given, must hold MAX_PATH characters and
// is written only on true.
bool TemplateChooser::Show(HWND parent, int mode, wchar_t* path, int kind)
{
    UINT title = 0;
    if (mode == kModeManage)
        title = IDS_TEMPLATE_CHOOSER_TITLE_MANAGE;
    else if (mode == kModeChoose)
        title = IDS_TEMPLATE_CHOOSER_TITLE_CHOOSE;
    else
        return false;
    TemplateChooser chooser;
    chooser.m_kind = kind;
    chooser.m_mode = mode;
    chooser.m_chosen[0] = L'\0';
    INT_PTR result = chooser.DoModal(parent, ProgramModule(), kDialogTemplateCaptioned,
                                     GetResString(title), TRUE, 0);
    // Cancelling and choosing no template both end the dialog with 0, so the caller gets false for
    // either.
    if (mode != kModeChoose || result <= 0 || !chooser.m_chosen[0])
        return false;
    if (path)
        wcsncpy_s(path, MAX_PATH, chooser.m_chosen, _TRUNCATE);
    return true;
}

TemplateChooser::TemplateChooser() = default;

TemplateChooser::~TemplateChooser()
{
    FreeEntries();
    if (m_images)
        ImageList_Destroy(m_images);
    m_images = nullptr;
}

// Resetting m_count along with the pointer makes EntryOfRow refuse any index that a row still
// carries.
void TemplateChooser::FreeEntries()
{
    if (m_entries)
        LocalFree(m_entries);
    m_entries = nullptr;
    m_count = 0;
}

BOOL TemplateChooser::OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags)
{
    CBaseDialog::OnInitDialog(dialog, focus, lParam, initFlags);

    m_list = CreateTextList(dialog, IDC_TEMPLATE_LIST);
    if (m_list) {
        SendMessageW(m_list, WM_SETFONT,
                     reinterpret_cast<WPARAM>(GetSystemFontCache()->GetFont(9, 0)), FALSE);
        // The subclass receives this object as its data, so it must come off before the object
        // goes. OnDestroy removes it and has to name the same procedure and the same id, 0.
        SetWindowSubclass(
            m_list, GuardedSubclassProc<&TemplateChooser::ListProc, L"TemplateChooser::ListProc">,
            0, reinterpret_cast<DWORD_PTR>(this));
        CreateImageList();
        Fill();
    }
    BuildMenuBar(dialog);
    if (m_list) {
        // The dialog took its size before the list existed.
        RECT free = GetDialogFreeArea(dialog, m_header);
        Layout(dialog, free);
        SetFocus(m_list);
    }
    return TRUE;
}

// Icons are 16 pixels wide by default, 22 at exactly 128 or 131 dpi and 32 above 131: 96 dpi gives
// 16, 192 dpi gives 32.
void TemplateChooser::CreateImageList()
{
    const int dpi = ScreenDpiX();
    int size = 16;
    if (dpi == 128 || dpi == 131)
        size = 22;
    else if (dpi > 131)
        size = 32;
    m_images = ImageList_Create(size, size, ILC_MASK | ILC_COLOR32, 0, 2);
    if (!m_images)
        return;
    CImageCache* cache = GetImageCache();
    // This order gives the appointment icon index 0 and the task icon index 1, as the kImage
    // constants expect. The image list keeps its own copy of each icon.
    for (int index : {CImageCache::kIconAppointment, CImageCache::kIconTask}) {
        int used = 0;
        HICON icon = cache ? cache->GetIcon(index, size, &used) : nullptr;
        if (icon)
            ImageList_AddIcon(m_images, icon);
    }
    ListView_SetImageList(m_list, m_images, LVSIL_SMALL);
}

// The top level has two entries in either mode: choose and none when picking, OK and a popup menu
// when managing. Their commands end up in OnCommand.
void TemplateChooser::BuildMenuBar(HWND dialog)
{
    HMENU menu = CreateMenu();
    if (!menu)
        return;
    if (m_mode == kModeChoose) {
        AppendMenuW(menu, MF_STRING, kCmdDialogOk, GetResString(IDS_TEMPLATE_CHOOSE));
        AppendMenuW(menu, MF_STRING, IDM_VALUE_NONE, GetResString(IDS_NONE));
    } else {
        AppendMenuW(menu, MF_STRING, kCmdDialogOk, GetResString(IDS_OK));
        HMENU popup = CreatePopupMenu();
        HMENU newMenu = CreatePopupMenu();
        AppendMenuW(newMenu, MF_STRING, IDM_TEMPLATE_NEW_APPOINTMENT,
                    GetResString(IDS_TEMPLATE_APPOINTMENT_TEMPLATE_EDITOR_TITLE));
        AppendMenuW(newMenu, MF_STRING, IDM_TEMPLATE_NEW_TASK,
                    GetResString(IDS_TEMPLATE_TASK_TEMPLATE_EDITOR_TITLE));
        // Once appended, a popup belongs to its parent menu and is destroyed along with it, so it
        // needs no cleanup of its own.
        AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(newMenu),
                    GetResString(IDS_TEMPLATE_NEW));
        AppendMenuW(popup, MF_STRING, IDM_EDIT, GetResString(IDS_EDIT));
        AppendMenuW(popup, MF_STRING, IDM_TEMPLATE_DELETE, GetResString(IDS_DELETE));
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), GetResString(IDS_MENU));
    }
    CreateMenuBar(dialog, nullptr, reinterpret_cast<UINT_PTR>(menu), TRUE, SHCMBF_HMENU);
}

// Rows are removed before the entries because they carry indexes into them. Any entry pointer
// obtained earlier is invalid after this call.
void TemplateChooser::Fill()
{
    ListView_DeleteAllItems(m_list);
    FreeEntries();

    const wchar_t* folder = GetDataFolder(kTemplatesFolder);
    m_files.Clear();
    if (folder && *folder)
        m_files.ScanFolder(folder, nullptr);

    const bool choose = m_mode == kModeChoose;
    // An upper bound, since choose mode skips files of the other kind. With five files, three of
    // them matching, there is room for six entries and four are used, counting the "none" entry.
    const int capacity = m_files.GetCount() + (choose ? 1 : 0);
    // The zeroed memory matters: an entry whose file fails to load keeps kind 0, which later marks
    // it as having no row. With nothing to list m_entries stays null and the list stays empty.
    if (capacity > 0)
        m_entries = static_cast<TemplateEntry*>(
            LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, capacity * sizeof(TemplateEntry)));
    if (!m_entries)
        return;

    int count = 0;
    if (choose) {
        TemplateEntry& none = m_entries[count++];
        swprintf(none.subject, 128, L"<%ls>", GetResString(IDS_NONE));
        none.kind = kKindNoTemplate;
    }
    // Only choose mode filters by kind. If m_kind is neither appointment nor task, no file matches
    // and just the "none" entry remains.
    const wchar_t* wanted = m_kind == ItemTemplate::kKindAppointment ? L"ati"
                            : m_kind == ItemTemplate::kKindTask      ? L"tti"
                                                                     : nullptr;
    for (int i = 0; i < m_files.GetCount(); ++i) {
        const wchar_t* path = m_files.GetFullPath(i);
        if (choose && (!wanted || !HasFileExtension(path, wanted)))
            continue;
        TemplateEntry& entry = m_entries[count++];
        wcsncpy_s(entry.path, path, _TRUNCATE);
        ItemTemplate record;
        if (record.Load(entry.path)) {
            const wchar_t* subject = record.GetSubject();
            wcsncpy_s(entry.subject, *subject ? subject : GetResString(IDS_NO_SUBJECT), _TRUNCATE);
            // The kind comes from the loaded record, not from the extension; it decides the icon
            // and which editor opens.
            entry.kind = record.Kind;
        }
    }
    m_count = count;

    // The "none" entry stays first whatever its text sorts as.
    TemplateEntry* first = m_entries + (choose ? 1 : 0);
    // Entries with equal subjects keep the order in which the folder scan returned them. Files
    // that failed to load take part with an empty subject.
    std::stable_sort(first, m_entries + m_count,
                     [](const TemplateEntry& a, const TemplateEntry& b) {
                         return CompareSubjects(a, b) == CSTR_LESS_THAN;
                     });

    // Each row remembers its entry: files that could not be read get no row,
    // so rows and entries do not line up.
    int row = 0;
    for (int i = 0; i < m_count; ++i) {
        TemplateEntry& entry = m_entries[i];
        if (entry.kind == 0)
            continue;
        LVITEMW item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = row++;
        item.pszText = entry.subject;
        item.iImage = entry.kind == ItemTemplate::kKindAppointment ? kImageAppointment
                      : entry.kind == ItemTemplate::kKindTask      ? kImageTask
                                                                   : kNoImage;
        // Holds the entry index, not the row. If entry 0 of four could not be read, rows 0, 1 and
        // 2 carry 1, 2 and 3.
        item.lParam = i;
        ListView_InsertItem(m_list, &item);
    }
    UpdateColumnWidth();
    SelectRow(0);
}

// A row out of range is ignored, so Fill can ask for row 0 even when the list came out empty.
void TemplateChooser::SelectRow(int row)
{
    if (m_list && row >= 0 && row < ListView_GetItemCount(m_list))
        SelectListRow(m_list, row, false);
}

int TemplateChooser::SelectedRow() const
{
    return m_list ? GetListSelectedRow(m_list) : -1;
}

// Gets the entry from the index stored with the row, never from the row number itself. The result
// points into m_entries and is null when there is no such row or its index is out of range.
const TemplateEntry* TemplateChooser::EntryOfRow(int row) const
{
    LPARAM index = -1;
    if (!m_list || !GetListRowData(m_list, row, &index) || index < 0 || index >= m_count)
        return nullptr;
    return &m_entries[index];
}

const TemplateEntry* TemplateChooser::GetSelectedEntry() const
{
    return EntryOfRow(SelectedRow());
}

void TemplateChooser::UpdateColumnWidth()
{
    FitTextListColumn(m_list);
}

void TemplateChooser::Layout(HWND, RECT& free)
{
    if (!m_list)
        return;
    SetWindowPos(m_list, nullptr, free.left, free.top, free.right - free.left,
                 free.bottom - free.top, SWP_NOZORDER | SWP_SHOWWINDOW);
    UpdateColumnWidth();
}

void TemplateChooser::OnSetFocus(HWND)
{
    if (m_list)
        SetFocus(m_list);
}

LRESULT TemplateChooser::OnNotify(HWND dialog, NMHDR* header, HWND, UINT_PTR senderId,
                                   UINT code)
{
    if (senderId != IDC_TEMPLATE_LIST)
        return 0;
    if (code == LVN_KEYDOWN) {
        TypeAhead(reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey);
        return 0;
    }
    if (code == LVN_ITEMACTIVATE) {
        // Posted instead of handled here, so the list view gets out of its own notification before
        // the editor runs and perhaps refills the list, or before the dialog ends.
        if (GetSelectedEntry())
            PostMessageW(dialog, WM_COMMAND,
                         MAKEWPARAM(m_mode == kModeManage ? IDM_EDIT : kCmdDialogOk, 0), 0);
        ForceSipDown(dialog);
    }
    return 0;
}

void TemplateChooser::OnInitMenuPopup(HWND, HMENU menu, UINT, BOOL)
{
    // EnableMenuItem ignores ids that the opening popup does not contain, so there is no need to
    // check which menu this is.
    const UINT state = MF_BYCOMMAND | (SelectedRow() < 0 ? MF_GRAYED : MF_ENABLED);
    EnableMenuItem(menu, IDM_TEMPLATE_DELETE, state);
    EnableMenuItem(menu, IDM_EDIT, state);
}

void TemplateChooser::OnCommand(HWND dialog, UINT id, HWND, UINT)
{
    switch (id) {
    case IDOK:
    case kCmdDialogOk: {
        const TemplateEntry* entry = GetSelectedEntry();
        // OK without a usable selection, or on the "none" entry, ends like a cancel. In manage
        // mode a selected template is stored in m_chosen too, but Show disregards it there.
        if (entry && entry->kind != kKindNoTemplate && entry->path[0]) {
            wcsncpy_s(m_chosen, entry->path, _TRUNCATE);
            EndDialog(1);
        } else {
            EndDialog(0);
        }
        break;
    }
    case IDCANCEL:
    case kCmdDialogCancel:
    case IDM_VALUE_NONE:
        EndDialog(0);
        break;
    case IDM_EDIT:
    case IDM_TEMPLATE_NEW_TASK:
    case IDM_TEMPLATE_NEW_APPOINTMENT:
        ForceSipDown(dialog);
        RunEditor(id);
        if (m_list)
            SetFocus(m_list);
        break;
    case IDM_TEMPLATE_DELETE:
        DeleteSelected();
        break;
    default:
        break;
    }
}

// Any command other than the two "new" ones edits the selected entry. An entry of neither kind
// opens nothing and leaves saved at 0.
void TemplateChooser::RunEditor(UINT command)
{
    INT_PTR saved = 0;
    if (command == IDM_TEMPLATE_NEW_TASK) {
        saved = TaskTemplateEditor::ShowNew(m_hwnd);
    } else if (command == IDM_TEMPLATE_NEW_APPOINTMENT) {
        saved = AppointmentTemplateEditor::ShowNew(m_hwnd);
    } else {
        const TemplateEntry* entry = GetSelectedEntry();
        if (!entry)
            return;
        // The editor may outlive the entry: the list is refilled after it.
        wchar_t path[MAX_PATH];
        wcsncpy_s(path, entry->path, _TRUNCATE);
        if (entry->kind == ItemTemplate::kKindTask)
            saved = TaskTemplateEditor::ShowFile(m_hwnd, path);
        else if (entry->kind == ItemTemplate::kKindAppointment)
            saved = AppointmentTemplateEditor::ShowFile(m_hwnd, path);
    }
    // A saved template may have a new subject and so a new place in the order, hence the full
    // rebuild. It also moves the selection to the first row.
    if (saved)
        Fill();
}

void TemplateChooser::DeleteSelected()
{
    const TemplateEntry* entry = GetSelectedEntry();
    if (!entry || !entry->path[0])
        return;
    // The row must be read before Fill, which selects row 0 and frees the entry.
    const int row = SelectedRow();
    DeleteFileW(entry->path);
    // Reads the folder again instead of removing the row, so a file that could not be deleted
    // stays listed.
    Fill();
    const int rows = ListView_GetItemCount(m_list);
    // Keeps the selection in place, or on the new last row: after deleting row 4 of five, four
    // rows remain and min(4, 3) selects row 3.
    if (rows > 0)
        SelectRow(std::min(row, rows - 1));
}

void TemplateChooser::OnDestroy(HWND)
{
    if (m_list)
        RemoveWindowSubclass(
            m_list, GuardedSubclassProc<&TemplateChooser::ListProc, L"TemplateChooser::ListProc">,
            0);
}

// Selects a row whose subject matches the letters of the key. False means that the key gave no
// letters or no row was found, and the selection then stays as it was.
bool TemplateChooser::TypeAhead(UINT key)
{
    int matches[kMaxTypeAheadMatches];
    int matchCount = 0;
    wchar_t letters[kTypeAheadLetters] = {};
    if (!m_list || !TypeAheadLetters(key, letters, kTypeAheadLetters))
        return false;
    const int rows = ListView_GetItemCount(m_list);
    // Stops at 64 matches, the size of the array; rows after that are not considered.
    for (int row = 0; row < rows && matchCount < kMaxTypeAheadMatches; ++row) {
        const TemplateEntry* entry = EntryOfRow(row);
        if (entry && NameMatchesLetters(entry->subject, letters))
            matches[matchCount++] = row;
    }
    const int target = NextTypeAheadRow(matches, matchCount, SelectedRow());
    if (target < 0)
        return false;
    SelectRow(target);
    return true;
}

LRESULT CALLBACK TemplateChooser::ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR, DWORD_PTR data)
{
    auto* self = reinterpret_cast<TemplateChooser*>(data);
    switch (message) {
    case WM_GETDLGCODE:
        // Claims all keys for the list, so that the dialog's keyboard handling does not take
        // arrows or Enter before the list sees them.
        return DefSubclassProc(window, message, wParam, lParam) | DLGC_WANTARROWS |
               DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    case WM_CHAR:
        // The list view's own incremental search never runs.
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        // A key-up that the key filter reports as a press types ahead too;
        // presses reach the type-ahead through the list's LVN_KEYDOWN.
    {
        UINT filtered = message;
        // The filter comes first in the condition so that it sees presses as well as releases and
        // can track them in g_lastListKey. The message check then keeps an ordinary press from
        // typing ahead twice.
        if (TranslateRevKey(&g_lastListKey, &filtered, message, wParam) &&
            filtered == WM_KEYDOWN && message == WM_KEYUP)
            self->TypeAhead(static_cast<UINT>(wParam));
        break;
    }
    default:
        break;
    }
    // The list gets the original message; the filtered one only decides about the type-ahead.
    return DefSubclassProc(window, message, wParam, lParam);
}
