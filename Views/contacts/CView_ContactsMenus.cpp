/*
 * Routes the contacts view's commands and builds the menus that issue them. OnCommand offers an id
 * first to the application, then to the view, then to the current contact, and last to the
 * category filters. The soft-key menu and the context menu only carry ids, so a choice comes back
 * through OnCommand and acts on the contact that is current at that moment. Cached contacts are
 * reached under the view lock, which is released before a dialog or editor opens, so later steps
 * find the contact again by its oid.
 */
#include <devicecompat.h>

#include "Views/contacts/CView_Contacts.h"

#include "Dialogs/categories/CCategoriesDialog.h"
#include "Dialogs/editors/AppointmentEditor.h"
#include "Dialogs/editors/TaskEditor.h"
#include "Dialogs/previews/CCallLogDialog.h"
#include "Dialogs/previews/CContactNoteDialog.h"
#include "Views/list/CalendarFilterMenu.h"
#include "Views/list/ItemMenus.h"
#include "Views/base/ViewLock.h"
#include "Views/base/ViewCommands.h"
#include "core/BaseServices.h"
#include "core/CDeviceInfo.h"
#include "core/CommaList.h"
#include "core/DateTime.h"
#include "core/LanguageModule.h"
#include "pim/CategoryTable.h"
#include "pim/ContactCache.h"
#include "pim/ContactItem.h"
#include "pim/ItemCommands.h"
#include "pim/ListEntry.h"
#include "pim/PimCom.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Views/base/ViewStringIds.h"
#include "Views/contacts/ContactsIds.h"
#include "Views/list/ListIds.h"

namespace {

constexpr UINT kCmdNewContact = 14003;
constexpr UINT kCmdClearSearch = 14005;
constexpr UINT kCmdCallLog = 14017;
constexpr UINT kCmdNewAppointmentFor = 14018;
constexpr UINT kCmdNewTaskFor = 14019;
constexpr UINT kCmdNewMeetingWith = 14020;
constexpr UINT kCmdContactNote = 14061;
// Id of the placeholder entry that BuildContactSubMenu adds when there is no contact. None of the
// command switches here has a case for it.
constexpr UINT kCmdNoContact = 9999;

constexpr int kMaxViewQuickFilters = 5;

// False also when there is no device object, so the call log entry is then left out of both menus.
bool DeviceHasPhone()
{
    CDeviceInfo* device = GetDeviceInfo();
    return device && device->HasPhone();
}

void Append(HMENU menu, UINT id, UINT stringId)
{
    AppendMenuW(menu, MF_STRING, id, GetResString(stringId));
}

} // namespace

void CView_Contacts::OnCommand(UINT id, HWND control, UINT code)
{
    UpdateMenuBar(false);
    if (RunAppCommand(id, control, code))
        return;
    if (RunContactsCommand(id, control, code))
        return;
    // Zero when there is no current contact. RunContactCommand still claims its own ids in that
    // case, so they do not fall through to the filter commands.
    const CEOID contact = GetCurrentContact();
    if (RunContactCommand(id, contact))
        return;
    RunFilterCommandBody(id, FilterOptions());
}

bool CView_Contacts::RunContactsCommand(UINT id, HWND, UINT code)
{
    // Notifications from child controls arrive as commands too: the id names the control and the
    // code tells what happened. Both must match, otherwise the id goes on to the switch below.
    if (id == kStripId && code == CContactFaces::kCodeActivate) {
        ShowContactCard(m_strip.GetSelectedOid(), nullptr);
        if (HWND strip = m_strip.GetHwnd())
            SetFocus(strip);
        return true;
    }
    if (id == kStripId && code == CContactFaces::kCodeToList) {
        if (m_listWnd)
            SetFocus(m_listWnd);
        return true;
    }
    // Posted by OnNotify when a list row is activated.
    if (id == kListId && code == kCodeOpenCard) {
        CEOID contact = 0;
        {
            // The lock covers only the row lookup. The inner scope ends it before the card opens,
            // so loaders are not held up while the card is on screen.
            ViewLock::Ui lock(GetViewLock());
            contact = GetRowContact(GetSelectedRow());
        }
        if (contact)
            ShowContactCard(contact, m_hwnd);
        if (m_listWnd)
            SetFocus(m_listWnd);
        return true;
    }
    if (id == kListId && code == kCodeFocusStrip) {
        if (IsStripShown() && m_strip.GetHwnd())
            SetFocus(m_strip.GetHwnd());
        return true;
    }
    switch (id) {
    case kViewCmdMenu:
        // The menu is rebuilt at each opening, so its search entry, SIM check and filter marks
        // follow the present state.
        BuildFullMenu();
        OpenFullMenu();
        return true;
    case kCmdNewContact:
        NewContact();
        return true;
    case kCmdClearSearch: {
        // The keys are cleared first because the count handed to RefreshList is taken afterwards,
        // without the old search.
        ClearTypedKeys(true);
        RefreshList(CountMatches(), 0, false);
        UpdateTitle();
        return true;
    }
    default:
        return false;
    }
}

// Returns true for each id it knows, even when the contact is zero and nothing was done. False
// means only that the id belongs to someone else.
bool CView_Contacts::RunContactCommand(UINT id, CEOID contact)
{
    switch (id) {
    case kViewCmdDeleteItem:
        if (contact)
            DeleteItemByOid(contact, m_hwnd, GetOptions()->App.ConfirmOnDelete.GetValue(), kNoDate);
        return true;
    case kViewCmdEditCopy:
        if (contact)
            if (PimConnection* connection = GetPimConnection())
                connection->DuplicateItem(contact);
        return true;
    case kViewCmdItemCategories:
        if (contact)
            EditContactCategories(contact);
        return true;
    case kCmdCallLog:
        if (contact)
            CCallLogDialog::Show(m_hwnd, contact);
        return true;
    case kCmdContactNote:
        if (contact)
            CContactNoteDialog::Show(m_hwnd, contact);
        return true;
    case kViewCmdBeamItem:
        if (contact)
            if (PimConnection* connection = GetPimConnection())
                connection->BeamItem(contact);
        return true;
    case kCmdNewAppointmentFor:
    case kCmdNewTaskFor:
    case kCmdNewMeetingWith:
        if (contact)
            NewItemForContact(id, contact);
        return true;
    default:
        return false;
    }
}

void CView_Contacts::NewContact()
{
    PimConnection* connection = GetPimConnection();
    if (!connection)
        return;
    ComPtr<IContact> contact(connection->CreateContact());
    if (!contact)
        return;
    ComPtr<IItem> item = contact.As<IItem>(IID_IItem);
    if (!item)
        return;
    CEOID oid = 0;
    // S_FALSE passes the SUCCEEDED test, so it needs its own comparison or a cancelled contact
    // would be saved. The oid stays zero when editing, saving or reading it fails, and the view is
    // then left as it was.
    const HRESULT edited = EditNewContact(item.Get());
    // S_FALSE: the user cancelled the editor.
    if (SUCCEEDED(edited) && edited != S_FALSE && SUCCEEDED(item->Save()))
        item->get_Oid(&oid);
    if (oid) {
        UpdateMenuBar(false);
        m_newContactOid = oid;
    }
}

// Hands back the editor's result unchanged, since NewContact has to tell S_FALSE from S_OK.
HRESULT CView_Contacts::EditNewContact(IItem* item)
{
    return item->Edit(m_hwnd);
}

void CView_Contacts::NewItemForContact(UINT id, CEOID oid)
{
    std::wstring name;
    {
        ViewLock::Ui lock(GetViewLock());
        ContactCache* cache = GetCache();
        auto* contact = cache ? static_cast<ContactItem*>(cache->FindByOid(oid)) : nullptr;
        if (!contact)
            return;
        // The name goes into a string of its own, because the cached contact must not be used once
        // the lock is gone and the editor may stay open for long.
        name = contact->GetPropText(kContactFileAsTag, true);
    }
    const COptions& options = *GetOptions();
    const double start = HourAfterNext();
    // Times are counted in days, so 60 minutes is 60 / 1440, about 0.0417. A start of 45000.5,
    // which is noon, gives an end at 13:00.
    const double end = start + 60.0 / (24.0 * 60.0);
    if (id == kCmdNewTaskFor) {
        // A task for a contact without a name gets an empty subject. The appointment subject below
        // is put through its template even then.
        std::wstring subject =
            name.empty() ? std::wstring()
                         : ContactItemSubject(options.App.TaskSubj.GetText(), 1, name.c_str());
        TaskEditor editor;
        editor.NewItem(m_hwnd, subject.c_str(), start, end, nullptr);
        return;
    }
    std::wstring subject = ContactItemSubject(options.App.ApptSubj.GetText(), 0, name.c_str());
    AppointmentEditor editor;
    // The contact's oid is passed only for a meeting. A plain appointment names the contact in its
    // subject and passes zero.
    editor.NewItem(m_hwnd, subject.c_str(), start, end, nullptr,
                   id == kCmdNewMeetingWith ? oid : 0);
}

// Works in three steps: read the categories under the lock, let the user choose without it, then
// write the result to the cache and to the stored item. A dialog result other than 1 changes
// nothing.
void CView_Contacts::EditContactCategories(CEOID oid)
{
    CommaList512 names;
    {
        ViewLock::Ui lock(GetViewLock());
        ContactCache* cache = GetCache();
        auto* contact = cache ? static_cast<ContactItem*>(cache->FindByOid(oid)) : nullptr;
        if (!contact)
            return;
        names.Assign(&contact->Categories());
    }
    if (CCategoriesDialog::Show(m_hwnd, CCategoriesDialog::kChooseItem, GetPimCategories(), &names,
                                nullptr) != 1)
        return;
    std::wstring joined = JoinFilterList(names);
    {
        ViewLock::Ui lock(GetViewLock());
        ContactCache* cache = GetCache();
        // The contact is looked up again, as the earlier pointer may have gone stale while the
        // dialog was open. If it has left the cache, only this step is skipped and the stored item
        // is still updated.
        if (auto* contact = cache ? static_cast<ContactItem*>(cache->FindByOid(oid)) : nullptr)
            contact->Categories().Parse(joined.c_str());
    }
    SetItemCategories(oid, joined.c_str());
}

// False for a zero oid, a missing cache or a contact that is not found, so callers treat an
// unknown contact as an ordinary one.
bool CView_Contacts::IsSimContact(CEOID oid)
{
    ViewLock::Ui lock(GetViewLock());
    ContactCache* cache = GetCache();
    auto* contact = cache && oid ? static_cast<ContactItem*>(cache->FindByOid(oid)) : nullptr;
    return contact && (contact->GetFlags() & kItemSimContact);
}

// The caller owns the returned menu until it is attached to a parent with MF_POPUP; from then on
// it is destroyed along with the parent. The second argument has no effect.
HMENU CView_Contacts::BuildContactSubMenu(CEOID contact, bool)
{
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return nullptr;
    if (!contact) {
        AppendMenuW(menu, MF_STRING, kCmdNoContact, L"<>");
        return menu;
    }
    Append(menu, kCmdNewMeetingWith, IDS_CONTACTS_NEW_MEETING);
    Append(menu, kCmdNewAppointmentFor, IDS_CONTACTS_NEW_APPOINTMENT);
    Append(menu, kCmdNewTaskFor, IDS_CONTACTS_NEW_TASK);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    Append(menu, kViewCmdBeamItem, IDS_CONTACTS_BEAM_CONTACT);
    Append(menu, kViewCmdDeleteItem, IDS_CONTACTS_DELETE_CONTACT);
    Append(menu, kViewCmdItemCategories, IDS_LIST_CATEGORIES);
    if (DeviceHasPhone())
        Append(menu, kCmdCallLog, IDS_CONTACTS_CALL_LOG);
    AppendContactMenu(menu, contact);
    return menu;
}

void CView_Contacts::BuildFullMenu()
{
    m_menuBarStale = 1;
    if (!BuildFilteredMenuBar(FilterOptions()))
        return;
    HMENU popup = m_menuBarRecord.rightPopup;
    const CEOID contact = GetCurrentContact();
    UINT position = 0;
    // Each call puts its entry right after the previous one, ahead of what the popup already held.
    // With a search typed and a SIM contact, clear search lands at 0, new contact at 1, copy at 2
    // and the submenu at 3.
    auto insert = [&](UINT flags, UINT_PTR id, const wchar_t* text) {
        InsertMenuW(popup, position++, MF_BYPOSITION | flags, id, text);
    };
    if (m_search.Count() > 0)
        insert(MF_STRING, kCmdClearSearch, GetResString(IDS_VIEW_CLEAR_SEARCH));
    if (!IsSimContact(contact))
        insert(MF_STRING, kCmdContactNote, GetResString(IDS_CONTACTS_NOTE));
    insert(MF_STRING, kCmdNewContact, GetResString(IDS_CONTACTS_NEW_CONTACT));
    insert(MF_STRING, kViewCmdEditCopy, GetResString(IDS_CONTACTS_COPY_CONTACT));
    // Without a contact the submenu holds just the placeholder, and its parent entry is greyed so
    // it cannot be opened.
    if (HMENU items = BuildContactSubMenu(contact, false))
        insert(MF_POPUP | (contact ? 0u : MF_GRAYED), reinterpret_cast<UINT_PTR>(items),
               GetResString(ItemSubMenuStringId(kEntryContact)));

    HMENU view = m_menuBarRecord.subMenu;
    {
        ViewLock::Ui lock(GetViewLock());
        AppendCalendarFilterItems(view, kFilterFolderContacts, &m_recentFilters,
                                  kMaxViewQuickFilters);
    }
    // Only the text changes: the same id is given as the new id, so the entry still sends the same
    // command.
    ModifyMenuW(view, kViewCmdShowAllCategories, MF_BYCOMMAND | MF_STRING,
                kViewCmdShowAllCategories, GetResString(IDS_CONTACTS_ALL_CONTACTS));
    // Check marks go on last, because ModifyMenuW with the flags above leaves the changed entry
    // unchecked.
    CheckCalendarViewItems(view, FilterOptions());
}

void CView_Contacts::OpenFullMenu()
{
    // The bar is created from the record that BuildFullMenu filled, so that call has to come
    // first. The key override and the opening then apply to the new bar.
    CreateMenuBarFromRecord();
    OverrideSoftKeys(VK_F3, 0, 0, 0, 0, SHMBOF_NODEFAULT | SHMBOF_NOTIFY,
                     SHMBOF_NODEFAULT | SHMBOF_NOTIFY);
    OpenRightSoftKeyMenu();
}

void CView_Contacts::OnContextMenu(HWND, int screenX, int screenY, int, int, BOOL keyboard)
{
    // Set before the early returns, so every path through this method reports the same value.
    SetHandled(0);
    CDeviceInfo* device = GetDeviceInfo();
    if (!device || !device->IsPocketPC())
        return;
    const CEOID contact = GetCurrentContact();
    if (!contact)
        return;
    // A menu asked for by key has no pointer position, so it opens at the centre of the selected
    // row. LVM_GETITEMRECT reads the wanted part from rect.left, and without a selection row 0 is
    // used. A row from (0, 40) to (240, 80) gives (120, 60), which is then turned into screen
    // coordinates.
    if (keyboard && m_listWnd) {
        RECT row{};
        row.left = LVIR_BOUNDS;
        const int selected = GetSelectedRow();
        SendMessageW(m_listWnd, LVM_GETITEMRECT, static_cast<WPARAM>(std::max(0, selected)),
                     reinterpret_cast<LPARAM>(&row));
        POINT centre{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
        ClientToScreen(m_listWnd, &centre);
        screenX = centre.x;
        screenY = centre.y;
    }
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    if (!IsSimContact(contact))
        Append(menu, kCmdContactNote, IDS_CONTACTS_NOTE);
    Append(menu, kViewCmdEditCopy, IDS_CONTACTS_COPY_CONTACT);
    Append(menu, kViewCmdBeamItem, IDS_CONTACTS_BEAM_CONTACT);
    Append(menu, kViewCmdDeleteItem, IDS_CONTACTS_DELETE_CONTACT);
    Append(menu, kViewCmdItemCategories, IDS_LIST_CATEGORIES);
    if (DeviceHasPhone())
        Append(menu, kCmdCallLog, IDS_CONTACTS_CALL_LOG);
    // Landscape folds the three commands into one submenu entry. Portrait lists them after a
    // separator, which takes four rows instead of one.
    if (IsLandscapeScreen()) {
        HMENU sub = CreatePopupMenu();
        Append(sub, kCmdNewMeetingWith, IDS_CONTACTS_NEW_MEETING);
        Append(sub, kCmdNewAppointmentFor, IDS_CONTACTS_NEW_APPOINTMENT);
        Append(sub, kCmdNewTaskFor, IDS_CONTACTS_NEW_TASK);
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub),
                    GetResString(ItemSubMenuStringId(kEntryContact)));
    } else {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        Append(menu, kCmdNewMeetingWith, IDS_CONTACTS_NEW_MEETING);
        Append(menu, kCmdNewAppointmentFor, IDS_CONTACTS_NEW_APPOINTMENT);
        Append(menu, kCmdNewTaskFor, IDS_CONTACTS_NEW_TASK);
    }
    AppendContactMenu(menu, contact);
    TrackMenu(menu, screenX, screenY);
    // Also destroys the submenu made for landscape, as it is attached to this menu.
    DestroyMenu(menu);
}

void CView_Contacts::TrackMenu(HMENU menu, int screenX, int screenY)
{
    // Without TPM_RETURNCMD the choice is sent to m_hwnd as WM_COMMAND and not returned, so it
    // ends up in OnCommand. The call comes back only when the menu has closed.
    TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN, screenX, screenY, m_hwnd, nullptr);
}
