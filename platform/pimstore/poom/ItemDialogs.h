#pragma once

#include "platform/pimstore/store/Volume.h"

#include "pimstore.h"

#include <memory>

namespace tarvel::pimstore {

class PoomItemBase;

// The device's own small item dialogs. When TARVEL_PIM_DIALOGS holds a
// script, each dialog takes the next of its answers (separated by ";")
// instead of showing itself:
//   "ok" or "cancel" for the editor and the card; "ok:0080001F=Text|..."
//   also sets text properties (by tag, in hex) before accepting;
//   "contact:<oid>" or "contact:<oid>:<property tag>" or "cancel" for the
//   contact chooser.
HRESULT EditItemDialog(PoomItemBase& item, HWND owner);
HRESULT DisplayItemDialog(PoomItemBase& item, HWND owner);
HRESULT ChooseContactDialog(const std::shared_ptr<Volume>& volume, CHOOSECONTACT& chooser);

} // namespace tarvel::pimstore
