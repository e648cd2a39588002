#pragma once

#include "platform/pimstore/store/Props.h"

#include "windbase.h"

#include <span>
#include <string>
#include <vector>

namespace tarvel::pimstore {

// One property as it goes into a caller's CEPROPVAL buffer.
struct OutValue {
    CEPROPID tag = 0;
    bool found = false;
    const char* data = nullptr; // value bytes, as in Props.h
    uint32_t size = 0;
};

// The values of a record for the tags asked, in that order; a tag the
// record lacks is marked not found.
std::vector<OutValue> SelectValues(std::string_view record, const CEPROPID* tags, WORD count);
// The same into the caller's count values.
void SelectValuesInto(std::string_view record, const CEPROPID* tags, WORD count, OutValue* out);
// Every property of the record.
std::vector<OutValue> AllValues(std::string_view record);

// The bytes the values need: the CEPROPVAL array, then the texts with their
// terminators and the blobs.
DWORD PackedSize(std::span<const OutValue> values);

// The buffer contract of record reads: with CEDB_ALLOWREALLOC the buffer is
// allocated or grown on heap (the process heap when null); without it, a
// missing or too small buffer gives HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER).
// *size always receives the bytes needed.
HRESULT PackValues(std::span<const OutValue> values, DWORD flags, BYTE** buffer, DWORD* size,
                   HANDLE heap);

// The value bytes of a record written by a caller; false for a type the
// store does not hold or a blob without its bytes.
bool EncodeValue(const CEPROPVAL& value, std::string& bytes);

} // namespace tarvel::pimstore
