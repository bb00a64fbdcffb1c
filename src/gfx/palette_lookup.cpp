#include "gfx/palette_lookup.h"

#include <cstddef>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Scalar and unrolled by four: four independent loads in flight. Kept scalar, because GCC's
// vectorised form of it for plain x86-64 emulates the gathers and is slower.
TOVRIN_KEEP_SCALAR void lookupScalar(const uint8_t* src, uint32_t* dst, int32_t n,
                                     const uint32_t* colours) {
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint32_t a = colours[src[i]], b = colours[src[i + 1]];
        const uint32_t c = colours[src[i + 2]], d = colours[src[i + 3]];
        dst[i] = a;
        dst[i + 1] = b;
        dst[i + 2] = c;
        dst[i + 3] = d;
    }
    for (; i < n; ++i) dst[i] = colours[src[i]];
}

#if defined(__x86_64__)

#define TOVRIN_AVX2 __attribute__((target("avx2")))
#define TOVRIN_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl")))

// The plain forms of these two leave the unused lanes "undefined", which GCC 12 reports as
// maybe uninitialised; with every lane enabled the masked forms are the same instructions.
TOVRIN_AVX512 inline __m512i widenBytes(__m128i bytes) {
    return _mm512_maskz_cvtepu8_epi32(0xFFFF, bytes);
}
TOVRIN_AVX512 inline __m512i gather16(__m512i idx, const uint32_t* colours) {
    return _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), 0xFFFF, idx, colours, 4);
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

TOVRIN_AVX512 void lookupAvx512Permute(const uint8_t* src, uint32_t* dst, int32_t n,
                                       const uint32_t* colours) {
    __m512i t[16];
    loadTable(t, colours);
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m512i idx = widenBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
        _mm512_storeu_si512(dst + i, permuteLookup16(t, idx));
    }
    if (i < n) {
        const __mmask16 k = firstLanes(n - i);
        _mm512_mask_storeu_epi32(dst + i, k, permuteLookup16(t, maskedIndices(k, src + i)));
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
    PaletteLookupForm list[5];
    std::size_t count = 0;
    PaletteLookup fastest = lookupScalar;
};

Forms findForms() {
    Forms f;
    f.list[f.count++] = {"scalar", lookupScalar};
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) f.list[f.count++] = {"avx2-gather", lookupAvx2Gather};
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl")) {
        f.list[f.count++] = {"avx512-gather", lookupAvx512Gather};
        f.list[f.count++] = {"avx512-permute-stream", lookupAvx512PermuteStream};
        f.list[f.count++] = {"avx512-permute", lookupAvx512Permute};
        f.fastest = lookupAvx512Permute;
    }
#endif
    return f;
}

const Forms& forms() {
    static const Forms found = findForms();
    return found;
}

}  // namespace

std::span<const PaletteLookupForm> paletteLookupForms() {
    return {forms().list, forms().count};
}

void convertIndexedRow(const uint8_t* src, uint32_t* dst, int32_t n, const uint32_t* colours) {
    static const PaletteLookup fastest = forms().fastest;
    fastest(src, dst, n, colours);
}
