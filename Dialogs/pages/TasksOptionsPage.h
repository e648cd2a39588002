#pragma once

#include "Dialogs/pages/ViewOptionsPage.h"

// The Tasks view's options and colours; wrapped and compressed rows exclude
// each other.
class TasksOptionsPage : public ViewOptionsPage {
public:
    INT_PTR Show(HWND parent) override;

protected:
    void AddViewRows() override;
    bool ApplyDependencies(DWORD changedId) override;
};
