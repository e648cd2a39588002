#pragma once

#include "windbase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvel::pimstore {

// The properties of one record, encoded as bytes: for each property its tag
// (4 bytes), then a fixed-size value (4 or 8 bytes) or, for texts, blobs and
// streams, a 4-byte length and the bytes padded to a multiple of 4. Texts
// are UTF-16 without their terminator. This is both the in-memory and the
// on-disk form of a record, so that the store holds little more than its file.
struct PropRef {
    CEPROPID tag = 0;
    const char* data = nullptr;
    uint32_t size = 0;
};

// Types the store can hold. Inline: opening a store checks every property
// of every record with them.
constexpr bool IsSupportedType(WORD type)
{
    switch (type) {
    case CEVT_I2:
    case CEVT_UI2:
    case CEVT_I4:
    case CEVT_UI4:
    case CEVT_BOOL:
    case CEVT_RECID:
    case CEVT_R8:
    case CEVT_FILETIME:
    case CEVT_LPWSTR:
    case CEVT_BLOB:
    case CEVT_STREAM:
        return true;
    default:
        return false;
    }
}

constexpr bool IsVariableType(WORD type)
{
    return type == CEVT_LPWSTR || type == CEVT_BLOB || type == CEVT_STREAM;
}

// 4 or 8 for fixed types, 0 for variable ones.
constexpr uint32_t FixedSize(WORD type)
{
    switch (type) {
    case CEVT_R8:
    case CEVT_FILETIME:
        return 8;
    case CEVT_LPWSTR:
    case CEVT_BLOB:
    case CEVT_STREAM:
        return 0;
    default:
        return 4;
    }
}

// Calls f(PropRef) for every property in order; false when the bytes are not
// a well-formed property list (f is not called past the fault).
template <class F> bool ForEachProp(std::string_view record, F&& f);
bool IsWellFormed(std::string_view record);

std::optional<PropRef> FindProp(std::string_view record, CEPROPID tag);
bool HasProp(std::string_view record, CEPROPID tag);

// Replaces the property (or appends it). data holds the value bytes: the
// fixed-size value, or the text or blob bytes.
void SetProp(std::string& record, CEPROPID tag, const void* data, uint32_t size);
bool RemoveProp(std::string& record, CEPROPID tag);

uint32_t GetU32(std::string_view record, CEPROPID tag, uint32_t fallback = 0);
std::optional<uint32_t> FindU32(std::string_view record, CEPROPID tag);
std::wstring GetText(std::string_view record, CEPROPID tag);
std::optional<FILETIME> FindFileTime(std::string_view record, CEPROPID tag);
std::string GetBytes(std::string_view record, CEPROPID tag);

void SetU32(std::string& record, CEPROPID tag, uint32_t value);
void SetText(std::string& record, CEPROPID tag, std::wstring_view text);
void SetFileTime(std::string& record, CEPROPID tag, const FILETIME& value);
void SetBytes(std::string& record, CEPROPID tag, std::string_view bytes);

inline uint32_t ReadU32(const char* p)
{
    uint32_t v;
    __builtin_memcpy(&v, p, 4);
    return v;
}

inline uint32_t Pad4(uint32_t n)
{
    return (n + 3u) & ~3u;
}

// As ForEachProp, but stops after the first property for which f answers true.
template <class F> bool ForEachPropUntil(std::string_view record, F&& f);

template <class F> bool ForEachProp(std::string_view record, F&& f)
{
    return ForEachPropUntil(record, [&](const PropRef& ref) {
        f(ref);
        return false;
    });
}

// The stored size of each type below 128: 4 or 8 for fixed types,
// kVariableSize for those with a length, 0 for the unsupported. Every walk
// over a record looks its types up here.
constexpr uint8_t kVariableSize = 0xFF;
struct PropTypeSizes {
    uint8_t size[128] = {};
    constexpr PropTypeSizes()
    {
        for (WORD type = 0; type < 128; ++type)
            if (IsSupportedType(type))
                size[type] =
                    IsVariableType(type) ? kVariableSize : static_cast<uint8_t>(FixedSize(type));
    }
};
inline constexpr PropTypeSizes kPropTypeSizes;

template <class F> bool ForEachPropUntil(std::string_view record, F&& f)
{
    const char* p = record.data();
    const char* const end = p + record.size();
    while (p < end) {
        if (end - p < 4)
            return false;
        PropRef ref;
        ref.tag = ReadU32(p);
        p += 4;
        const WORD type = TypeFromPropID(ref.tag);
        const uint8_t size = type < 128 ? kPropTypeSizes.size[type] : 0;
        if (size == 0)
            return false;
        uint32_t stored;
        if (size != kVariableSize) {
            ref.size = stored = size;
            if (end - p < static_cast<ptrdiff_t>(stored))
                return false;
        } else {
            if (end - p < 4)
                return false;
            ref.size = ReadU32(p);
            p += 4;
            stored = Pad4(ref.size);
            if (ref.size > stored || static_cast<uint64_t>(end - p) < stored)
                return false;
            if (type == CEVT_LPWSTR && (ref.size & 1))
                return false;
        }
        ref.data = p;
        p += stored;
        if (f(ref))
            return true;
    }
    return true;
}

} // namespace tarvel::pimstore
