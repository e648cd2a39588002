#pragma once

#include <memory_resource>

namespace tarvel::pimstore {

// Memory for what every open of a store makes again from its files: the
// segments, the places of their records and the journal's decoded commits.
// The process heap gives a
// stretch of freed memory back to the system, and under Wine touching it
// again costs some 30 us a page, so that the slot tables alone (12 bytes a
// record) took most of an open. This keeps what the store once had, for the
// next open and for the segments a save makes. Safe from every thread; never
// destroyed, as segments may outlive the statics of the process.
std::pmr::memory_resource* KeptMemory();

} // namespace tarvel::pimstore
