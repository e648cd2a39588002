/*
 * Carries property values between a record's bytes and CEPROPVAL structures. For a read, the
 * selecting functions list the values as OutValues, which hold pointers and no copies, so the
 * bytes behind them must stay until PackValues has run. PackValues measures the list with
 * PackedSize, sees to the buffer and lets Fill copy everything into that one block. Fill checks no
 * bounds: it and PackedSize must agree on which types take room after the array. EncodeValue goes
 * the other way, one value at a time.
 */
#include "platform/pimstore/store/PropBuffer.h"

#include <cstring>

namespace tarvel::pimstore {

std::vector<OutValue> SelectValues(std::string_view record, const CEPROPID* tags, WORD count)
{
    std::vector<OutValue> values(count);
    SelectValuesInto(record, tags, count, values.data());
    return values;
}

void SelectValuesInto(std::string_view record, const CEPROPID* tags, WORD count, OutValue* out)
{
    for (WORD i = 0; i < count; ++i)
        out[i] = OutValue{tags[i], false, nullptr, 0};
    // The inner loop does not stop at a match, so a tag asked for twice is filled in both places.
    // If the record holds a tag twice, its first value wins.
    ForEachProp(record, [&](const PropRef& ref) {
        for (WORD i = 0; i < count; ++i) {
            OutValue& v = out[i];
            if (v.tag == ref.tag && !v.found) {
                v.found = true;
                v.data = ref.data;
                v.size = ref.size;
            }
        }
    });
}

std::vector<OutValue> AllValues(std::string_view record)
{
    std::vector<OutValue> values;
    ForEachProp(record, [&](const PropRef& ref) {
        values.push_back({ref.tag, true, ref.data, ref.size});
    });
    return values;
}

DWORD PackedSize(std::span<const OutValue> values)
{
    DWORD size = static_cast<DWORD>(values.size() * sizeof(CEPROPVAL));
    for (const OutValue& v : values) {
        if (!v.found)
            continue;
        // Other types fit inside the CEPROPVAL itself and add nothing. A number, a text of 5
        // characters and a blob of 3 bytes need three CEPROPVALs plus 12 plus 3 bytes.
        WORD type = TypeFromPropID(v.tag);
        if (type == CEVT_LPWSTR)
            size += v.size + static_cast<DWORD>(sizeof(wchar_t));
        else if (type == CEVT_BLOB || type == CEVT_STREAM)
            size += v.size;
    }
    return size;
}

namespace {

// Writes the array in the order of values, with pointers into the same buffer, so the block must
// not be moved afterwards without packing again.
void Fill(std::span<const OutValue> values, BYTE* buffer)
{
    auto* records = reinterpret_cast<CEPROPVAL*>(buffer);
    // Texts go first so that they stay aligned however long the blobs are.
    BYTE* data = buffer + values.size() * sizeof(CEPROPVAL);
    // The first pass writes each record's header, numbers and texts, the second only the blobs. In
    // a single pass a blob of 3 bytes would leave the next text at an odd address.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < values.size(); ++i) {
            const OutValue& v = values[i];
            CEPROPVAL& out = records[i];
            WORD type = TypeFromPropID(v.tag);
            bool text = type == CEVT_LPWSTR;
            bool blob = type == CEVT_BLOB || type == CEVT_STREAM;
            if (pass == 0) {
                std::memset(&out, 0, sizeof(out));
                out.propid = v.tag;
                if (!v.found) {
                    out.wFlags = CEDB_PROPNOTFOUND;
                    continue;
                }
                // Integers are held in 4 bytes whatever their type, and the narrow ones are cut
                // down below. A shorter value reads as 0.
                uint32_t u = v.size >= 4 ? ReadU32(v.data) : 0;
                switch (type) {
                case CEVT_I2:
                    out.val.iVal = static_cast<short>(u);
                    break;
                case CEVT_UI2:
                    out.val.uiVal = static_cast<USHORT>(u);
                    break;
                case CEVT_I4:
                    out.val.lVal = static_cast<long>(u);
                    break;
                case CEVT_BOOL:
                    out.val.boolVal = static_cast<BOOL>(u);
                    break;
                case CEVT_UI4:
                case CEVT_RECID:
                    out.val.ulVal = u;
                    break;
                case CEVT_R8:
                    std::memcpy(&out.val.dblVal, v.data, 8);
                    break;
                case CEVT_FILETIME:
                    std::memcpy(&out.val.filetime, v.data, 8);
                    break;
                default:
                    break;
                }
                if (text) {
                    out.val.lpwstr = reinterpret_cast<LPWSTR>(data);
                    std::memcpy(data, v.data, v.size);
                    // Stored texts have no terminator; PackedSize has counted the room for this
                    // one. An empty text thus still gets a valid pointer, to the terminator alone.
                    std::memset(data + v.size, 0, sizeof(wchar_t));
                    data += v.size + sizeof(wchar_t);
                    // The field has 16 bits, so a longer length shows as 65535 instead of wrapping
                    // to a small number.
                    out.wLenData = static_cast<WORD>(v.size < 0xFFFF ? v.size : 0xFFFF);
                }
            } else if (v.found && blob) {
                out.val.blob.dwCount = v.size;
                // An empty blob gets null, as the address here would belong to the next blob or
                // lie past the end of the buffer.
                out.val.blob.lpb = v.size ? data : nullptr;
                if (v.size)
                    std::memcpy(data, v.data, v.size);
                data += v.size;
                out.wLenData = static_cast<WORD>(v.size < 0xFFFF ? v.size : 0xFFFF);
            }
        }
    }
}

} // namespace

HRESULT PackValues(std::span<const OutValue> values, DWORD flags, BYTE** buffer, DWORD* size,
                   HANDLE heap)
{
    if (!size)
        return E_POINTER;
    DWORD needed = PackedSize(values);
    if (flags & CEDB_ALLOWREALLOC) {
        if (!buffer)
            return E_POINTER;
        if (!*buffer || *size < needed) {
            if (!heap)
                heap = GetProcessHeap();
            // With no values at all one byte is still allocated, so that success leaves the caller
            // a buffer that is not null.
            DWORD bytes = needed ? needed : 1;
            // An existing buffer must come from this same heap. If growing fails, the old block
            // stays valid and the caller still owns it.
            void* block = *buffer ? HeapReAlloc(heap, HEAP_ZERO_MEMORY, *buffer, bytes)
                                  : HeapAlloc(heap, HEAP_ZERO_MEMORY, bytes);
            if (!block)
                return E_OUTOFMEMORY;
            *buffer = static_cast<BYTE*>(block);
        }
    } else if (!buffer || !*buffer || *size < needed) {
        *size = needed;
        // The size is already set, so the caller can provide that much and call again.
        return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    }
    Fill(values, *buffer);
    *size = needed;
    return S_OK;
}

bool EncodeValue(const CEPROPVAL& value, std::string& bytes)
{
    WORD type = TypeFromPropID(value.propid);
    // The default case below reads whatever type is left as a blob, so unsupported types have to
    // be turned away first. bytes is left as it was whenever the result is false.
    if (!IsSupportedType(type))
        return false;
    uint32_t u = 0;
    switch (type) {
    case CEVT_I2:
        // Widened with its sign: -1 becomes 0xFFFFFFFF, which Fill cuts back to -1.
        u = static_cast<uint32_t>(static_cast<int32_t>(value.val.iVal));
        break;
    case CEVT_UI2:
        u = value.val.uiVal;
        break;
    case CEVT_I4:
        u = static_cast<uint32_t>(value.val.lVal);
        break;
    case CEVT_BOOL:
        // Any value other than zero is stored as 1.
        u = value.val.boolVal ? 1u : 0u;
        break;
    case CEVT_UI4:
    case CEVT_RECID:
        u = value.val.ulVal;
        break;
    case CEVT_R8:
        bytes.assign(reinterpret_cast<const char*>(&value.val.dblVal), 8);
        return true;
    case CEVT_FILETIME:
        bytes.assign(reinterpret_cast<const char*>(&value.val.filetime), 8);
        return true;
    case CEVT_LPWSTR:
        // The terminator is left out, and a null pointer is stored like an empty text, so the two
        // cannot be told apart when read back.
        if (value.val.lpwstr)
            bytes.assign(reinterpret_cast<const char*>(value.val.lpwstr),
                         wcslen(value.val.lpwstr) * sizeof(wchar_t));
        else
            bytes.clear();
        return true;
    default:
        // A null pointer is accepted when the count is zero, which is also how Fill hands out an
        // empty blob.
        if (value.val.blob.dwCount && !value.val.blob.lpb)
            return false;
        bytes.assign(reinterpret_cast<const char*>(value.val.blob.lpb), value.val.blob.dwCount);
        return true;
    }
    bytes.assign(reinterpret_cast<const char*>(&u), 4);
    return true;
}

} // namespace tarvel::pimstore
