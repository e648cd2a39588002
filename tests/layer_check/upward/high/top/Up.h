#pragma once

// Down to a family below: allowed.
#include "../base/Low.h"
