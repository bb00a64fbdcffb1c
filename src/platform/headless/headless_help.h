#pragma once
#include <string>
#include <vector>

// A help viewer that shows nothing: it writes down what was asked of it, in order, as
// "contents", "helpOnHelp" or "keyword:<keyword>".
struct HeadlessHelp {
    std::vector<std::string> calls;
};

extern HeadlessHelp headlessHelp;

// Fills helpHost with the headless version and forgets what was recorded.
void useHeadlessHelp();
