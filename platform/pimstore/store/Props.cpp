/*
 * Reads and edits a record in its encoded byte form, without building a parsed copy. Lookups go
 * through FindProp, which walks the properties from the front; the typed getters then check or
 * convert the bytes it points at. The setters all end in SetProp, which uses Locate to find the
 * old bytes and either overwrites them or splices in what Encode builds. Pointers and views into a
 * record are only good until the next call that changes it.
 */
#include "platform/pimstore/store/Props.h"

#include <algorithm>
#include <cstring>

namespace tarvel::pimstore {

// The same checks as ForEachProp in a loop of its own: opening a store runs
// it over every property of every record.
bool IsWellFormed(std::string_view record)
{
    const char* p = record.data();
    const char* const end = p + record.size();
    while (p < end) {
        if (end - p < 4)
            return false;
        const WORD type = TypeFromPropID(ReadU32(p));
        p += 4;
        // The table has 128 entries, so a larger type must not index it. Size 0 stands for an
        // unsupported type, whose length is unknown, so the walk cannot step over it.
        const uint8_t size = type < 128 ? kPropTypeSizes.size[type] : 0;
        if (size == 0)
            return false;
        if (size != kVariableSize) {
            if (end - p < size)
                return false;
            p += size;
            continue;
        }
        if (end - p < 4)
            return false;
        const uint32_t length = ReadU32(p);
        p += 4;
        const uint32_t stored = Pad4(length);
        // Pad4 wraps for lengths near the top of the range: 0xFFFFFFFE pads to 0, which the first
        // test catches. An odd length cannot hold whole UTF-16 units.
        if (length > stored || static_cast<uint64_t>(end - p) < stored ||
            (type == CEVT_LPWSTR && (length & 1)))
            return false;
        p += stored;
    }
    return true;
}

namespace {

// Where the property starts and ends in the record, or npos.
struct Span {
    size_t begin = std::string::npos;
    size_t end = 0;
};

Span Locate(std::string_view record, CEPROPID tag)
{
    Span span;
    auto ref = FindProp(record, tag);
    if (ref) {
        // A variable value follows tag and length, a fixed one only the tag. A 10-byte text whose
        // data begins at offset 28 spans 20 to 40, padding included.
        size_t header = IsVariableType(TypeFromPropID(tag)) ? 8 : 4;
        span.begin = static_cast<size_t>(ref->data - record.data()) - header;
        span.end = static_cast<size_t>(ref->data - record.data()) + Pad4(ref->size);
    }
    return span;
}

std::string Encode(CEPROPID tag, const void* data, uint32_t size)
{
    std::string out;
    WORD type = TypeFromPropID(tag);
    bool variable = IsVariableType(type);
    // A 6-byte text takes 4 + 4 + 8 = 16 bytes. The resize below fills with zeros, so padding and
    // the rest of a fixed value given too short are zero.
    uint32_t stored = variable ? Pad4(size) : FixedSize(type);
    out.resize(4 + (variable ? 4 : 0) + stored, '\0');
    std::memcpy(out.data(), &tag, 4);
    char* p = out.data() + 4;
    if (variable) {
        std::memcpy(p, &size, 4);
        p += 4;
    }
    if (data && size)
        std::memcpy(p, data, variable ? size : std::min(size, stored));
    return out;
}

} // namespace

// The result points into the record and owns nothing.
std::optional<PropRef> FindProp(std::string_view record, CEPROPID tag)
{
    // The first match wins, so the walk stops there: a fault further on
    // would not have hidden it either.
    std::optional<PropRef> found;
    ForEachPropUntil(record, [&](const PropRef& ref) {
        if (ref.tag != tag)
            return false;
        found = ref;
        return true;
    });
    return found;
}

bool HasProp(std::string_view record, CEPROPID tag)
{
    return FindProp(record, tag).has_value();
}

void SetProp(std::string& record, CEPROPID tag, const void* data, uint32_t size)
{
    Span span = Locate(record, tag);
    const bool variable = IsVariableType(TypeFromPropID(tag));
    // The 8 is tag and length. Going from 6 to 8 text bytes stays in place, as both are stored in
    // 8; 10 bytes need 12 and take the path through Encode.
    if (span.begin != std::string::npos && (!variable || Pad4(size) == span.end - span.begin - 8)) {
        // A value of the same stored size is written where the old one was:
        // the common case of a changed time or number moves no bytes.
        char* p = record.data() + span.begin + 4;
        const uint32_t stored = static_cast<uint32_t>(span.end - span.begin) - (variable ? 8 : 4);
        if (variable) {
            std::memcpy(p, &size, 4);
            p += 4;
        }
        // Clears what a longer old value would leave in the padding. data must therefore not point
        // into the value being replaced.
        std::memset(p, 0, stored);
        if (data && size)
            std::memcpy(p, data, std::min(size, stored));
        return;
    }
    std::string encoded = Encode(tag, data, size);
    if (span.begin == std::string::npos)
        record += encoded;
    else
        record.replace(span.begin, span.end - span.begin, encoded);
}

// Removes the first match only; a second property with the same tag would be found from then on.
bool RemoveProp(std::string& record, CEPROPID tag)
{
    Span span = Locate(record, tag);
    if (span.begin == std::string::npos)
        return false;
    record.erase(span.begin, span.end - span.begin);
    return true;
}

std::optional<uint32_t> FindU32(std::string_view record, CEPROPID tag)
{
    auto ref = FindProp(record, tag);
    // Only the size is checked, not the type: any fixed 4-byte value is returned as its raw bits.
    if (!ref || ref->size != 4)
        return std::nullopt;
    return ReadU32(ref->data);
}

uint32_t GetU32(std::string_view record, CEPROPID tag, uint32_t fallback)
{
    return FindU32(record, tag).value_or(fallback);
}

std::wstring GetText(std::string_view record, CEPROPID tag)
{
    auto ref = FindProp(record, tag);
    if (!ref)
        return {};
    // The mask matters for tags that are not texts: a 5-byte blob gives two characters from 4
    // bytes.
    std::wstring text(ref->size / 2, L'\0');
    std::memcpy(text.data(), ref->data, ref->size & ~1u);
    return text;
}

std::optional<FILETIME> FindFileTime(std::string_view record, CEPROPID tag)
{
    auto ref = FindProp(record, tag);
    if (!ref || ref->size != 8)
        return std::nullopt;
    FILETIME ft;
    std::memcpy(&ft, ref->data, 8);
    return ft;
}

std::string GetBytes(std::string_view record, CEPROPID tag)
{
    // Absent and empty properties both give an empty string; the padding is not part of ref->size.
    auto ref = FindProp(record, tag);
    if (!ref)
        return {};
    return std::string(ref->data, ref->size);
}

void SetU32(std::string& record, CEPROPID tag, uint32_t value)
{
    SetProp(record, tag, &value, 4);
}

void SetText(std::string& record, CEPROPID tag, std::wstring_view text)
{
    // The size is in bytes, not characters, and has no terminator in it.
    SetProp(record, tag, text.data(), static_cast<uint32_t>(text.size() * sizeof(wchar_t)));
}

void SetFileTime(std::string& record, CEPROPID tag, const FILETIME& value)
{
    SetProp(record, tag, &value, 8);
}

void SetBytes(std::string& record, CEPROPID tag, std::string_view bytes)
{
    SetProp(record, tag, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

} // namespace tarvel::pimstore
