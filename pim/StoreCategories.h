#pragma once

class PimItem;

// Gives the items of a freshly loaded list the names of their categories,
// read from "CategoryMainDB" (id and name) and "CategoryAssocDB" (one record
// per use: category id and item oid). Missing databases or records leave
// the items without categories.
void AttachStoreCategories(PimItem* head);
