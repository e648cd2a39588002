#pragma once

#include "pimstore.h"

#include <string>
#include <vector>

namespace tarvel::devtool {

// One property of an item, as the tool's "name=value" arguments give it.
struct FieldValue {
    CEPROPID tag = 0;
    std::wstring text;
    DWORD number = 0;
    double date = 0;
    std::string bytes;
};

// "appointment", "task", "contact" to the item kind; 0 for others.
int KindByName(const std::wstring& name);
const wchar_t* KindName(int kind);

// The property a field name stands for, for items of a kind; "0x0020001F"
// names a property directly. 0 when unknown.
CEPROPID FieldTag(int kind, const std::wstring& name);
// The field name of a property, or its tag in hex.
std::wstring FieldName(CEPROPID tag);

// Parses "name=value". Dates are "YYYY-MM-DD" with an optional
// "THH:MM" (local time) or "none"; numbers are decimal or "0x" hex,
// booleans also "yes"/"no"; "picture=@file" reads a file.
bool ParseField(int kind, const std::wstring& argument, FieldValue& value, std::wstring& error);

// Writes the values through IItem::SetProps (the item is saved by the caller).
HRESULT ApplyFields(IItem* item, const std::vector<FieldValue>& values);

bool ParseDate(const std::wstring& text, double& date);
std::wstring FormatDate(double date);

} // namespace tarvel::devtool
