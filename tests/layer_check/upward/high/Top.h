#pragma once

#include <low/Fine.h>
#include "../low/Fine.h"
