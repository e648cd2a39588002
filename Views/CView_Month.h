#pragma once

#include "Views/CViewBase.h"

// A month as a grid of days.
class CView_Month : public CViewBase {
public:
    CView_Month();

protected:
    void InitDefaults() override;
};
