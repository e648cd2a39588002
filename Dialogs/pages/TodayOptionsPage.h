#pragma once

#include "Dialogs/pages/ViewOptionsPage.h"

// The Today view's options and colours.
class TodayOptionsPage : public ViewOptionsPage {
public:
    INT_PTR Show(HWND parent) override;

protected:
    void AddViewRows() override;
    bool ApplyDependencies(DWORD changedId) override;
};
