/*
 * Builds a dialog template in memory and runs it as a modal dialog whose one list box shows
 * contacts, then, where needed, the values of one contact. The state lives on the stack of
 * RunContactChooserDialog; WM_INITDIALOG brings its address to the dialog procedure, which keeps
 * it in DWLP_USER. The state's contact field tells which of the two lists is showing and so what a
 * selected row means. Rows are used directly as indexes into the vectors, so the list box must
 * keep the order in which they were added.
 */
#include "platform/contactchooser/ContactChooserDialog.h"

#include <vector>

namespace tarvel::contactchooser {

namespace {

// A dialog template built in memory, so that the device's dialog needs no
// resources of the program that calls it.
class DialogTemplate {
public:
    // Writes the words in the order the dialog manager reads them, each DWORD low word first.
    // `items` must equal the number of AddItem calls that follow; sizes are in dialog units.
    DialogTemplate(const std::wstring& title, short cx, short cy, WORD items)
    {
        Align();
        DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
        Add(LOWORD(style));
        Add(HIWORD(style));
        Add(0); // extended style
        Add(0);
        Add(items);
        Add(0); // x
        Add(0); // y
        Add(static_cast<WORD>(cx));
        Add(static_cast<WORD>(cy));
        Add(0); // no menu
        Add(0); // the default class
        AddText(title);
        // DS_SETFONT makes the dialog manager expect a point size and a face name here; without
        // that style both must go.
        Add(8); // point size
        AddText(L"Tahoma");
    }

    void AddItem(WORD atom, DWORD style, short x, short y, short cx, short cy, WORD id,
                 const std::wstring& text)
    {
        // The texts before may end on an odd word. A title of 5 characters makes the header 25
        // words long, so one zero word is added and the item starts at word 26.
        Align();
        style |= WS_CHILD | WS_VISIBLE;
        Add(LOWORD(style));
        Add(HIWORD(style));
        Add(0); // extended style
        Add(0);
        Add(static_cast<WORD>(x));
        Add(static_cast<WORD>(y));
        Add(static_cast<WORD>(cx));
        Add(static_cast<WORD>(cy));
        Add(id);
        // 0xFFFF announces that the next word is a predefined class atom and not the start of a
        // class name.
        Add(0xFFFF);
        Add(atom);
        AddText(text);
        Add(0); // no creation data
    }

    // The pointer leads into the vector's storage, so take it after the last AddItem and keep the
    // template alive while it is used.
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words.data()); }

private:
    void Add(WORD word) { m_words.push_back(word); }
    void AddText(const std::wstring& text)
    {
        m_words.insert(m_words.end(), text.begin(), text.end());
        Add(0);
    }
    // Every item starts on a DWORD boundary; the vector's storage is aligned.
    void Align()
    {
        if (m_words.size() % 2)
            Add(0);
    }

    std::vector<WORD> m_words;
};

constexpr WORD kButton = 0x0080;
constexpr WORD kStatic = 0x0082;
constexpr WORD kListBox = 0x0083;

// The pointers are borrowed from the caller of RunContactChooserDialog and hold for the duration
// of the modal call.
struct ChooserState {
    const ChooserDialogTexts* texts;
    const std::vector<ChooserContact>* listed;
    bool choosesValue;
    bool valuesOnly;
    ChooserAnswer* answer;
    int contact = -1; // the contact whose values are shown; -1 while contacts are shown
};

void ShowContacts(HWND dialog, ChooserState& state)
{
    state.contact = -1;
    HWND list = GetDlgItem(dialog, kChooserListId);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    // The list box is created without LBS_SORT, so row n stays contact n.
    for (const ChooserContact& contact : *state.listed)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(contact.name.c_str()));
    SetDlgItemTextW(dialog, kChooserPromptId,
                    state.listed->empty() ? L"No contacts." : L"Select a contact:");
    // -1 clears the selection; OK on an empty list then only beeps.
    SendMessageW(list, LB_SETCURSEL, state.listed->empty() ? -1 : 0, 0);
}

void ShowValues(HWND dialog, ChooserState& state, int contact)
{
    state.contact = contact;
    HWND list = GetDlgItem(dialog, kChooserListId);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    const ChooserContact& chosen = (*state.listed)[contact];
    for (const ChooserValue& value : chosen.values)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(value.text.c_str()));
    std::wstring prompt = state.texts->valuePrompt + L" " + chosen.name;
    SetDlgItemTextW(dialog, kChooserPromptId, prompt.c_str());
    SendMessageW(list, LB_SETCURSEL, 0, 0);
}

// A negative `value` means that the contact alone is the answer. The answer is copied out before
// the dialog ends.
void Finish(HWND dialog, ChooserState& state, int contact, int value)
{
    const ChooserContact& chosen = (*state.listed)[contact];
    *state.answer = ChooserAnswer{chosen.oid, chosen.name, false, {}};
    if (value >= 0) {
        state.answer->hasValue = true;
        state.answer->value = chosen.values[value];
    }
    EndDialog(dialog, IDOK);
}

void OnChoose(HWND dialog, ChooserState& state)
{
    // LB_GETCURSEL gives LB_ERR, which is -1, when no row is selected.
    int selected =
        static_cast<int>(SendDlgItemMessageW(dialog, kChooserListId, LB_GETCURSEL, 0, 0));
    if (selected < 0) {
        MessageBeep(MB_OK);
        return;
    }
    // With values on show the selected row is a value of the remembered contact, not a contact.
    if (state.contact >= 0) {
        Finish(dialog, state, state.contact, selected);
        return;
    }
    // A single value is taken without asking. ListedContacts drops contacts without values when a
    // value is chosen, so with its list ShowValues has at least two rows here.
    const ChooserContact& contact = (*state.listed)[selected];
    if (!state.choosesValue)
        Finish(dialog, state, selected, -1);
    else if (contact.values.size() == 1)
        Finish(dialog, state, selected, 0);
    else
        ShowValues(dialog, state, selected);
}

INT_PTR CALLBACK ChooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<ChooserState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        state = reinterpret_cast<ChooserState*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        if (state->valuesOnly)
            ShowValues(dialog, *state, 0);
        else
            ShowContacts(dialog, *state);
        return TRUE;
    case WM_COMMAND:
        // The pointer is null until WM_INITDIALOG has stored it.
        if (!state)
            return FALSE;
        // The double click is reported only because the list box has LBS_NOTIFY.
        if (LOWORD(wParam) == IDOK ||
            (LOWORD(wParam) == kChooserListId && HIWORD(wParam) == LBN_DBLCLK)) {
            OnChoose(dialog, *state);
            return TRUE;
        }
        // Cancel closes the dialog from the values too; it does not lead back to the contacts.
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

bool RunContactChooserDialog(HWND owner, const ChooserDialogTexts& texts,
                             const std::vector<ChooserContact>& listed, bool choosesValue,
                             bool valuesOnly, ChooserAnswer& answer)
{
    // ShowValues will index listed[0], so without a value there the dialog is not opened and the
    // result is the same as for a cancelled one.
    if (valuesOnly && (listed.empty() || listed[0].values.empty()))
        return false;
    // The 4 must match the four AddItem calls. The margins are 6 units: the right button ends at
    // 94 + 50 = 144 of 150.
    DialogTemplate layout(texts.title, 150, 180, 4);
    layout.AddItem(kStatic, SS_LEFT | SS_NOPREFIX, 6, 6, 138, 10, kChooserPromptId, L"");
    layout.AddItem(kListBox,
                   LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 6, 18,
                   138, 132, kChooserListId, L"");
    layout.AddItem(kButton, BS_DEFPUSHBUTTON | WS_TABSTOP, 38, 158, 50, 14, IDOK, L"OK");
    layout.AddItem(kButton, BS_PUSHBUTTON | WS_TABSTOP, 94, 158, 50, 14, IDCANCEL, L"Cancel");
    ChooserState state{&texts, &listed, choosesValue, valuesOnly, &answer};
    INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), layout.Get(), owner,
                                             ChooserProc, reinterpret_cast<LPARAM>(&state));
    // A dialog that could not be created gives a result other than IDOK and so also counts as not
    // chosen.
    return result == IDOK;
}

} // namespace tarvel::contactchooser
