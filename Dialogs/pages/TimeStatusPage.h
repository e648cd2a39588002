#pragma once

#include "Dialogs/optbase/OptionPage.h"

// The hours and colours of the time status bar, with a live preview of the
// bar under the list. The working hours are kept inside the hours shown.
class TimeStatusPage : public OptionPage {
public:
    void Layout(HWND dialog, RECT& free) override;
    BOOL OnPaint() override;
    INT_PTR Show(HWND parent) override;
    int AddRows(HWND dialog, WPARAM wParam, LPARAM lParam) override;
    int OnRowAction(int index, DWORD id, wchar_t character) override;
    void OnRowChanged(int index, DWORD id) override;

    // Where the preview bar is drawn, in client coordinates; empty until the
    // first layout.
    const RECT& GetPreviewRect() const { return m_preview; }

private:
    void PaintSeparator(HDC dc) const;

    RECT m_preview = {};
    int m_separatorLines = 1;
};
