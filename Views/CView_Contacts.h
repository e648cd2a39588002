#pragma once

#include "Views/CViewBase.h"

// The contact list with letter and keypad search.
class CView_Contacts : public CViewBase {
public:
    CView_Contacts();

protected:
    void InitDefaults() override;
};
