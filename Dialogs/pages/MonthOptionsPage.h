#pragma once

#include <memory>

#include "Dialogs/pages/ViewOptionsPage.h"
#include "settings/TextChoiceSetting.h"

// The Month view's options and colours; its title date is picked from
// sample dates.
class MonthOptionsPage : public ViewOptionsPage {
public:
    INT_PTR Show(HWND parent) override;

protected:
    void AddViewRows() override;

private:
    // Only while Show runs.
    std::unique_ptr<TextChoiceSetting> m_titleFormat;
};
