/*
 * Declares the contacts view by overriding the CViewBase hooks for showing, hiding, title, menu
 * bar, painting, options and commands, with its constants set through InitDefaults.
 */
#pragma once

#include "Views/CViewBase.h"

// The contact list with letter and keypad search.
class CView_Contacts : public CViewBase {
public:
    CView_Contacts();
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
