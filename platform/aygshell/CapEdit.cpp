// "CAPEDIT": the device's edit control that capitalises as the user types and
// keeps the phone keypad's input mode.
#include "ShellKeyHook.h"
#include "aygshell.h"

#include <cwctype>
#include <mutex>
#include <string>

namespace {

// One per window, allocated in WM_NCCREATE and deleted in WM_NCDESTROY.
struct CapEditState {
    bool capitalizeFirst = true;
    bool capitalizeWords = false;
    // Holds for one letter: the next letter typed uses it up, whatever its case.
    bool shiftNext = false;
    WORD mode = IM_SPELL;
    WORD letterMode = IM_SPELL; // the letter mode IM_TEXT goes back to
    DWORD extendedStyle = 0;
};

// Set by RegisterCapEdit before the class exists, so CapEditProc can rely on it.
WNDPROC g_editProc = nullptr;
int g_stateOffset = 0; // our slot after the edit control's own window bytes

// Null until WM_NCCREATE has run and again after WM_NCDESTROY. Windows can send messages before
// WM_NCCREATE, hence the null checks in CapEditProc.
CapEditState* StateOf(HWND hwnd)
{
    return reinterpret_cast<CapEditState*>(GetWindowLongPtrW(hwnd, g_stateOffset));
}

bool ShouldCapitalize(HWND hwnd, const CapEditState& state)
{
    if (state.shiftNext)
        return true;
    DWORD start = 0;
    // The start of the selection counts, because the typed letter replaces the selected text.
    SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    if (start == 0)
        return state.capitalizeFirst || state.capitalizeWords;
    if (!state.capitalizeWords)
        return false;
    int length = GetWindowTextLengthW(hwnd);
    std::wstring text(length + 1, L'\0');
    GetWindowTextW(hwnd, text.data(), length + 1);
    // In "buy milk" with the caret at 4, text[3] is a space, so the next letter becomes a capital.
    // The length check comes first to keep the index inside the text.
    return start <= static_cast<DWORD>(length) && iswspace(text[start - 1]);
}

LRESULT CALLBACK CapEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CapEditState* state = StateOf(hwnd);
    switch (msg) {
    case WM_NCCREATE:
        SetWindowLongPtrW(hwnd, g_stateOffset, reinterpret_cast<LONG_PTR>(new CapEditState));
        break;
    case WM_NCDESTROY:
        // The slot is emptied before the delete, so a later message finds null and not a freed
        // pointer. The edit control still gets this message below.
        SetWindowLongPtrW(hwnd, g_stateOffset, 0);
        delete state;
        state = nullptr;
        break;
    case WM_CHAR:
        // Digits, spaces and control characters pass through without using up shiftNext.
        if (state && iswalpha(static_cast<wint_t>(wParam))) {
            if (iswlower(static_cast<wint_t>(wParam)) && ShouldCapitalize(hwnd, *state))
                wParam = towupper(static_cast<wint_t>(wParam));
            state->shiftNext = false;
        }
        break;
    case EM_CAPITALIZEWORDS:
        if (state)
            state->capitalizeWords = wParam != 0;
        return TRUE;
    case EM_CAPITALIZEFIRST:
        if (state)
            state->capitalizeFirst = wParam != 0;
        return TRUE;
    case EM_SETINPUTMODE:
        if (state) {
            WORD mode = LOWORD(lParam);
            // IM_TEXT is never stored; it stands for the last letter mode. After IM_AMBIG and then
            // a mode that is not a letter mode, IM_TEXT brings IM_AMBIG back.
            if (mode == IM_TEXT)
                mode = state->letterMode;
            else if (mode == IM_SPELL || mode == IM_AMBIG)
                state->letterMode = mode;
            state->mode = mode;
            // Without IMMF_SETCLR a pending shift stays as it is.
            if (lParam & IMMF_SETCLR)
                state->shiftNext = (lParam & IMMF_SHIFT) != 0;
        }
        return TRUE;
    case EM_GETINPUTMODE:
        return state ? state->mode : IM_SPELL;
    case EM_SETEXTENDEDSTYLE: {
        if (!state)
            return 0;
        DWORD old = state->extendedStyle;
        // wParam masks the bits to change: old 5, mask 3 and value 2 give 4 | 2 = 6, and 5 is
        // returned.
        state->extendedStyle = (old & ~static_cast<DWORD>(wParam)) |
                               (static_cast<DWORD>(lParam) & static_cast<DWORD>(wParam));
        return old;
    }
    case EM_GETEXTENDEDSTYLE:
        return state ? state->extendedStyle : 0;
    }
    return CallWindowProcW(g_editProc, hwnd, msg, wParam, lParam);
}

bool RegisterCapEdit()
{
    static std::once_flag once;
    static bool registered = false;
    // Runs once per process; a failure is not retried, and later calls return the same result.
    std::call_once(once, [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        if (!GetClassInfoExW(nullptr, L"EDIT", &wc))
            return;
        g_editProc = wc.lpfnWndProc;
        // The edit control uses its own extra bytes, so our pointer goes behind them: with 8 bytes
        // there, the offset is 8.
        g_stateOffset = wc.cbWndExtra;
        wc.cbWndExtra += sizeof(LONG_PTR);
        wc.lpfnWndProc = CapEditProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        // Lets other modules of the process create the control without passing this module's
        // instance handle.
        wc.style |= CS_GLOBALCLASS;
        wc.lpszClassName = L"CAPEDIT";
        registered = RegisterClassExW(&wc) != 0;
    });
    return registered;
}

} // namespace

BOOL WINAPI SHInitExtraControls()
{
    EnsureShellHook();
    return RegisterCapEdit() ? TRUE : FALSE;
}
