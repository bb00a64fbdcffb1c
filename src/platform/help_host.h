#pragma once

// The help viewer: our German HTML help, opened at its contents, at the help on using it, or
// at the topic of a keyword.
struct HelpHost {
    void (*contents)();                    // contents page
    void (*helpOnHelp)();                  // "Hilfe zur Hilfe"
    void (*keyword)(const char* keyword);  // topic by keyword: "Power-Ups", "Musik", ...
};
extern HelpHost helpHost;  // defined with the other host tables; null entries do nothing
