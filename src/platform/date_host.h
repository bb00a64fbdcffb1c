#pragma once
#include <cstddef>

// Today's date as the user writes it. Optional: by default the date is empty.
struct DateHost {
    // The local date in the user's short date format, UTF-8, cut to size - 1 bytes at a
    // character boundary.
    void (*shortDate)(char* text, std::size_t size) = [](char* text, std::size_t size) {
        if (size > 0) text[0] = '\0';
    };
};

extern DateHost dateHost;  // defined with the other host tables
