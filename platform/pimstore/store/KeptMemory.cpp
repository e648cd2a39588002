#include "platform/pimstore/store/KeptMemory.h"

namespace tarvel::pimstore {

std::pmr::memory_resource* KeptMemory()
{
    // A segment holds at most 256 records: its slot table is at most 3 KB.
    static std::pmr::synchronized_pool_resource* const kept =
        new std::pmr::synchronized_pool_resource(std::pmr::pool_options{0, 4096});
    return kept;
}

} // namespace tarvel::pimstore
