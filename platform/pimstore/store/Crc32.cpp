#include "platform/pimstore/store/Crc32.h"

#include <array>
#include <cstring>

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
    return ~SliceBy8(tables, static_cast<const unsigned char*>(data), size, ~previous);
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
