#include "platform/pimstore/store/Crc32.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tarvel::pimstore {

namespace {

// Eight tables let the loop take eight bytes a step; the store checks every
// byte of a large file when it opens it.
using Tables = std::array<std::array<uint32_t, 256>, 8>;

Tables MakeTables(uint32_t polynomial)
{
    Tables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? polynomial ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i)
        for (int k = 1; k < 8; ++k)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}

uint32_t SliceBy8(const Tables& t, const unsigned char* p, size_t size, uint32_t c)
{
    while (size >= 8) {
        uint32_t lo = c ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                           uint32_t(p[3]) << 24);
        uint32_t hi =
            uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
            t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
        p += 8;
        size -= 8;
    }
    while (size--)
        c = t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return c;
}

#if defined(__x86_64__)
// The processor's instruction takes three steps before its result can go
// into the next one: three blocks checked side by side go three times as
// fast, their checksums then joined by shifting the earlier ones over the
// length of the later ones (as for that many zero bytes).
constexpr size_t kLongBlock = 8192;
constexpr size_t kShortBlock = 256;

uint32_t MatrixTimes(const uint32_t* matrix, uint32_t vector)
{
    uint32_t sum = 0;
    for (; vector; vector >>= 1, ++matrix)
        if (vector & 1)
            sum ^= *matrix;
    return sum;
}

void MatrixSquare(uint32_t* square, const uint32_t* matrix)
{
    for (int n = 0; n < 32; ++n)
        square[n] = MatrixTimes(matrix, matrix[n]);
}

// Tables that shift a checksum over length zero bytes (a power of two),
// a byte of the checksum at a time.
using ShiftTables = std::array<std::array<uint32_t, 256>, 4>;

ShiftTables MakeShiftTables(size_t length)
{
    uint32_t odd[32], even[32];
    odd[0] = 0x82F63B78u; // one zero bit
    for (int n = 1; n < 32; ++n)
        odd[n] = 1u << (n - 1);
    MatrixSquare(even, odd); // two
    MatrixSquare(odd, even); // four
    const uint32_t* op = odd;
    for (;;) {
        MatrixSquare(even, odd); // eight, thirty-two, ... bits
        op = even;
        length >>= 1;
        if (length == 0)
            break;
        MatrixSquare(odd, even);
        op = odd;
        length >>= 1;
        if (length == 0)
            break;
    }
    ShiftTables t{};
    for (uint32_t n = 0; n < 256; ++n)
        for (int b = 0; b < 4; ++b)
            t[b][n] = MatrixTimes(op, n << (8 * b));
    return t;
}

uint32_t Shift(const ShiftTables& t, uint32_t c)
{
    return t[0][c & 0xFF] ^ t[1][(c >> 8) & 0xFF] ^ t[2][(c >> 16) & 0xFF] ^ t[3][c >> 24];
}

__attribute__((target("sse4.2"))) uint64_t Crc32cBlocks(const unsigned char*& p, size_t& size,
                                                        uint64_t c, size_t block,
                                                        const ShiftTables& shift)
{
    while (size >= 3 * block) {
        uint64_t c1 = 0, c2 = 0;
        for (size_t at = 0; at < block; at += 8) {
            uint64_t w0, w1, w2;
            std::memcpy(&w0, p + at, 8);
            std::memcpy(&w1, p + block + at, 8);
            std::memcpy(&w2, p + 2 * block + at, 8);
            c = __builtin_ia32_crc32di(c, w0);
            c1 = __builtin_ia32_crc32di(c1, w1);
            c2 = __builtin_ia32_crc32di(c2, w2);
        }
        c = Shift(shift, static_cast<uint32_t>(c)) ^ c1;
        c = Shift(shift, static_cast<uint32_t>(c)) ^ c2;
        p += 3 * block;
        size -= 3 * block;
    }
    return c;
}
#endif

#if defined(__x86_64__)
#define TARVEL_CLMUL __attribute__((target("pclmul,sse4.1")))

TARVEL_CLMUL inline __m128i Load16(const unsigned char* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The remainder x carried 16 bytes (by = x^(128+-32) mod P) or 64 bytes
// (x^(512+-32)) on, joined to the bytes found there.
TARVEL_CLMUL inline __m128i Fold(__m128i x, __m128i by, __m128i next)
{
    return _mm_xor_si128(
        _mm_xor_si128(_mm_clmulepi64_si128(x, by, 0x00), _mm_clmulepi64_si128(x, by, 0x11)), next);
}

// CRC-32 has no instruction of its own: it is folded with carry-less
// multiplies, four 16-byte lanes at once, then the lanes into one, that
// into 64 bits, and those reduced to 32 (Barrett), all in the bit-reflected
// form. c is the running remainder; whole 16-byte blocks of at least 64
// bytes are taken, and p and size move past them.
TARVEL_CLMUL uint32_t FoldedCrc32(const unsigned char*& p, size_t& size, uint32_t c)
{
    const __m128i by64 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i by16 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i by4 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i barrett = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    __m128i x1 = _mm_xor_si128(Load16(p), _mm_cvtsi32_si128(static_cast<int>(c)));
    __m128i x2 = Load16(p + 16);
    __m128i x3 = Load16(p + 32);
    __m128i x4 = Load16(p + 48);
    p += 64;
    size -= 64;
    for (; size >= 64; p += 64, size -= 64) {
        x1 = Fold(x1, by64, Load16(p));
        x2 = Fold(x2, by64, Load16(p + 16));
        x3 = Fold(x3, by64, Load16(p + 32));
        x4 = Fold(x4, by64, Load16(p + 48));
    }
    x1 = Fold(x1, by16, x2);
    x1 = Fold(x1, by16, x3);
    x1 = Fold(x1, by16, x4);
    for (; size >= 16; p += 16, size -= 16)
        x1 = Fold(x1, by16, Load16(p));
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, by16, 0x10));
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 4),
                       _mm_clmulepi64_si128(_mm_and_si128(x1, low32), by4, 0x00));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), barrett, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
    return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, t), 1));
}

bool HasCarrylessMultiply()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("pclmul") != 0 && __builtin_cpu_supports("sse4.1") != 0;
    }();
    return has;
}
#endif

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("sse4.2"))) uint32_t HardwareCrc32c(const unsigned char* p, size_t size,
                                                          uint32_t c)
{
#if defined(__x86_64__)
    uint64_t wide = c;
    if (size >= 3 * kShortBlock) {
        static const ShiftTables longShift = MakeShiftTables(kLongBlock);
        static const ShiftTables shortShift = MakeShiftTables(kShortBlock);
        wide = Crc32cBlocks(p, size, wide, kLongBlock, longShift);
        wide = Crc32cBlocks(p, size, wide, kShortBlock, shortShift);
    }
    while (size >= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        wide = __builtin_ia32_crc32di(wide, word);
        p += 8;
        size -= 8;
    }
    c = static_cast<uint32_t>(wide);
#endif
    while (size--)
        c = __builtin_ia32_crc32qi(c, *p++);
    return c;
}

bool HasHardwareCrc32c()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("sse4.2") != 0;
    }();
    return has;
}
#endif

} // namespace

uint32_t Crc32(const void* data, size_t size, uint32_t previous)
{
    static const Tables tables = MakeTables(0xEDB88320u);
    const auto* p = static_cast<const unsigned char*>(data);
    uint32_t c = ~previous;
#if defined(__x86_64__)
    if (size >= 64 && HasCarrylessMultiply())
        c = FoldedCrc32(p, size, c);
#endif
    return ~SliceBy8(tables, p, size, c);
}

uint32_t Crc32c(const void* data, size_t size, uint32_t previous)
{
    const auto* p = static_cast<const unsigned char*>(data);
#if defined(__x86_64__) || defined(__i386__)
    if (HasHardwareCrc32c())
        return ~HardwareCrc32c(p, size, ~previous);
#endif
    static const Tables tables = MakeTables(0x82F63B78u);
    return ~SliceBy8(tables, p, size, ~previous);
}

} // namespace tarvel::pimstore
