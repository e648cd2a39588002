#pragma once

// Up to a family above its own.
#include <high/top/Up.h>
