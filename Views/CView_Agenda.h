#pragma once

#include "Views/CViewBase.h"

// The days ahead as one list: appointments, tasks, birthdays and anniversaries.
class CView_Agenda : public CViewBase {
public:
    CView_Agenda();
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
