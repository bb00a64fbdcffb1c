#include "app/command_line.h"

#include <cstdio>
#include <string_view>

#include "config/settings.h"

#ifndef TOVRIN_VERSION
#define TOVRIN_VERSION "unbekannt"
#endif

namespace {

constexpr const char* kUsage =
    "Aufruf: tovrin [OPTION]\n"
    "Ein Weltraum-Shooter: Schießen Sie die farbigen Kugeln ab, die jeder Level verlangt,\n"
    "und verschonen Sie die anderen.\n"
    "\n"
    "  -h, --help     diese Hilfe zeigen und beenden\n"
    "      --version  die Versionsnummer zeigen und beenden\n"
    "      --zoom N   das Fenster N-fach vergrößert zeigen (1 bis 4)\n"
    "      --fullscreen\n"
    "                 im Vollbild starten\n"
    "      --window   im Fenster starten\n"
    "      --play DATEI\n"
    "                 eine Aufnahme (.tvr) im Fenster abspielen\n"
    "\n"
    "Ohne Option startet das Spiel. Mehr in „man 6 tovrin“.\n";

// What an option does once read: end the program at once with a status, or go on.
enum class After { Continue, Exit };

struct Option {
    const char* name;       // with its dashes
    const char* shortName;  // e.g. "-h", or null
    bool takesValue;        // "--name VALUE" or "--name=VALUE"
    After (*apply)(const char* value, int* status);
};

// One line naming what is wrong, e.g. unbekannte Option „--x“, then the usage; status 2.
int refuse(const char* before, std::string_view what, const char* after) {
    std::fprintf(stderr, "Tovrin: %s „%.*s“%s\n\n%s", before, static_cast<int>(what.size()),
                 what.data(), after, kUsage);
    return 2;
}

bool flushed(std::FILE* f) {
    return std::fflush(f) == 0 && !std::ferror(f);
}

After showHelp(const char*, int* status) {
    std::fputs(kUsage, stdout);
    *status = flushed(stdout) ? 0 : 1;
    return After::Exit;
}

After showVersion(const char*, int* status) {
    std::fputs("Tovrin " TOVRIN_VERSION "\n", stdout);
    *status = flushed(stdout) ? 0 : 1;
    return After::Exit;
}

After setZoom(const char* value, int* status) {
    const bool digit = value[0] >= '1' && value[0] <= '4' && value[1] == '\0';
    if (!digit) {
        *status = refuse("die Option", "--zoom", " erwartet eine ganze Zahl von 1 bis 4");
        return After::Exit;
    }
    commandLine.zoom = value[0] - '0';
    return After::Continue;
}

After setFullscreen(const char*, int*) {
    commandLine.fullscreen = 1;
    return After::Continue;
}

After setWindow(const char*, int*) {
    commandLine.fullscreen = 0;
    return After::Continue;
}

After setPlayFile(const char* value, int*) {
    commandLine.playFile = value;
    return After::Continue;
}

constexpr Option kOptions[] = {
    {"--help", "-h", false, showHelp},       {"--version", nullptr, false, showVersion},
    {"--zoom", nullptr, true, setZoom},      {"--fullscreen", nullptr, false, setFullscreen},
    {"--window", nullptr, false, setWindow}, {"--play", nullptr, true, setPlayFile},
};

}  // namespace

CommandLine commandLine;

int32_t startZoom() {
    return commandLine.zoom != 0 ? commandLine.zoom : settings.zoom;
}

bool startFullscreen() {
    return commandLine.fullscreen >= 0 ? commandLine.fullscreen == 1 : settings.fullscreen != 0;
}

bool handleCommandLine(int argc, const char* const* argv, int* status) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const Option* option = nullptr;
        for (const Option& o : kOptions)
            if (name == o.name || (o.shortName != nullptr && arg == o.shortName)) option = &o;
        if (option == nullptr) {
            const bool dashed = arg.size() > 1 && arg[0] == '-';
            *status = refuse(dashed ? "unbekannte Option" : "unerwartetes Argument", arg, "");
            return true;
        }
        const char* value = nullptr;
        if (option->takesValue) {
            if (equals != std::string_view::npos) {
                value = argv[i] + equals + 1;
            } else if (i + 1 < argc) {
                value = argv[++i];
            } else {
                *status = refuse("die Option", option->name, " braucht einen Wert");
                return true;
            }
        } else if (equals != std::string_view::npos) {
            *status = refuse("die Option", option->name, " nimmt keinen Wert");
            return true;
        }
        if (option->apply(value, status) == After::Exit) return true;
    }
    return false;
}
