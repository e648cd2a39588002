#pragma once

#include <windows.h>

#include "pimstore.h"

#include <string>

namespace tarvel::pimstore {

class PoomItemBase;

// The device's edit form of an item: a label and a text box for each of the
// kind's fields, one under the other, scrolling when they do not fit, with
// Done and Cancel on the soft keys. Done writes the changed fields onto the
// item (the caller saves it). IDOK, IDCANCEL, or -1 when the form could not
// be shown.
INT_PTR RunItemEditForm(PoomItemBase& item, HWND owner);

// Sets one text field as the form does: an empty text removes the field.
void SetItemField(PoomItemBase& item, CEPROPID tag, const std::wstring& text);

// The title the device's forms of a kind show.
const wchar_t* FormTitleOfKind(int kind);

} // namespace tarvel::pimstore
