#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvel::pimstore {

// CRC-32 (the IEEE polynomial, as zip uses it) of a block, continuing from
// an earlier result when one is given.
uint32_t Crc32(const void* data, size_t size, uint32_t previous = 0);

} // namespace tarvel::pimstore
