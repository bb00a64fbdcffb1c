// The row lookups the game never chooses, kept to measure the one it does against them:
// gathers (AVX2 and AVX-512) and the permute form with stores that bypass the caches.
#include "palette_lookup_forms.h"

#include <cstddef>

#include "gfx/palette_lookup_avx512.h"

namespace {

#if defined(__x86_64__)

#define TOVRIN_AVX2 __attribute__((target("avx2")))

TOVRIN_AVX512 inline __m512i gather16(__m512i idx, const uint32_t* colours) {
    return _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), 0xFFFF, idx, colours, 4);
}

// Eight pixels per gather; the last pixels short of eight one by one.
TOVRIN_AVX2 void lookupAvx2Gather(const uint8_t* src, uint32_t* dst, int32_t n,
                                  const uint32_t* colours) {
    const int* table = reinterpret_cast<const int*>(colours);
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m256i lo = _mm256_cvtepu8_epi32(bytes);
        const __m256i hi = _mm256_cvtepu8_epi32(_mm_srli_si128(bytes, 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                            _mm256_i32gather_epi32(table, lo, 4));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 8),
                            _mm256_i32gather_epi32(table, hi, 4));
    }
    if (i + 8 <= n) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                            _mm256_i32gather_epi32(table, _mm256_cvtepu8_epi32(bytes), 4));
        i += 8;
    }
    for (; i < n; ++i) dst[i] = colours[src[i]];
}

// Sixteen pixels per gather; the rest of the row through a mask, which reads and writes no
// byte outside it.
TOVRIN_AVX512 void lookupAvx512Gather(const uint8_t* src, uint32_t* dst, int32_t n,
                                      const uint32_t* colours) {
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m512i idx = widenBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
        _mm512_storeu_si512(dst + i, gather16(idx, colours));
    }
    if (i < n) {
        const __mmask16 k = firstLanes(n - i);
        const __m512i idx = maskedIndices(k, src + i);
        _mm512_mask_storeu_epi32(
            dst + i, k, _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), k, idx, colours, 4));
    }
}

// The same, writing the whole cache lines of the row past the caches, so that they are not read
// first; the partial lines at its ends are written as usual. Kept for the comparison: slower
// than the cached stores in bench_window, warm and cold, and no cheaper in the game, where most
// of the row's time is the writing of the surface's memory, whatever computes the pixels.
TOVRIN_AVX512 void lookupAvx512PermuteStream(const uint8_t* src, uint32_t* dst, int32_t n,
                                             const uint32_t* colours) {
    __m512i t[16];
    loadTable(t, colours);
    const int32_t toLine =
        static_cast<int32_t>((64 - (reinterpret_cast<std::uintptr_t>(dst) & 63)) & 63) / 4;
    int32_t i = 0;
    if (toLine > 0 && n > 0) {
        const int32_t m = toLine < n ? toLine : n;
        const __mmask16 k = firstLanes(m);
        _mm512_mask_storeu_epi32(dst, k, permuteLookup16(t, maskedIndices(k, src)));
        i = m;
    }
    for (; i + 16 <= n; i += 16) {
        const __m512i idx = widenBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
        _mm512_stream_si512(reinterpret_cast<__m512i*>(dst + i), permuteLookup16(t, idx));
    }
    if (i < n) {
        const __mmask16 k = firstLanes(n - i);
        _mm512_mask_storeu_epi32(dst + i, k, permuteLookup16(t, maskedIndices(k, src + i)));
    }
    _mm_sfence();  // the lines reach memory before anyone is told about them
}

#endif  // __x86_64__

struct Forms {
    PaletteLookupForm list[3];
    std::size_t count = 0;
};

Forms findForms() {
    Forms f;
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) f.list[f.count++] = {"avx2-gather", lookupAvx2Gather};
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl")) {
        f.list[f.count++] = {"avx512-gather", lookupAvx512Gather};
        f.list[f.count++] = {"avx512-permute-stream", lookupAvx512PermuteStream};
    }
#endif
    return f;
}

}  // namespace

std::span<const PaletteLookupForm> benchLookupForms() {
    static const Forms found = findForms();
    return {found.list, found.count};
}
