#pragma once
// The pieces of the AVX-512 row lookups: the game's permute form (palette_lookup.cpp) and the
// forms bench_window compares it with.
#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>

#define TOVRIN_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl")))

// The plain form of this leaves the unused lanes "undefined", which GCC 12 reports as maybe
// uninitialised; with every lane enabled the masked form is the same instruction.
TOVRIN_AVX512 inline __m512i widenBytes(__m128i bytes) {
    return _mm512_maskz_cvtepu8_epi32(0xFFFF, bytes);
}

// The first m lanes (m below 16), for a short piece of a row.
inline __mmask16 firstLanes(int32_t m) {
    return static_cast<__mmask16>((1u << m) - 1);
}

// The indices of the lanes in k, read without touching a byte outside them.
TOVRIN_AVX512 inline __m512i maskedIndices(__mmask16 k, const uint8_t* src) {
    return _mm512_maskz_cvtepu8_epi32(k, _mm_maskz_loadu_epi8(k, src));
}

// The 256 entries in sixteen registers.
TOVRIN_AVX512 inline void loadTable(__m512i* t, const uint32_t* colours) {
    for (int j = 0; j < 16; ++j) t[j] = _mm512_loadu_si512(colours + 16 * j);
}

// The whole table in sixteen registers: each two-register permute looks up one block of 32
// entries for sixteen pixels, and bits 5 to 7 of the index pick among the eight blocks.
TOVRIN_AVX512 inline __m512i permuteLookup16(const __m512i* t, __m512i idx) {
    const __mmask16 b5 = _mm512_test_epi32_mask(idx, _mm512_set1_epi32(32));
    const __mmask16 b6 = _mm512_test_epi32_mask(idx, _mm512_set1_epi32(64));
    const __mmask16 b7 = _mm512_test_epi32_mask(idx, _mm512_set1_epi32(128));
    const __m512i q0 = _mm512_mask_blend_epi32(b5, _mm512_permutex2var_epi32(t[0], idx, t[1]),
                                               _mm512_permutex2var_epi32(t[2], idx, t[3]));
    const __m512i q1 = _mm512_mask_blend_epi32(b5, _mm512_permutex2var_epi32(t[4], idx, t[5]),
                                               _mm512_permutex2var_epi32(t[6], idx, t[7]));
    const __m512i q2 = _mm512_mask_blend_epi32(b5, _mm512_permutex2var_epi32(t[8], idx, t[9]),
                                               _mm512_permutex2var_epi32(t[10], idx, t[11]));
    const __m512i q3 = _mm512_mask_blend_epi32(b5, _mm512_permutex2var_epi32(t[12], idx, t[13]),
                                               _mm512_permutex2var_epi32(t[14], idx, t[15]));
    return _mm512_mask_blend_epi32(b7, _mm512_mask_blend_epi32(b6, q0, q1),
                                   _mm512_mask_blend_epi32(b6, q2, q3));
}

#endif  // __x86_64__
