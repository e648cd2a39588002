/*
 * Keeps the process-wide pointers to the options, the category table and the connection, and
 * registers with PimConnection the functions that build its caches and learn categories. Nothing
 * here owns or deletes what the pointers refer to, so those objects must outlive their use.
 */
#include "pim/PimEnvironment.h"

#include "pim/CategoryTable.h"
#include "pim/ContactCache.h"
#include "pim/PimConnection.h"
#include "pim/TaskCache.h"

namespace {

const COptions* g_options = nullptr;
CategoryTable* g_categories = nullptr;
PimConnection* g_connection = nullptr;

PimItemCache* MakeTaskCache(PimConnection* owner)
{
    // Gives null when memory runs out, instead of throwing.
    return new (std::nothrow) TaskCache(owner);
}

PimItemCache* MakeContactCache(PimConnection* owner)
{
    return new (std::nothrow) ContactCache(owner);
}

// A category of a new item joins the table; a full table drops it.
void LearnCategory(CategoryTable* table, const wchar_t* name)
{
    // With no table set, the name is dropped.
    if (table)
        table->Add(name, false);
}

}  // namespace

void SetPimEnvironment(const COptions* options, CategoryTable* categories)
{
    g_options = options;
    g_categories = categories;
    PimConnection::SetCacheFactories(MakeTaskCache, MakeContactCache);
    PimConnection::SetCategoryLearner(LearnCategory);
}

const COptions* GetPimOptions()
{
    return g_options;
}

CategoryTable* GetPimCategories()
{
    return g_categories;
}

void SetPimConnection(PimConnection* connection)
{
    g_connection = connection;
}

PimConnection* GetPimConnection()
{
    return g_connection;
}
