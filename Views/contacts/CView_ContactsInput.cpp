/*
 * Turns key, character, pen and hotkey input into keypad searching, letter jumps and one-key
 * actions on a contact. ListProc sees the list's messages first and passes on to the list whatever
 * OnListMessage does not mark consumed. Typed characters end up in m_search, which is matched
 * against the contact cache under the view lock, and the resulting row count goes to RefreshList
 * once the lock is released. Actions follow the same order: the contact's value is copied under
 * the lock, and the dialog, call or browser starts after it.
 */
#include <devicecompat.h>

#include "Views/contacts/CView_Contacts.h"

#include <cemapi.h>
#include <phone.h>

#include <algorithm>
#include <cwctype>

#include "Dialogs/optbase/CLetterIndexDialog.h"
#include "Dialogs/previews/ContactCard.h"
#include "Views/base/ViewLock.h"
#include "core/AppMessages.h"
#include "core/BaseServices.h"
#include "core/CDeviceInfo.h"
#include "core/GuardedCall.h"
#include "core/CKeypadMap.h"
#include "integration/Launchers.h"
#include "integration/WebAccess.h"
#include "pim/ContactCache.h"
#include "pim/ContactItem.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

namespace {

constexpr DWORD kTipListKeys = 0x02;
constexpr UINT kHeldModifier = 0x8000;
constexpr UINT kStarKey = 0x77;
constexpr UINT kPoundKey = 0x78;
constexpr UINT kSlashKey = 0xBF;
constexpr int kSwipeSteps = 20;

// The key last pressed in the contact list: its release acts only when it
// is the same key.
UINT g_lastListKey = 0;

bool IsPhoneEdition()
{
    // Without device information both edition checks answer false, so input special to one kind of
    // device stays off.
    CDeviceInfo* device = GetDeviceInfo();
    return device && device->IsSmartphone();
}

bool IsPocketPCDevice()
{
    CDeviceInfo* device = GetDeviceInfo();
    return device && device->IsPocketPC();
}

bool IsStarOrPound(wchar_t ch)
{
    // 0xBF counts as a character here because LandscapeKeyCharacter asks the keypad map for the
    // slash key with that same value.
    return ch == L'#' || ch == L'*' || ch == 0xBF;
}

// The character the star, pound or slash key types on a landscape phone
// keyboard; 0 when the keypad map has none to offer.
wchar_t LandscapeKeyCharacter(UINT key)
{
    CKeypadMap* map = GetKeypadMap();
    if (!map)
        return 0;
    const wchar_t asked = key == kStarKey    ? L'*'
                          : key == kPoundKey ? L'#'
                                             : static_cast<wchar_t>(0xBF);
    wchar_t letters[16] = {};
    int digit = -1;
    int code = 0;
    // An answer of fewer than two letters is no use, since one of the two may be the symbol
    // itself. The map is then asked again without the digit and code outputs before giving up.
    int length = map->KeyToDigit(asked, letters, 16, &digit, &code);
    if (length < 2)
        length = map->KeyToDigit(asked, letters, 16, nullptr, nullptr);
    if (length < 2)
        return 0;
    // Takes the letter that shares the key with the symbol: "#B" and "B#" both give B.
    wchar_t taken = IsStarOrPound(letters[0]) ? letters[1] : letters[0];
    // With two symbols, as in "*#", the second one is taken and rejected here. The range check
    // also drops an empty slot and characters beyond ASCII.
    if (IsStarOrPound(taken) || taken < 1 || taken > 127)
        return 0;
    return taken;
}

} // namespace

void CView_Contacts::ClearTypedKeys(bool resetMatches, bool resetCommTags)
{
    // Only the search state changes here. The list and the title keep showing the old result until
    // the caller refreshes them.
    ViewLock::Ui lock(GetViewLock());
    m_search.Clear(GetCache(), resetMatches, resetCommTags);
}

int CView_Contacts::CountMatches()
{
    ViewLock::Ui lock(GetViewLock());
    ContactCache* cache = GetCache();
    return cache ? m_search.CountMatches(*cache) : 0;
}

void CView_Contacts::AddTypedKey(wchar_t ch)
{
    // Before the first load nothing is marked visible: the key waits in the
    // buffer for it.
    if (m_search.AppendKey(ch) && IsDataReady()) {
        // Typing never waits for the loader or the painter: a busy lock
        // keeps the key in the buffer until a refresh counts it.
        int count = -1;
        {
            ViewLock::UiTry lock(GetViewLock());
            // When the lock is busy, count stays -1, which tells the code below that no matching
            // took place.
            if (lock.Owns()) {
                ContactCache* cache = GetCache();
                CKeypadMap* map = GetKeypadMap();
                // A missing cache or keypad map gives 0, not -1: it is treated as a real result
                // with no rows rather than as a reason to retry.
                count = cache && map ? m_search.MatchTypedKeys(*cache, *map, SearchConfig()) : 0;
            }
        }
        if (count >= 0)
            RefreshList(count, 0, false);
        else if (m_hwnd)
            // The painter may hold the view with no load to follow: the
            // refresh, which waits for the lock, counts the key then.
            PostMessageW(m_hwnd, WM_VIEW_CONTACTS_REFRESH, 0, 0);
    }
    // The title is updated even when the key still waits to be matched.
    UpdateTitle();
}

int CView_Contacts::RemoveTypedKey()
{
    int count = -1;
    {
        ViewLock::Ui lock(GetViewLock());
        ContactCache* cache = GetCache();
        // Returns -1 when there is nothing to remove, leaving list and title untouched; any other
        // result is the new row count.
        if (!cache || m_search.Count() == 0)
            return -1;
        count = m_search.RemoveKey(*cache);
    }
    // The lock's scope has ended by now, so the list is refreshed without holding it.
    RefreshList(count, 0, false);
    UpdateTitle();
    return count;
}

wchar_t CView_Contacts::PickLetter(HWND parent)
{
    wchar_t start = 0;
    {
        ViewLock::Ui lock(GetViewLock());
        ContactCache* cache = GetCache();
        const int row = GetSelectedRow();
        // The row number only has meaning within the current result, so the number of typed keys
        // goes along with it to find the same contact the list shows.
        ContactItem* contact = cache && row >= 0
                                   ? cache->GetNthContact(row, true, m_search.Count(), nullptr)
                                   : nullptr;
        if (contact) {
            // A selected contact without a usable initial starts the dialog at A. With no contact
            // at all start stays 0, and RunLetterDialog then sets no letter.
            start = ContactInitial(contact->GetPropText(kContactFileAsTag, true));
            if (!start)
                start = L'A';
        }
    }
    HWND owner = parent ? parent : m_hwnd ? m_hwnd : GetMainWindow();
    // The dialog is modal and may stay open for long, so it runs only after the lock is released.
    return RunLetterDialog(owner, start);
}

wchar_t CView_Contacts::RunLetterDialog(HWND parent, wchar_t start)
{
    CLetterIndexDialog dialog;
    if (start)
        dialog.SetLetter(start);
    return dialog.Show(parent);
}

void CView_Contacts::JumpToLetter(HWND parent)
{
    // The letter is picked before the lock is taken below, so nothing is held while the user
    // chooses.
    const wchar_t letter = PickLetter(parent);
    int row = -1;
    int count = 0;
    {
        ViewLock::Ui lock(GetViewLock());
        ContactCache* cache = GetCache();
        if (cache) {
            // The jump walks every visible contact, whatever was typed.
            m_search.Clear(cache, true, false);
            // The row must be looked up after the search is cleared: clearing brings contacts back
            // and shifts the row numbers that RefreshList will use.
            row = LetterJumpRow(*cache, letter);
            count = m_search.CountMatches(*cache);
        }
    }
    MessageBeep(MB_OK);
    if (row < 0)
        return;
    RefreshList(count, row, true);
    UpdateTitle();
}

void CView_Contacts::OnHotKey(int, UINT modifiers, UINT key)
{
    const bool release = (modifiers & MOD_KEYUP) != 0;
    // Both keys act on release only; the press is ignored.
    if (!release || (key != VK_F3 && key != VK_ESCAPE))
        return;
    const bool onList = m_listWnd && GetFocus() == m_listWnd;
    if (key == VK_F3) {
        CEOID contact = 0;
        if (onList) {
            ViewLock::Ui lock(GetViewLock());
            // With no row selected GetSelectedRow gives -1, GetRowContact turns that into 0, and
            // RunContactAction does nothing for 0.
            contact = GetRowContact(GetSelectedRow());
        } else {
            contact = m_strip.GetSelectedOid();
        }
        RunContactAction(contact);
        return;
    }
    // While keys are typed, Escape on the list edits the search instead of leaving the view.
    if (onList && m_search.Count() > 0) {
        RemoveTypedKey();
        return;
    }
    // Away from the list Escape goes back at once. On the list with nothing typed it does so only
    // when the modifiers carry kHeldModifier, so a plain release after the last typed key is gone
    // does not leave the view.
    if ((!onList || (modifiers & kHeldModifier)) && m_manager)
        m_manager->GoBack(true);
}

void CView_Contacts::RunContactAction(CEOID oid)
{
    if (!oid)
        return;
    const COptions* options = GetOptions();
    // This test comes before the kind of value is known, so without a phone mail and web values
    // lead to the card too.
    if (!options->Contacts.OneTouchDial.IsOn() || !CanDial()) {
        ShowContactCard(oid, m_hwnd);
        return;
    }
    std::wstring value;
    CEPROPID tag = 0;
    {
        ViewLock::Ui lock(GetViewLock());
        ContactCache* cache = GetCache();
        auto* contact = cache ? static_cast<ContactItem*>(cache->FindByOid(oid)) : nullptr;
        if (!contact)
            return;
        // Returns the text and reports through tag which property it came from; the tag alone
        // decides the action below.
        const wchar_t* text = ContactCommValue(*contact, &tag);
        if (!text || !text[0])
            return;
        // The text is copied because the contact is only read under the lock, while the action
        // runs after the lock is released.
        value = text;
    }
    switch (ContactActionForTag(tag)) {
    case ContactAction::Call:
        PlaceCall(value.c_str());
        break;
    case ContactAction::Mail:
        // The temporary string lives until the whole statement ends, so the pointer stays valid
        // during the call.
        OpenAddress(BuildMailtoUrl(value.c_str()).c_str(), false);
        break;
    case ContactAction::TextMessage:
        ComposeTextMessage(value.c_str());
        break;
    case ContactAction::Web:
        OpenAddress(BuildWebUrl(value.c_str()).c_str(), true);
        break;
    case ContactAction::None:
        break;
    }
}

bool CView_Contacts::CanDial()
{
    CDeviceInfo* device = GetDeviceInfo();
    return device && device->HasPhone();
}

void CView_Contacts::ShowContactCard(CEOID oid, HWND owner)
{
    DisplayContactCard(owner, oid);
}

void CView_Contacts::PlaceCall(const wchar_t* number)
{
    PHONEMAKECALLINFO call{};
    call.cbSize = sizeof call;
    // The device asks before it dials a number picked with one key.
    call.dwFlags = PMCF_PROMPTBEFORECALLING;
    call.pszDestAddress = number;
    MakePhoneCall(&call);
}

void CView_Contacts::OpenAddress(const wchar_t* url, bool web)
{
    if (web)
        StartBrowser(url);
    else
        ShellOpen(url);
}

void CView_Contacts::ComposeTextMessage(const wchar_t* recipient)
{
    MAILCOMPOSEFIELDS fields{};
    fields.cbSize = sizeof fields;
    fields.dwFlags = 2;
    fields.pszTo = recipient;
    fields.pszAccount = L"SMS";
    MailComposeMessage(&fields);
}

SUBCLASSPROC CView_Contacts::ListHook()
{
    // Subclasses are identified by procedure and id together, so installing and removing must both
    // use this wrapper. Passing the bare ListProc to RemoveWindowSubclass would find no match.
    return GuardedSubclassProc<ListProc, L"CView_Contacts::ListProc">;
}

// A failed key or pen step is logged by the guard and leaves the message to
// the list's own handling.
LRESULT CALLBACK CView_Contacts::ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR id, DWORD_PTR data)
{
    if (message == WM_NCDESTROY) {
        // The hook is removed at the window's last message, which still goes on to the default
        // handling below.
        RemoveWindowSubclass(window, ListHook(), id);
    } else if (auto* view = reinterpret_cast<CView_Contacts*>(data)) {
        bool consumed = false;
        LRESULT result = view->OnListMessage(window, message, wParam, lParam, &consumed);
        if (consumed)
            return result;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// The return value counts only when consumed is set; otherwise ListProc drops it and the list
// handles the message itself.
LRESULT CView_Contacts::OnListMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      bool* consumed)
{
    static POINT penDown{};
    switch (message) {
    case WM_GETDLGCODE:
        *consumed = true;
        // The list's own answer is kept and flags are added to it, so the control loses none of
        // the keys it asks for.
        return DefSubclassProc(window, message, wParam, lParam) | 0x85;
    case WM_KEYDOWN:
        *consumed = OnListKeyDown(static_cast<UINT>(wParam), lParam);
        return 0;
    case WM_KEYUP:
        *consumed = OnListKeyUp(static_cast<UINT>(wParam));
        return 0;
    case WM_ERASEBKGND:
        // Every pixel is the painter's: an erase first would only flicker.
        *consumed = true;
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        *consumed = true;
        // WM_PRINTCLIENT carries the target context in wParam.
        PaintListWindow(window, reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_CHAR:
        // With no rows in the list, characters are not added to the search and go to the list's
        // own handling.
        if (SendMessageW(window, LVM_GETITEMCOUNT, 0, 0) > 0)
            *consumed = OnListChar(static_cast<wchar_t>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        if (IsPocketPCDevice()) {
            SetCapture(window);
            // The casts to short keep coordinates signed, as they can turn negative once the mouse
            // is captured and the pen leaves the window.
            penDown = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        }
        return 0;
    case WM_LBUTTONUP:
        if (IsPocketPCDevice() && GetCapture() == window) {
            ReleaseCapture();
            RECT client{};
            GetClientRect(window, &client);
            const int distance = static_cast<short>(HIWORD(lParam)) - penDown.y;
            // A long stroke scrolls the content along with the pen.
            if (std::abs(distance) > (client.bottom + 1) / 2) {
                // Each step is a fifth of the stroke, so twenty steps ask for about four times its
                // length. In a client area 268 high, a stroke must exceed 134: moving up by 150
                // gives a step of 30 and 600 in all, towards later rows.
                const int step = distance > 0 ? -(std::abs(distance) / 5) : std::abs(distance) / 5;
                for (int i = 0; i < kSwipeSteps; ++i)
                    SendMessageW(window, LVM_SCROLL, 0, step);
            }
        }
        return 0;
    default:
        return 0;
    }
}

bool CView_Contacts::OnListKeyDown(UINT key, LPARAM keyData)
{
    // Recorded ahead of every return, so that OnListKeyUp recognises the release even of a press
    // that is swallowed here.
    g_lastListKey = key;
    COptions* options = GetOptions();
    if (!options->IsUserTipShown(kTipListKeys)) {
        options->MarkUserTipShown(kTipListKeys);
        return true;
    }
    // Control keys stop here, apart from Enter. Backspace is one of them: its press does nothing
    // and its release removes a typed key in OnListKeyUp.
    if ((key < 32 && key != VK_RETURN) || key == 202)
        return true;
    if (IsPhoneEdition() && IsLandscapeScreen() &&
        (key == kStarKey || key == kPoundKey || key == kSlashKey)) {
        if (wchar_t ch = LandscapeKeyCharacter(key)) {
            // Posting the character sends it through OnListChar like any typed one. If the map
            // offers none, the key falls through to the switch below.
            PostMessageW(m_listWnd, WM_CHAR, ch, keyData);
            return true;
        }
    }
    switch (key) {
    case VK_LEFT:
        PostMessageW(m_hwnd, WM_COMMAND, MAKEWPARAM(kListId, kCodeFocusStrip), 0);
        return false;
    case VK_UP:
        // Up leaves the list only from the first row, and only when the strip is not vertical; in
        // other cases it moves the selection as usual.
        if (!m_strip.IsVertical() && GetSelectedRow() == 0) {
            PostMessageW(m_hwnd, WM_COMMAND, MAKEWPARAM(kListId, kCodeFocusStrip), 0);
            return true;
        }
        [[fallthrough]];
    case VK_DOWN:
        // Key repeat sends many presses for one hold, and the flag keeps them from restarting the
        // timer. Releasing the key stops it in OnListKeyUp, so it fires only when the key is held
        // for 1550 milliseconds.
        if (!m_letterTimerOn) {
            ::SetTimer(m_hwnd, kLetterTimer, 1550, nullptr);
            m_letterTimerOn = true;
        }
        return false;
    case VK_RIGHT:
        StepDefaultField();
        return false;
    default:
        return false;
    }
}

void CView_Contacts::StepDefaultField()
{
    const int row = GetSelectedRow();
    ViewLock::Ui lock(GetViewLock());
    ContactCache* cache = GetCache();
    ContactItem* contact =
        cache && row >= 0 ? cache->GetNthContact(row, true, m_search.Count(), nullptr) : nullptr;
    PimConnection* connection = GetPimConnection();
    if (!contact || !connection)
        return;
    // The field changes in place: the list is not rebuilt for it.
    const DWORD match = contact->State().match;
    // Must come before the step, so that the notification caused by the change is the one ignored.
    // The match state is saved before and put back after, which keeps the contact in the current
    // search result.
    connection->IgnoreNextNotification();
    contact->StepDefaultCommTag(true, connection);
    contact->State().match = match;
    SendMessageW(m_listWnd, LVM_REDRAWITEMS, static_cast<WPARAM>(row), static_cast<LPARAM>(row));
}

bool CView_Contacts::OnListKeyUp(UINT key)
{
    if (key != g_lastListKey)
        return false;
    COptions* options = GetOptions();
    switch (key) {
    case VK_BACK:
    case VK_DELETE:
        RemoveTypedKey();
        return false;
    case VK_RETURN:
        if (!options->IsUserTipShown(kTipListKeys)) {
            options->MarkUserTipShown(kTipListKeys);
            return true;
        }
        return false;
    case VK_UP:
    case VK_DOWN:
        // Clearing the flag lets the next press of Up or Down start a new timer.
        if (m_letterTimerOn) {
            m_letterTimerOn = false;
            KillTimer(m_hwnd, kLetterTimer);
        }
        return false;
    case kStarKey:
        // On a Pocket PC with this key map on, star serves as a backspace for the search.
        if (IsPocketPCDevice() && options->App.PPCKeyMap.IsOn() && m_search.Count() > 0)
            RemoveTypedKey();
        return false;
    // Virtual key codes for digits and letters equal their character values, so the key can be
    // added as it is. Other keys only refresh the menu bar.
    default:
        // Keys that type no character are not searched for.
        if (options->App.RevKey.IsOn() &&
            ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')))
            AddTypedKey(static_cast<wchar_t>(key));
        else
            UpdateMenuBar(false);
        return false;
    }
}

bool CView_Contacts::OnListChar(wchar_t ch)
{
    if (ch >= L'0' && ch <= L'9') {
        AddTypedKey(ch);
        return true;
    }
    if (ch == L'?')
        return true;
    // These two letters are looked up in the keypad map in upper case. A single character is taken
    // as it is; from a longer answer the first letter among the first two is used, so "1W" adds W.
    // Without a match the character is dropped but still consumed.
    if (IsPhoneEdition() && (ch == L'w' || ch == L'x')) {
        CKeypadMap* map = GetKeypadMap();
        wchar_t letters[6] = {};
        const int length = map ? map->KeyToDigit(static_cast<wchar_t>(std::towupper(ch)), letters,
                                                 6, nullptr, nullptr)
                               : 0;
        if (length == 1 && letters[0])
            AddTypedKey(letters[0]);
        else if (length >= 2 && std::iswalpha(letters[0]))
            AddTypedKey(letters[0]);
        else if (length >= 2 && std::iswalpha(letters[1]))
            AddTypedKey(letters[1]);
        return true;
    }
    // Other characters are searched in upper case, so a and A add the same key.
    AddTypedKey(static_cast<wchar_t>(std::towupper(ch)));
    return true;
}
