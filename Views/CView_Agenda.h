#pragma once

#include "Views/CViewBase.h"

// The days ahead as one list: appointments, tasks, birthdays and anniversaries.
class CView_Agenda : public CViewBase {
public:
    CView_Agenda();

protected:
    void InitDefaults() override;
};
