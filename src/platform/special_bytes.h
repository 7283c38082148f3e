// SPDX-License-Identifier: MIT
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

// The byte that, first on a line, ends a text.
inline constexpr char endOfText = 26;

// Bit i of each set for each byte i of 64 that is an LF, a CR or a 26.
struct Specials {
    std::uint64_t lf;
    std::uint64_t cr;
    std::uint64_t sub;
};

// Of the 64 bytes from p on, which must all be readable.
#if defined(__SSE2__)
inline Specials specialBytes(const char* p) {
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i sub = _mm_set1_epi8(endOfText);
    Specials found{0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const auto bits = [&](__m128i c) {
            const auto mask =
                static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, c)));
            return std::uint64_t(mask) << (16 * i);
        };
        found.lf |= bits(lf);
        found.cr |= bits(cr);
        found.sub |= bits(sub);
    }
    return found;
}

// Whether the 64 bytes from a on are those from b on; all must be readable.
inline bool sameBytes(const char* a, const char* b) {
    __m128i same = _mm_set1_epi8(-1);
    for (int i = 0; i < 4; ++i) {
        same = _mm_and_si128(
            same, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * i)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * i))));
    }
    return _mm_movemask_epi8(same) == 0xffff;
}

// Bit i for each byte i of the 64 from a on that is not byte i from b on.
inline std::uint64_t differingBytes(const char* a, const char* b) {
    std::uint64_t same = 0;
    for (int i = 0; i < 4; ++i) {
        const auto mask = static_cast<std::uint16_t>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * i)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * i)))));
        same |= std::uint64_t(mask) << (16 * i);
    }
    return ~same;
}

// How many of the 16 bytes from a on are those from b on before the first that is not; 16 when
// all are.
inline int sameLead(const char* a, const char* b) {
    const auto same = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)))));
    return std::countr_one(same);
}

// Bit i for each byte i of the 16 from p on that is an LF, a CR or a 26.
inline unsigned specialLead(const char* p) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i any = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                                                  _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))),
                                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8(endOfText)));
    return static_cast<unsigned>(_mm_movemask_epi8(any));
}
#else
// The high bit of each byte of the word that is zero, and of no other.
inline constexpr std::uint64_t zeroBytes(std::uint64_t x) {
    constexpr std::uint64_t low7 = 0x7f7f7f7f7f7f7f7f;
    return ~(((x & low7) + low7) | x | low7);
}

static_assert(std::endian::native == std::endian::little, "the first byte of a word is its lowest");

// The eight high bits of the word's bytes gathered into its lowest byte, the first byte's lowest.
inline constexpr std::uint64_t highBits(std::uint64_t x) {
    return ((x >> 7 & 0x0101010101010101) * 0x0102040810204080) >> 56;
}

inline Specials specialBytes(const char* p) {
    Specials found{0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        std::uint64_t word;
        std::memcpy(&word, p + 8 * i, 8);
        const auto bits = [&](char c) {
            return highBits(zeroBytes(word ^ (0x0101010101010101 * std::uint8_t(c)))) << (8 * i);
        };
        found.lf |= bits('\n');
        found.cr |= bits('\r');
        found.sub |= bits(endOfText);
    }
    return found;
}

inline bool sameBytes(const char* a, const char* b) {
    return std::memcmp(a, b, 64) == 0;
}

inline std::uint64_t differingBytes(const char* a, const char* b) {
    std::uint64_t differ = 0;
    for (int i = 0; i < 8; ++i) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a + 8 * i, 8);
        std::memcpy(&y, b + 8 * i, 8);
        differ |= (highBits(zeroBytes(x ^ y)) ^ 0xff) << (8 * i);
    }
    return differ;
}

inline int sameLead(const char* a, const char* b) {
    for (int i = 0; i < 16; ++i) {
        if (a[i] != b[i]) {
            return i;
        }
    }
    return 16;
}

inline unsigned specialLead(const char* p) {
    unsigned found = 0;
    for (int i = 0; i < 16; ++i) {
        found |= unsigned(p[i] == '\n' || p[i] == '\r' || p[i] == endOfText) << i;
    }
    return found;
}
#endif

} // namespace platform
