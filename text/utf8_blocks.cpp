#include "text/utf8_blocks.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace vextil::text::utf8 {

#if defined(__x86_64__) || defined(__i386__)

namespace {

struct Lookup {
    __m128i byte1High, byte1Low, byte2High;
};

[[gnu::target("ssse3"), gnu::always_inline]] inline __m128i highNibbles(__m128i v) {
    return _mm_and_si128(_mm_srli_epi16(v, 4), _mm_set1_epi8(0x0F));
}

// The errors that show in `input`, with the 16 bytes in front of it in `prev`.
[[gnu::target("ssse3"), gnu::always_inline]] inline __m128i errorsIn(__m128i input, __m128i prev,
                                                                     const Lookup& t) {
    const __m128i prev1 = _mm_alignr_epi8(input, prev, 15);
    const __m128i sc = _mm_and_si128(
        _mm_and_si128(_mm_shuffle_epi8(t.byte1High, highNibbles(prev1)),
                      _mm_shuffle_epi8(t.byte1Low, _mm_and_si128(prev1, _mm_set1_epi8(0x0F)))),
        _mm_shuffle_epi8(t.byte2High, highNibbles(input)));
    const __m128i prev2 = _mm_alignr_epi8(input, prev, 14);
    const __m128i prev3 = _mm_alignr_epi8(input, prev, 13);
    const __m128i must23 = _mm_or_si128(_mm_subs_epu8(prev2, _mm_set1_epi8(char(0xE0 - 0x80))),
                                        _mm_subs_epu8(prev3, _mm_set1_epi8(char(0xF0 - 0x80))));
    return _mm_xor_si128(_mm_and_si128(must23, _mm_set1_epi8(char(0x80))), sc);
}

// The three tables, each bit an error that a pair of bytes can show: indexed by the high and
// the low nibble of the first byte and by the high nibble of the second.
Lookup lookupTables() {
    constexpr std::uint8_t kTooShort = 1 << 0;
    constexpr std::uint8_t kTooLong = 1 << 1;
    constexpr std::uint8_t kOverlong3 = 1 << 2;
    constexpr std::uint8_t kTooLarge = 1 << 3;
    constexpr std::uint8_t kSurrogate = 1 << 4;
    constexpr std::uint8_t kOverlong2 = 1 << 5;
    constexpr std::uint8_t kTooLarge1000 = 1 << 6;
    constexpr std::uint8_t kOverlong4 = 1 << 6;
    constexpr std::uint8_t kTwoConts = 1 << 7;
    constexpr std::uint8_t kCarry = kTooShort | kTooLong | kTwoConts;
    auto table = [](std::uint8_t a0, std::uint8_t a1, std::uint8_t a2, std::uint8_t a3,
                    std::uint8_t a4, std::uint8_t a5, std::uint8_t a6, std::uint8_t a7,
                    std::uint8_t a8, std::uint8_t a9, std::uint8_t a10, std::uint8_t a11,
                    std::uint8_t a12, std::uint8_t a13, std::uint8_t a14, std::uint8_t a15) {
        return _mm_setr_epi8(char(a0), char(a1), char(a2), char(a3), char(a4), char(a5), char(a6),
                             char(a7), char(a8), char(a9), char(a10), char(a11), char(a12),
                             char(a13), char(a14), char(a15));
    };
    const __m128i byte1High = table(
        kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTwoConts,
        kTwoConts, kTwoConts, kTwoConts, kTooShort | kOverlong2, kTooShort,
        kTooShort | kOverlong3 | kSurrogate, kTooShort | kTooLarge | kTooLarge1000 | kOverlong4);
    const __m128i byte1Low =
        table(kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry,
              kCarry | kTooLarge, kCarry | kTooLarge | kTooLarge1000,
              kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
              kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
              kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
              kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000 | kSurrogate,
              kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000);
    const __m128i byte2High = table(
        kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
        kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,
        kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
        kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
        kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge, kTooShort, kTooShort, kTooShort,
        kTooShort);
    return Lookup{byte1High, byte1Low, byte2High};
}

// Keiser and Lemire's lookup validation ("Validating UTF-8 in less than one instruction per
// byte", 2021): three table lookups, on the nibbles of each byte and of the byte before it, name
// every error a pair of bytes can show; that a third or fourth byte is a continuation is checked
// from the bytes two and three before it. Written here because no library for it is packaged.
[[gnu::target("ssse3")]] std::size_t suspectStretch(std::string_view bytes) {
    const Lookup t = lookupTables();
    const std::size_t n = bytes.size();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    __m128i prev = _mm_setzero_si128();
    std::size_t at = 0;
    // Four blocks at a time, their errors gathered; a block at a time for the rest.
    for (; at + 64 <= n; at += 64) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + 48));
        const __m128i error = _mm_or_si128(_mm_or_si128(errorsIn(a, prev, t), errorsIn(b, a, t)),
                                           _mm_or_si128(errorsIn(c, b, t), errorsIn(d, c, t)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(error, _mm_setzero_si128())) != 0xFFFF)
            return at;
        prev = d;
    }
    for (; at + 16 <= n; at += 16) {
        const __m128i input = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        const __m128i error = errorsIn(input, prev, t);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(error, _mm_setzero_si128())) != 0xFFFF)
            return at;
        prev = input;
    }
    // The rest, padded with ASCII; an incomplete character at the end meets the padding.
    alignas(16) unsigned char last[16] = {};
    for (std::size_t k = 0; at + k < n; ++k)
        last[k] = p[at + k];
    const __m128i error = errorsIn(_mm_load_si128(reinterpret_cast<const __m128i*>(last)), prev, t);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(error, _mm_setzero_si128())) != 0xFFFF)
        return at;
    return std::string_view::npos;
}

// The same 32 bytes at a time, where the processor has AVX2: the lookups work on each half of
// 16 bytes as the SSSE3 ones do, and the bytes in front of each half come from the half, or the
// block, before it.
struct Lookup256 {
    __m256i byte1High, byte1Low, byte2High;
};

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i highNibbles(__m256i v) {
    return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i errorsIn(__m256i input, __m256i prev,
                                                                    const Lookup256& t) {
    const __m256i before = _mm256_permute2x128_si256(prev, input, 0x21);
    const __m256i prev1 = _mm256_alignr_epi8(input, before, 15);
    const __m256i sc = _mm256_and_si256(
        _mm256_and_si256(
            _mm256_shuffle_epi8(t.byte1High, highNibbles(prev1)),
            _mm256_shuffle_epi8(t.byte1Low, _mm256_and_si256(prev1, _mm256_set1_epi8(0x0F)))),
        _mm256_shuffle_epi8(t.byte2High, highNibbles(input)));
    const __m256i prev2 = _mm256_alignr_epi8(input, before, 14);
    const __m256i prev3 = _mm256_alignr_epi8(input, before, 13);
    const __m256i must23 =
        _mm256_or_si256(_mm256_subs_epu8(prev2, _mm256_set1_epi8(char(0xE0 - 0x80))),
                        _mm256_subs_epu8(prev3, _mm256_set1_epi8(char(0xF0 - 0x80))));
    return _mm256_xor_si256(_mm256_and_si256(must23, _mm256_set1_epi8(char(0x80))), sc);
}

[[gnu::target("avx2")]] std::size_t suspectStretch256(std::string_view bytes) {
    const Lookup small = lookupTables();
    const Lookup256 t{_mm256_broadcastsi128_si256(small.byte1High),
                      _mm256_broadcastsi128_si256(small.byte1Low),
                      _mm256_broadcastsi128_si256(small.byte2High)};
    const std::size_t n = bytes.size();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    __m256i prev = _mm256_setzero_si256();
    std::size_t at = 0;
    for (; at + 64 <= n; at += 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at + 32));
        const __m256i error = _mm256_or_si256(errorsIn(a, prev, t), errorsIn(b, a, t));
        if (!_mm256_testz_si256(error, error))
            return at;
        prev = b;
    }
    // The rest, padded with ASCII; an incomplete character at the end meets the padding.
    alignas(32) unsigned char last[64] = {};
    for (std::size_t k = 0; at + k < n; ++k)
        last[k] = p[at + k];
    const __m256i a = _mm256_load_si256(reinterpret_cast<const __m256i*>(last));
    const __m256i b = _mm256_load_si256(reinterpret_cast<const __m256i*>(last + 32));
    const __m256i error = _mm256_or_si256(errorsIn(a, prev, t), errorsIn(b, a, t));
    if (!_mm256_testz_si256(error, error))
        return at;
    return std::string_view::npos;
}

} // namespace

std::optional<std::size_t> firstSuspectStretch(std::string_view bytes) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (avx2)
        return suspectStretch256(bytes);
    if (!ssse3)
        return std::nullopt;
    return suspectStretch(bytes);
}

std::optional<std::size_t> firstSuspectStretch16(std::string_view bytes) {
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (!ssse3)
        return std::nullopt;
    return suspectStretch(bytes);
}

#else

std::optional<std::size_t> firstSuspectStretch(std::string_view) {
    return std::nullopt;
}

std::optional<std::size_t> firstSuspectStretch16(std::string_view) {
    return std::nullopt;
}

#endif

} // namespace vextil::text::utf8
