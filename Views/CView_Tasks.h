#pragma once

#include "Views/CViewBase.h"

// The task list, grouped and sorted.
class CView_Tasks : public CViewBase {
public:
    CView_Tasks();

protected:
    void InitDefaults() override;
};
