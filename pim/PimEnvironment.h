#pragma once

class COptions;
class CategoryTable;
class PimConnection;

// The application's options and category table as the data layer reads
// them while it builds day lists and caches. The application sets them once
// at start-up; tests set their own. Either may be null: the layer then uses
// the options' defaults and finds no categories.
void SetPimEnvironment(const COptions* options, CategoryTable* categories);
const COptions* GetPimOptions();
CategoryTable* GetPimCategories();

// The program's long-lived connection with its caches; null until the
// application (or a test) sets it.
void SetPimConnection(PimConnection* connection);
PimConnection* GetPimConnection();
