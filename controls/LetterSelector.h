#pragma once

#include <windows.h>

#include "controls/CBaseWindow.h"

// The ring of letters the letter selector steps through, "A" to "Z" and "#".
// The position is the letter before the selected one.
struct LetterRing {
    wchar_t letters[64];
    wchar_t* position;
    int visibleCount;

    LetterRing();
    LetterRing(const LetterRing&) = delete;
    LetterRing& operator=(const LetterRing&) = delete;

    // The letter after the position, "A" after "#".
    wchar_t Selected() const;
    void Next();
    void Previous();
    // False, and the selection unchanged, for a letter outside the ring.
    bool Select(wchar_t letter);
};

// A square control showing one big letter of the ring. Up and Down step
// through the ring, once at once and then every 200 ms while held; 900 ms
// after the last release the letter is confirmed to the parent (WM_COMMAND
// with SELECTION_CONFIRMED), as at once by Enter.
class LetterSelector : public CBaseWindow {
public:
    static constexpr UINT_PTR kUpRepeatTimer = 100;
    static constexpr UINT_PTR kDownRepeatTimer = 101;
    static constexpr UINT_PTR kConfirmTimer = 102;
    static constexpr UINT kRepeatMs = 200;
    static constexpr UINT kConfirmMs = 900;

    LetterSelector();
    // The font goes with the object too: when the object goes first, the
    // window's destruction no longer reaches this class's OnDestroy.
    ~LetterSelector() override;

    // Selects the letter, makes the 48-point font and measures it on the
    // window's context; the side of the square goes into *size.
    void Setup(HWND measureWindow, void* ownerData, wchar_t letter, SIZE* size);
    HWND Create(DWORD style, DWORD exStyle, int x, int y, int width, int height, HWND parent,
                UINT id, HINSTANCE instance);
    // The selected letter; 0 when there is none to read.
    wchar_t GetLetter() const;
    void* GetOwnerData() const { return m_ownerData; }

protected:
    void OnDestroy() override;
    void OnPaint(CMemoryDC& dc, PAINTSTRUCT& paint) override;
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;
    void OnGetDlgCode(LPARAM lParam, WPARAM wParam) override;
    void OnKeyDown(UINT virtualKey, LPARAM keyData) override;
    void OnKeyUp(UINT virtualKey, LPARAM keyData) override;

private:
    void PostConfirmation();
    void FreeFont();

    LetterRing m_ring;
    void* m_ownerData = nullptr;
    RECT m_controlRect = {};
    int m_width = 0;
    int m_height = 0;
    int m_lineHeight = 0;
    int m_margin = 0;
    HFONT m_font = nullptr;
    bool m_upRepeat = false;
    bool m_downRepeat = false;
};
