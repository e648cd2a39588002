/*
 * Runs the editor, the card and the contact chooser, each of which first asks NextScriptedAnswer
 * whether a script replaces its window. The script position is shared by all three, so answers are
 * used up in the order the dialogs are called. The chooser builds its rows before it asks, and a
 * scripted choice is looked up among the same rows the window would list. A cancelled editor or
 * chooser gives S_FALSE. The editor changes the item without calling Save, which is left to the
 * caller.
 */
#include "platform/pimstore/poom/ItemDialogs.h"

#include "platform/pimstore/poom/DeviceForm.h"
#include "platform/pimstore/poom/ItemCardForm.h"
#include "platform/pimstore/poom/ItemEditForm.h"
#include "platform/pimstore/poom/PoomItem.h"
#include "platform/pimstore/store/OleDate.h"
#include "platform/pimstore/store/Props.h"
#include "platform/pimstore/store/SortOrder.h"

#include "platform/device/DialogTemplate.h"
#include "platform/devicefiles/DeviceGuard.h"
#include <deviceapi.h>

#include <cwchar>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tarvel::pimstore {

namespace {

// Scripted answers

std::mutex g_scriptLock;
// The script last seen and the offset of its next answer, both guarded by g_scriptLock.
std::wstring g_script;
size_t g_scriptNext = 0;

// Takes the next answer, or gives nullopt when the real dialog should be shown. With "ok;cancel"
// the first call returns "ok" and moves the offset to 3, the second returns "cancel" and moves it
// to 10, and later calls find 10 past the size of 9.
std::optional<std::wstring> NextScriptedAnswer()
{
    DWORD n = GetEnvironmentVariableW(L"TARVEL_PIM_DIALOGS", nullptr, 0);
    // The size counts the terminator, so 0 means an unset variable and 1 an empty one.
    if (n <= 1)
        return std::nullopt;
    std::wstring script(n, L'\0');
    script.resize(GetEnvironmentVariableW(L"TARVEL_PIM_DIALOGS", script.data(), n));
    std::lock_guard<std::mutex> lock(g_scriptLock);
    // A changed script starts from its first answer; setting the same text again carries on where
    // it was.
    if (script != g_script) {
        g_script = script;
        g_scriptNext = 0;
    }
    // Past the last answer every dialog is cancelled, never shown.
    if (g_scriptNext >= script.size())
        return std::wstring(L"cancel");
    size_t end = script.find(L';', g_scriptNext);
    if (end == std::wstring::npos)
        end = script.size();
    std::wstring answer = script.substr(g_scriptNext, end - g_scriptNext);
    g_scriptNext = end + 1;
    return answer;
}

constexpr WORD kList = 200;

// Contact chooser

struct Candidate {
    CEOID oid;
    std::wstring name;
    CEPROPID prop;
    std::wstring value;
};

// Turns the two "all" choices into the single properties they cover. The order here is the order
// of a contact's rows in the chooser.
std::vector<CEPROPID> ExpandChoice(CEPROPID prop)
{
    if (prop == PIMPR_ALL_EMAIL)
        return {PIMPR_EMAIL1_ADDRESS, PIMPR_EMAIL2_ADDRESS, PIMPR_EMAIL3_ADDRESS};
    if (prop == PIMPR_ALL_PHONE)
        return {PIMPR_MOBILE_TELEPHONE_NUMBER,
                PIMPR_BUSINESS_TELEPHONE_NUMBER,
                PIMPR_BUSINESS2_TELEPHONE_NUMBER,
                PIMPR_HOME_TELEPHONE_NUMBER,
                PIMPR_HOME2_TELEPHONE_NUMBER,
                PIMPR_COMPANY_TELEPHONE_NUMBER,
                PIMPR_PAGER_NUMBER,
                PIMPR_CAR_TELEPHONE_NUMBER,
                PIMPR_RADIO_TELEPHONE_NUMBER,
                PIMPR_ASSISTANT_TELEPHONE_NUMBER,
                PIMPR_BUSINESS_FAX_NUMBER,
                PIMPR_HOME_FAX_NUMBER};
    return {prop};
}

// Makes the chooser's rows, sorted by PIMPR_FILEAS without regard to case. With no properties
// asked for, each contact gives one row with property 0. Otherwise it gives a row per property
// that has text, so a contact with none of them is left out. The strings are copied, so the rows
// stay usable after the volume has been read.
std::vector<Candidate> Candidates(const std::shared_ptr<Volume>& volume, const CHOOSECONTACT& c)
{
    std::vector<CEPROPID> props;
    if (!(c.dwFlags & CCF_CHOOSECONTACTONLY) && c.rgpropidRequiredProperties)
        for (UINT i = 0; i < c.cRequiredProperties; ++i)
            for (CEPROPID p : ExpandChoice(c.rgpropidRequiredProperties[i]))
                props.push_back(p);
    std::vector<Candidate> out;
    volume->Read([&](const VolumeData& data) {
        const Database& db = data.dbs[kContactsDb];
        SortSpec byName{0, {SortKey{PIMPR_FILEAS, CEDB_SORT_CASEINSENSITIVE}}};
        for (CEOID recid : *OrderedOids(db, &byName)) {
            CEOID oid = recid | PIM_OID_CONTACT;
            // A contact given by the caller limits the rows to that contact.
            if (c.oidContactID && c.oidContactID != oid)
                continue;
            RecordRef r = db.Find(recid);
            std::wstring name = GetText(r.Props(), PIMPR_FILEAS);
            if (props.empty()) {
                out.push_back({oid, name, 0, {}});
                continue;
            }
            for (CEPROPID p : props) {
                std::wstring value = GetText(r.Props(), p);
                if (!value.empty())
                    out.push_back({oid, name, p, value});
            }
        }
    });
    return out;
}

// Ends with the index of the chosen row, or -1 for none. IDCANCEL could not serve as the cancel
// result, because its value, 2, is also the index of the third row.
INT_PTR CALLBACK ChooserProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* list = reinterpret_cast<std::vector<Candidate>*>(GetWindowLongPtrW(dlg, DWLP_USER));
    if (HandleFormFrame(dlg, msg, wp, lp, kList, -1))
        return TRUE;
    switch (msg) {
    case WM_INITDIALOG:
        list = reinterpret_cast<std::vector<Candidate>*>(lp);
        SetWindowLongPtrW(dlg, DWLP_USER, lp);
        for (const Candidate& c : *list) {
            std::wstring line = c.value.empty() ? c.name : c.name + L"  " + c.value;
            SendDlgItemMessageW(dlg, kList, LB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(line.c_str()));
        }
        SendDlgItemMessageW(dlg, kList, LB_SETCURSEL, 0, 0);
        ShowDeviceForm(dlg, {L"Select", IDOK}, {L"Cancel", IDCANCEL});
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || (LOWORD(wp) == kList && HIWORD(wp) == LBN_DBLCLK)) {
            LRESULT sel = SendDlgItemMessageW(dlg, kList, LB_GETCURSEL, 0, 0);
            EndDialog(dlg, sel == LB_ERR ? -1 : sel);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dlg, -1);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

} // namespace

HRESULT EditItemDialog(PoomItemBase& item, HWND owner)
{
    if (auto answer = NextScriptedAnswer()) {
        // Tests the start only: an answer that does not begin with "ok", an empty one included,
        // counts as cancel.
        if (answer->rfind(L"ok", 0) != 0)
            return S_FALSE;
        if (answer->size() > 3 && (*answer)[2] == L':') {
            std::wstring sets = answer->substr(3);
            // Each part is a tag in hex, "=", and the text. "0080001F=Text" splits at index 8 into
            // tag 0x0080001F and "Text". The first "=" splits, so the text may hold more of them,
            // but not "|" or ";", which end it earlier. Parts without "=" or with a tag that is
            // not of text type are skipped. Empty text goes to SetItemField as an emptied field.
            // Unlike the form, this does not refile a renamed contact.
            for (size_t at = 0; at <= sets.size();) {
                size_t end = sets.find(L'|', at);
                if (end == std::wstring::npos)
                    end = sets.size();
                std::wstring one = sets.substr(at, end - at);
                size_t eq = one.find(L'=');
                if (eq != std::wstring::npos) {
                    CEPROPID tag = wcstoul(one.substr(0, eq).c_str(), nullptr, 16);
                    if (TypeFromPropID(tag) == CEVT_LPWSTR)
                        SetItemField(item, tag, one.substr(eq + 1));
                }
                at = end + 1;
            }
        }
        return S_OK;
    }
    INT_PTR result = RunItemEditForm(item, owner);
    if (result == -1)
        return HRESULT_FROM_WIN32(GetLastError());
    return result == IDOK ? S_OK : S_FALSE;
}

// Any scripted answer, "cancel" included, is used up and counts as a card shown and closed.
HRESULT DisplayItemDialog(PoomItemBase& item, HWND owner)
{
    if (NextScriptedAnswer())
        return S_OK;
    INT_PTR result = RunItemCard(item, owner);
    return result == -1 ? HRESULT_FROM_WIN32(GetLastError()) : S_OK;
}

// Fills in the chooser only when a row was chosen; otherwise it stays as it was and the result is
// S_FALSE.
HRESULT ChooseContactDialog(const std::shared_ptr<Volume>& volume, CHOOSECONTACT& chooser)
{
    std::vector<Candidate> list = Candidates(volume, chooser);
    INT_PTR chosen = -1;
    if (auto answer = NextScriptedAnswer()) {
        if (answer->rfind(L"contact:", 0) == 0) {
            wchar_t* end = nullptr;
            // The id follows the 8 characters of "contact:" and is read in base 0, so both decimal
            // and 0x forms work; the property tag after the next colon is always hex. Without a
            // tag the contact's first row is taken.
            CEOID oid = wcstoul(answer->c_str() + 8, &end, 0);
            CEPROPID prop = end && *end == L':' ? wcstoul(end + 1, nullptr, 16) : 0;
            for (size_t i = 0; i < list.size() && chosen < 0; ++i)
                if (list[i].oid == oid && (prop == 0 || list[i].prop == prop))
                    chosen = static_cast<INT_PTR>(i);
        }
    } else {
        DialogTemplate t(WS_POPUP, chooser.lpstrTitle ? chooser.lpstrTitle : L"Choose a contact",
                         100, 100, L"Tahoma");
        // The list box has no LBS_SORT, so its row numbers match the indexes in the vector.
        // LBS_NOTIFY is what makes it report double clicks.
        t.Add(DialogTemplate::kListBox, L"", kList, 0, 0, 100, 100,
              WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT);
        chosen = DialogBoxIndirectParamW(
            GetModuleHandleW(nullptr), t.Get(), chooser.hwndOwner,
            GuardedDialogProcBy<ReportDeviceFault, ChooserProc, L"ContactChooser">,
            reinterpret_cast<LPARAM>(&list));
    }
    if (chosen < 0 || static_cast<size_t>(chosen) >= list.size())
        return S_FALSE;
    const Candidate& c = list[chosen];
    chooser.oidContactID = c.oid;
    chooser.propidSelected = c.prop;
    // The strings are newly allocated BSTRs that pass to the caller with the structure. A row
    // without a property returns no value.
    if (chooser.dwFlags & CCF_RETURNCONTACTNAME)
        chooser.bstrContactName = SysAllocString(c.name.c_str());
    if ((chooser.dwFlags & (CCF_RETURNPROPERTYVALUE | CCF_CHOOSEPROPERTYONLY)) && c.prop)
        chooser.bstrPropertyValueSelected = SysAllocString(c.value.c_str());
    return S_OK;
}

} // namespace tarvel::pimstore
