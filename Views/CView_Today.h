#pragma once

#include "Views/CViewBase.h"

// Today's appointments and tasks.
class CView_Today : public CViewBase {
public:
    CView_Today();

protected:
    void InitDefaults() override;
};
