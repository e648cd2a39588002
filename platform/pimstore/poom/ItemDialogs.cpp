#include "platform/pimstore/poom/ItemDialogs.h"

#include "platform/pimstore/poom/PoomItem.h"
#include "platform/pimstore/store/OleDate.h"
#include "platform/pimstore/store/Props.h"
#include "platform/pimstore/store/SortOrder.h"

#include "platform/device/DialogTemplate.h"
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
std::wstring g_script;
size_t g_scriptNext = 0;

std::optional<std::wstring> NextScriptedAnswer()
{
    DWORD n = GetEnvironmentVariableW(L"TARVEL_PIM_DIALOGS", nullptr, 0);
    if (n <= 1)
        return std::nullopt;
    std::wstring script(n, L'\0');
    script.resize(GetEnvironmentVariableW(L"TARVEL_PIM_DIALOGS", script.data(), n));
    std::lock_guard<std::mutex> lock(g_scriptLock);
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

// The fields the dialogs show, by kind.
struct Field {
    const wchar_t* label;
    CEPROPID tag;
};

const Field kContactFields[] = {
    {L"File as", PIMPR_FILEAS},
    {L"First name", PIMPR_FIRST_NAME},
    {L"Last name", PIMPR_LAST_NAME},
    {L"Company", PIMPR_COMPANY_NAME},
    {L"Mobile", PIMPR_MOBILE_TELEPHONE_NUMBER},
    {L"Work phone", PIMPR_BUSINESS_TELEPHONE_NUMBER},
    {L"Home phone", PIMPR_HOME_TELEPHONE_NUMBER},
    {L"E-mail", PIMPR_EMAIL1_ADDRESS},
    {L"Web page", PIMPR_WEB_PAGE},
    {L"Notes", PIMPR_BODY_TEXT},
};
const Field kAppointmentFields[] = {
    {L"Subject", PIMPR_SUBJECT},
    {L"Location", PIMPR_LOCATION},
    {L"Categories", PIMPR_CATEGORIES},
    {L"Notes", PIMPR_BODY_TEXT},
};
const Field kTaskFields[] = {
    {L"Subject", PIMPR_SUBJECT},
    {L"Categories", PIMPR_CATEGORIES},
    {L"Notes", PIMPR_BODY_TEXT},
};

std::vector<Field> FieldsOf(int kind)
{
    switch (kind) {
    case olContactItem:
        return {std::begin(kContactFields), std::end(kContactFields)};
    case olAppointmentItem:
        return {std::begin(kAppointmentFields), std::end(kAppointmentFields)};
    default:
        return {std::begin(kTaskFields), std::end(kTaskFields)};
    }
}

void SetField(PoomItemBase& item, CEPROPID tag, const std::wstring& text)
{
    if (tag == PIMPR_BODY_TEXT)
        item.SetNotesText(text);
    else if (text.empty())
        item.RemoveProp(tag);
    else
        item.SetTextProp(tag, text);
}

// The forms are full-screen on the device; their caption carries the title.
constexpr DWORD kFormStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr WORD kButton = DialogTemplate::kButton, kEdit = DialogTemplate::kEdit,
               kStatic = DialogTemplate::kStatic, kListBox = DialogTemplate::kListBox;
constexpr WORD kFirstEdit = 100;
constexpr WORD kList = 200;

std::wstring WindowText(HWND hwnd)
{
    int n = GetWindowTextLengthW(hwnd);
    std::wstring text(n + 1, L'\0');
    text.resize(GetWindowTextW(hwnd, text.data(), n + 1));
    return text;
}

struct EditState {
    PoomItemBase* item;
    std::vector<Field> fields;
    bool readOnly;
};

INT_PTR CALLBACK EditProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* state = reinterpret_cast<EditState*>(GetWindowLongPtrW(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        state = reinterpret_cast<EditState*>(lp);
        SetWindowLongPtrW(dlg, DWLP_USER, lp);
        for (size_t i = 0; i < state->fields.size(); ++i)
            SetDlgItemTextW(dlg, kFirstEdit + static_cast<int>(i),
                            state->item->Text(state->fields[i].tag).c_str());
        FitFormToDeviceScreen(dlg);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            if (!state->readOnly)
                for (size_t i = 0; i < state->fields.size(); ++i) {
                    std::wstring text =
                        WindowText(GetDlgItem(dlg, kFirstEdit + static_cast<int>(i)));
                    if (text != state->item->Text(state->fields[i].tag))
                        SetField(*state->item, state->fields[i].tag, text);
                }
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

INT_PTR RunItemDialog(PoomItemBase& item, HWND owner, bool readOnly)
{
    EditState state{&item, FieldsOf(item.Kind()), readOnly};
    short row = 14, width = 180;
    short height = static_cast<short>(state.fields.size() * row + 40 + 24);
    DialogTemplate t(kFormStyle, readOnly ? L"Item" : L"Edit", width, height, L"Tahoma");
    short y = 6;
    for (size_t i = 0; i < state.fields.size(); ++i) {
        bool notes = state.fields[i].tag == PIMPR_BODY_TEXT;
        t.Add(kStatic, state.fields[i].label, 0xFFFF, 4, static_cast<short>(y + 2), 50, 10,
              SS_LEFT);
        DWORD style = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | (readOnly ? ES_READONLY : 0) |
                      (notes ? ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | ES_WANTRETURN : 0);
        short h = notes ? 34 : 12;
        t.Add(kEdit, L"", static_cast<WORD>(kFirstEdit + i), 56, y, width - 60, h, style);
        y = static_cast<short>(y + (notes ? h + 2 : row));
    }
    t.Add(kButton, L"OK", IDOK, width - 104, static_cast<short>(height - 18), 48, 14,
          BS_DEFPUSHBUTTON | WS_TABSTOP);
    if (!readOnly)
        t.Add(kButton, L"Cancel", IDCANCEL, width - 52, static_cast<short>(height - 18), 48, 14,
              BS_PUSHBUTTON | WS_TABSTOP);
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.Get(), owner, EditProc,
                                   reinterpret_cast<LPARAM>(&state));
}

// Contact chooser

struct Candidate {
    CEOID oid;
    std::wstring name;
    CEPROPID prop;
    std::wstring value;
};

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

INT_PTR CALLBACK ChooserProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* list = reinterpret_cast<std::vector<Candidate>*>(GetWindowLongPtrW(dlg, DWLP_USER));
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
        FitFormToDeviceScreen(dlg);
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
        if (answer->rfind(L"ok", 0) != 0)
            return S_FALSE;
        if (answer->size() > 3 && (*answer)[2] == L':') {
            std::wstring sets = answer->substr(3);
            for (size_t at = 0; at <= sets.size();) {
                size_t end = sets.find(L'|', at);
                if (end == std::wstring::npos)
                    end = sets.size();
                std::wstring one = sets.substr(at, end - at);
                size_t eq = one.find(L'=');
                if (eq != std::wstring::npos) {
                    CEPROPID tag = wcstoul(one.substr(0, eq).c_str(), nullptr, 16);
                    if (TypeFromPropID(tag) == CEVT_LPWSTR)
                        SetField(item, tag, one.substr(eq + 1));
                }
                at = end + 1;
            }
        }
        return S_OK;
    }
    INT_PTR result = RunItemDialog(item, owner, false);
    if (result == -1)
        return HRESULT_FROM_WIN32(GetLastError());
    return result == IDOK ? S_OK : S_FALSE;
}

HRESULT DisplayItemDialog(PoomItemBase& item, HWND owner)
{
    if (NextScriptedAnswer())
        return S_OK;
    INT_PTR result = RunItemDialog(item, owner, true);
    return result == -1 ? HRESULT_FROM_WIN32(GetLastError()) : S_OK;
}

HRESULT ChooseContactDialog(const std::shared_ptr<Volume>& volume, CHOOSECONTACT& chooser)
{
    std::vector<Candidate> list = Candidates(volume, chooser);
    INT_PTR chosen = -1;
    if (auto answer = NextScriptedAnswer()) {
        if (answer->rfind(L"contact:", 0) == 0) {
            wchar_t* end = nullptr;
            CEOID oid = wcstoul(answer->c_str() + 8, &end, 0);
            CEPROPID prop = end && *end == L':' ? wcstoul(end + 1, nullptr, 16) : 0;
            for (size_t i = 0; i < list.size() && chosen < 0; ++i)
                if (list[i].oid == oid && (prop == 0 || list[i].prop == prop))
                    chosen = static_cast<INT_PTR>(i);
        }
    } else {
        DialogTemplate t(kFormStyle, chooser.lpstrTitle ? chooser.lpstrTitle : L"Choose a contact",
                         180, 170, L"Tahoma");
        t.Add(kListBox, L"", kList, 4, 4, 172, 142,
              WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY);
        t.Add(kButton, L"OK", IDOK, 76, 150, 48, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
        t.Add(kButton, L"Cancel", IDCANCEL, 128, 150, 48, 14, BS_PUSHBUTTON | WS_TABSTOP);
        chosen = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.Get(), chooser.hwndOwner,
                                         ChooserProc, reinterpret_cast<LPARAM>(&list));
    }
    if (chosen < 0 || static_cast<size_t>(chosen) >= list.size())
        return S_FALSE;
    const Candidate& c = list[chosen];
    chooser.oidContactID = c.oid;
    chooser.propidSelected = c.prop;
    if (chooser.dwFlags & CCF_RETURNCONTACTNAME)
        chooser.bstrContactName = SysAllocString(c.name.c_str());
    if ((chooser.dwFlags & (CCF_RETURNPROPERTYVALUE | CCF_CHOOSEPROPERTYONLY)) && c.prop)
        chooser.bstrPropertyValueSelected = SysAllocString(c.value.c_str());
    return S_OK;
}

} // namespace tarvel::pimstore
