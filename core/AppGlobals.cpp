#include "core/CApplication.h"

// The process's global objects, in the order in which they must be built: one
// translation unit keeps the order of their construction, and their exit
// routines run in the reverse order.

namespace {

CApplication g_app;

}  // namespace

CApplication* GetApp()
{
    return &g_app;
}
