// Up and out of the folder, to the layer above.
#include "../../high/Top.h"
// Up and back into its own layer: allowed.
#include "../Fine.h"
#include <windows.h>
