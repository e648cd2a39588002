#pragma once

#include "platform/pimstore/store/Volume.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarvel::pimstore {

// The names of an item's categories text ("Work, Home" or "Work,Home"):
// trimmed, empty ones dropped, repeats (ignoring case) dropped.
std::vector<std::wstring> SplitCategories(std::wstring_view text);

// Texts equal without regard to case, as names of categories and contacts compare.
bool EqualNoCase(std::wstring_view a, std::wstring_view b);

// Makes "CategoryMainDB" know every name (a new category gets the next
// category id) and "CategoryAssocDB" hold exactly one record per category
// of the item.
void SyncItemCategories(Transaction& t, CEOID itemOid, const std::vector<std::wstring>& names,
                        bool newItem);
// Removes the item's records from "CategoryAssocDB".
void RemoveItemCategories(Transaction& t, CEOID itemOid);

// The category names of "CategoryMainDB" in its record order, ", "-joined.
std::wstring JoinStoreCategories(const VolumeData& data);

} // namespace tarvel::pimstore
