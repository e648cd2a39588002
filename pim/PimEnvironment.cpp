#include "pim/PimEnvironment.h"

namespace {

const COptions* g_options = nullptr;
CategoryTable* g_categories = nullptr;

}  // namespace

void SetPimEnvironment(const COptions* options, CategoryTable* categories)
{
    g_options = options;
    g_categories = categories;
}

const COptions* GetPimOptions()
{
    return g_options;
}

CategoryTable* GetPimCategories()
{
    return g_categories;
}
