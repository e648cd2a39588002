// The integration tests' loopback HTTP server, built into this program too
// for the About dialog's update check.
#include "tests/integration/LoopbackHttpServer.cpp"
