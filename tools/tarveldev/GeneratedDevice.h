#pragma once

#include "tools/tarveldev/ToolSession.h"

namespace tarvel::devtool {

// The size of a generated store.
struct StoreSize {
    int appointments = 20000;
    int series = 500;
    int contacts = 5000;
    int tasks = 2000;
    int years = 3; // the appointments spread over this many years around today
};

// Fills the store with made-up items of the given numbers, the same ones
// for the same day (for benchmarks).
HRESULT GenerateStore(ToolSession& session, const StoreSize& size, double today);

} // namespace tarvel::devtool
