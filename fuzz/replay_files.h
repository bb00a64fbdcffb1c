#pragma once
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

// Without libFuzzer: feeds every file named on the command line to the entry once. False when
// none was named, so the caller runs its own generated inputs instead.
inline bool replayFiles(int argc, char** argv) {
    if (argc <= 1) return false;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    return true;
}
