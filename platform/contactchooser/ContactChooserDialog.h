#pragma once

#include "platform/contactchooser/ContactChooserModel.h"

#include <windows.h>

#include <string>

namespace tarvel::contactchooser {

// The control ids of the chooser dialog (the OK and Cancel buttons are IDOK and IDCANCEL).
inline constexpr int kChooserListId = 100;
inline constexpr int kChooserPromptId = 101;

struct ChooserDialogTexts {
    std::wstring title;       // the dialog's caption
    std::wstring valuePrompt; // over a contact's values; "%s" is not expanded
};

// Shows the chooser as a modal dialog over `owner`: first the listed
// contacts, then, when a value is chosen and the contact has more than one,
// its values. With `valuesOnly` it opens on the values of listed[0]. True
// when the user chose; `answer` then says what.
bool RunContactChooserDialog(HWND owner, const ChooserDialogTexts& texts,
                             const std::vector<ChooserContact>& listed, bool choosesValue,
                             bool valuesOnly, ChooserAnswer& answer);

} // namespace tarvel::contactchooser
