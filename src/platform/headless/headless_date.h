#pragma once
#include <string>

// A calendar that always shows the date the test chose.
extern std::string headlessDate;

// Fills dateHost with the headless version, showing "18.12.26".
void useHeadlessDate();
