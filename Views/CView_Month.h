/*
 * Declares the month view: its constructor stores the constants, and the overrides adapt showing,
 * hiding, title, menu bar, painting, options and commands.
 */
#pragma once

#include "Views/CViewBase.h"

// A month as a grid of days.
class CView_Month : public CViewBase {
public:
    CView_Month();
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
