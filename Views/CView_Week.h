#pragma once

#include "Views/CViewBase.h"

// Seven days in boxes.
class CView_Week : public CViewBase {
public:
    CView_Week();

protected:
    void InitDefaults() override;
};
