#include "gfx/palette_lookup.h"

#include <cstddef>

#include "gfx/palette_lookup_avx512.h"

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

#endif  // __x86_64__

struct Forms {
    PaletteLookupForm list[2];
    std::size_t count = 0;
    PaletteLookup fastest = lookupScalar;
};

Forms findForms() {
    Forms f;
    f.list[f.count++] = {"scalar", lookupScalar};
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl")) {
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
