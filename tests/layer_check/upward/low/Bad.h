#pragma once

// Named in angle brackets, from above.
#include <high/Top.h>
