#pragma once
#include <cstddef>

// The open and save dialogs for files.
struct FileDialogRequest {
    const char* title;        // window title, UTF-8
    const char* filter;       // e.g. "Tovrin Spielstand (*.tvs)"; Qt filter syntax
    const char* defaultExt;   // without dot, e.g. "tvs"; null for none
    const char* initialPath;  // file or folder to start in; null/empty for the default
    bool save;                // save dialog (no overwrite question) instead of open
};

// Optional: by default every dialog is cancelled.
struct FileDialogHost {
    // True with the chosen path (UTF-8, cut to size - 1) in path; false on cancel.
    bool (*chooseFile)(const FileDialogRequest& request, char* path, std::size_t size) =
        [](const FileDialogRequest&, char*, std::size_t) { return false; };
};

extern FileDialogHost fileDialogHost;  // defined with the other host tables
