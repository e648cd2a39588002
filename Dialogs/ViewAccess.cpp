/*
 * Holds one shared ViewAccess pointer without taking ownership of it.
 */
#include "Dialogs/ViewAccess.h"

namespace {

ViewAccess* g_access = nullptr;

} // namespace

void SetViewAccess(ViewAccess* access)
{
    g_access = access;
}

ViewAccess* GetViewAccess()
{
    return g_access;
}
