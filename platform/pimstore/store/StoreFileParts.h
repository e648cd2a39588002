#pragma once

#include "platform/pimstore/store/StoreFile.h"
#include "platform/pimstore/store/VolumeData.h"

#include <memory>
#include <string_view>

// What reading a store file shares with the rest of the store file's code.
namespace tarvel::pimstore {

// The whole parse of a store in bytes, which owner holds: the segments keep
// their bytes there.
bool ParseStoreBuffer(const std::shared_ptr<const char[]>& owner, std::string_view bytes,
                      VolumeData& data, StoreError& error);

// The identity of the file whose header is at the start of header.
StoreIdentity IdentityOfHeader(std::string_view header);

} // namespace tarvel::pimstore
