#include "app/CApplication.h"

// The application object lives in the application library and registers
// the parts every layer reaches when it is built. Nothing in a test program
// over the views or dialogs names it, so this reference brings it in.
namespace {

[[maybe_unused]] CApplication* const g_application = GetApp();

} // namespace
