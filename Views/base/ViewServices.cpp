/*
 * Keeps one process-wide copy of the services, replaced whole at each set.
 */
#include "Views/base/ViewServices.h"

namespace {

ViewServices g_services;

} // namespace

void SetViewServices(const ViewServices& services)
{
    g_services = services;
}

const ViewServices& GetViewServices()
{
    return g_services;
}
