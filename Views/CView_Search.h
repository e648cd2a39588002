/*
 * Declares the search view, which takes its constants from InitDefaults and overrides the base's
 * hooks for the window, title, menu bar, painting, options and commands.
 */
#pragma once

#include "Views/CViewBase.h"

// Items whose texts hold a search text.
class CView_Search : public CViewBase {
public:
    CView_Search();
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
