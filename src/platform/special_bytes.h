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
#else
// The high bit of each byte of the word that is zero, and of no other.
inline constexpr std::uint64_t zeroBytes(std::uint64_t x) {
    constexpr std::uint64_t low7 = 0x7f7f7f7f7f7f7f7f;
    return ~(((x & low7) + low7) | x | low7);
}

static_assert(std::endian::native == std::endian::little, "the first byte of a word is its lowest");

inline Specials specialBytes(const char* p) {
    Specials found{0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        std::uint64_t word;
        std::memcpy(&word, p + 8 * i, 8);
        const auto bits = [&](char c) {
            const std::uint64_t zero = zeroBytes(word ^ (0x0101010101010101 * std::uint8_t(c)));
            // The eight high bits gathered into the top byte, the first byte's lowest.
            return ((zero >> 7) * 0x0102040810204080) >> 56 << (8 * i);
        };
        found.lf |= bits('\n');
        found.cr |= bits('\r');
        found.sub |= bits(endOfText);
    }
    return found;
}
#endif

} // namespace platform
