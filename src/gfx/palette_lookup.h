#pragma once
#include <cstdint>
#include <span>

// Keeps a loop scalar where GCC would turn it into a slow emulation of gathers.
// (Clang has no such attribute.)
#if defined(__GNUC__) && !defined(__clang__)
#define TOVRIN_KEEP_SCALAR __attribute__((optimize("no-tree-vectorize")))
#else
#define TOVRIN_KEEP_SCALAR
#endif

// One row of palette indices to surface pixels: dst[i] = colours[src[i]] for i < n, through a
// table of 256 entries. Reads src[0..n-1] and writes dst[0..n-1], nothing beyond; neither needs
// any alignment.
using PaletteLookup = void (*)(const uint8_t* src, uint32_t* dst, int32_t n,
                               const uint32_t* colours);

struct PaletteLookupForm {
    const char* name;
    PaletteLookup convert;
};

// The forms of the lookup the game may choose on this processor, the portable scalar one first
// (the tests check each against the plain loop; bench_window measures them beside the forms
// the game never chooses, which live in bench/).
std::span<const PaletteLookupForm> paletteLookupForms();

// The row conversion of the copy to the window, in the fastest form measured, chosen once:
// with AVX-512 the whole table in registers and sixteen pixels per step (permutes); elsewhere
// the scalar loop, since gathers, with AVX2 or AVX-512, are slower than it.
void convertIndexedRow(const uint8_t* src, uint32_t* dst, int32_t n, const uint32_t* colours);
