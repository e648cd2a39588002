/*
 * Declares a CViewBase view that overrides the window, title, menu, paint and command hooks and
 * leaves other behaviour to the base class.
 */
#pragma once

#include "Views/CViewBase.h"

// Seven days in boxes.
class CView_Week : public CViewBase {
public:
    CView_Week();
    int ShowOptions(HWND parent) override;

    bool Activate(HWND parent) override;
    bool Deactivate() override;
    void UpdateTitle() override;
    void UpdateMenuBar(bool force) override;
    bool Paint(CMemoryDC& dc) override;

protected:
    void InitDefaults() override;
    void OnCommand(UINT id, HWND control, UINT code) override;
};
