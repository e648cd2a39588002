#pragma once

#include <memory>

#include "Dialogs/pages/ViewOptionsPage.h"
#include "settings/TextChoiceSetting.h"

// The Week view's options and colours; the dates of its boxes and its title
// are picked from sample dates.
class WeekOptionsPage : public ViewOptionsPage {
public:
    INT_PTR Show(HWND parent) override;

protected:
    void AddViewRows() override;
    bool ApplyDependencies(DWORD changedId) override;

private:
    // Only while Show runs.
    std::unique_ptr<TextChoiceSetting> m_titleFormat;
    std::unique_ptr<TextChoiceSetting> m_boxFormat;
};
