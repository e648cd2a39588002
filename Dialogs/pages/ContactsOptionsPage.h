#pragma once

#include "Dialogs/pages/ViewOptionsPage.h"

// The Contacts view's options and colours. Changes that need the contact
// list built anew are announced when the page closes.
class ContactsOptionsPage : public ViewOptionsPage {
public:
    INT_PTR Show(HWND parent) override;

protected:
    void AddViewRows() override;
    bool ApplyDependencies(DWORD changedId) override;
};
