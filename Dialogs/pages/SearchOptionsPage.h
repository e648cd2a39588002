#pragma once

#include "Dialogs/pages/ViewOptionsPage.h"

// The Search view's options and colours.
class SearchOptionsPage : public ViewOptionsPage {
public:
    INT_PTR Show(HWND parent) override;

protected:
    void AddViewRows() override;
};
