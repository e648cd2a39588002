#pragma once

#include <memory>

#include "Dialogs/pages/ViewOptionsPage.h"
#include "settings/TextChoiceSetting.h"

// The Agenda view's options and colours; its date format is picked from
// sample dates.
class AgendaOptionsPage : public ViewOptionsPage {
public:
    INT_PTR Show(HWND parent) override;

protected:
    void AddViewRows() override;
    bool ApplyDependencies(DWORD changedId) override;

private:
    // Only while Show runs.
    std::unique_ptr<TextChoiceSetting> m_dateFormat;
};
