/*
 * Lets tests pick the date: dateHost.shortDate copies what headlessDate holds at the time of the
 * call, cut to fit the buffer.
 */
#include "platform/headless/headless_date.h"

#include <cstring>

#include "platform/date_host.h"

std::string headlessDate;

void useHeadlessDate() {
    headlessDate = "18.12.26";
    dateHost.shortDate = [](char* text, std::size_t size) {
        if (size == 0) return;
        const std::size_t n = headlessDate.size() < size - 1 ? headlessDate.size() : size - 1;
        std::memcpy(text, headlessDate.data(), n);
        text[n] = 0;
    };
}
