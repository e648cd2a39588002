#pragma once

#include "Views/CViewBase.h"

// Items whose texts hold a search text.
class CView_Search : public CViewBase {
public:
    CView_Search();

protected:
    void InitDefaults() override;
};
