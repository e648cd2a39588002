#pragma once

#include <objidl.h>

#include <string>

namespace tarvel::pimstore {

// A read-only stream over a copy of a stream property's bytes.
class MemoryStream {
public:
    static IStream* Create(std::string bytes);
};

} // namespace tarvel::pimstore
