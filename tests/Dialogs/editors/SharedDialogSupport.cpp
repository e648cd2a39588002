// The option pages' test environment (the common controls, the header bar
// and the value selectors), built into this program from the option pages'
// own tests rather than copied.
#include "tests/Dialogs/optbase/OptbaseEnvironment.cpp"
