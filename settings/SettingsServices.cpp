/*
 * Holds two plain pointers, null until SetSettingsServices stores them, and hands them out without
 * ever deleting them.
 */
#include "settings/SettingsServices.h"

namespace {

COptions* g_options = nullptr;
CColorScheme* g_colors = nullptr;

} // namespace

void SetSettingsServices(COptions* options, CColorScheme* colors)
{
    g_options = options;
    g_colors = colors;
}

COptions* GetOptions()
{
    return g_options;
}

CColorScheme* GetColorScheme()
{
    return g_colors;
}
