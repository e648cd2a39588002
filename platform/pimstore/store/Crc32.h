#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvel::pimstore {

// CRC-32 (the IEEE polynomial, as zip uses it) of a block, continuing from
// an earlier result when one is given.
uint32_t Crc32(const void* data, size_t size, uint32_t previous = 0);

// CRC-32C (the Castagnoli polynomial) of a block, the same way. The
// processor computes it eight bytes an instruction where it can, which makes
// it several times faster than the table walk above on a large store.
uint32_t Crc32c(const void* data, size_t size, uint32_t previous = 0);

} // namespace tarvel::pimstore
