#pragma once

// The root of a library stands below all its families.
#include "base/Low.h"
