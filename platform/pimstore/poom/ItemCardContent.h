#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tarvel::pimstore {

class PoomItemBase;

// One line of a card: what the field is and what the item holds in it.
struct CardField {
    std::wstring label;
    std::wstring value;
};

// What the device's card of an item shows: a heading (the name or subject,
// with a contact's job title and company under it and its picture beside
// it), then every field the item has, in the device's order.
struct CardContent {
    std::wstring title;
    std::vector<std::wstring> subtitles;
    std::string picture; // the picture file's bytes; empty for none
    std::vector<CardField> fields;

    // The card as plain text, a line per heading line and per field.
    std::wstring Text() const;
};

CardContent ItemCardContent(PoomItemBase& item);

} // namespace tarvel::pimstore
