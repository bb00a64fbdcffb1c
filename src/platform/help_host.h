#pragma once

// The help viewer: our German HTML help, opened at its contents, at the help on using it, or
// at the topic of a keyword. Optional: by default no help is shown.
struct HelpHost {
    void (*contents)() = [] {};                                 // contents page
    void (*helpOnHelp)() = [] {};                               // "Hilfe zur Hilfe"
    void (*keyword)(const char* keyword) = [](const char*) {};  // by keyword: "Power-Ups", ...
};
extern HelpHost helpHost;  // defined with the other host tables
