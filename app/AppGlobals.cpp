#include "app/CApplication.h"

// The application object, built before the entry point runs and destroyed by
// the run time's exit routines. The other process-wide objects are made on
// first use by their own parts; the single-instance mutex belongs to the
// program's entry point alone, so that no test program ever holds it.

namespace {

struct RegisteredApplication {
    RegisteredApplication() { app.RegisterServices(); }
    CApplication app;
};

RegisteredApplication g_app;

}  // namespace

CApplication* GetApp()
{
    return &g_app.app;
}
