/*
 * Answers file dialogs from a script: chooseFile, installed in fileDialogHost, records each
 * request and then uses up the front choice. Queue choices after useHeadlessFileDialog, which
 * empties the script.
 */
#include "platform/headless/headless_file_dialog.h"

#include <cstring>

HeadlessFileDialogs headlessFileDialogs;

namespace {

std::string text(const char* s) {
    return s != nullptr ? s : "";
}

bool chooseFile(const FileDialogRequest& request, char* path, std::size_t size) {
    HeadlessFileDialogs& d = headlessFileDialogs;
    d.shown.push_back({text(request.title), text(request.filter), text(request.defaultExt),
                       text(request.initialPath), request.save});
    if (d.script.empty()) return false;
    const HeadlessFileChoice choice = d.script.front();
    d.script.pop_front();
    // A cancel has already been taken off the script here, and path is left untouched.
    if (!choice.chosen || size == 0) return false;
    // A path too long for the buffer is cut to size - 1 bytes.
    const std::size_t n = choice.path.size() < size - 1 ? choice.path.size() : size - 1;
    std::memcpy(path, choice.path.data(), n);
    path[n] = 0;
    return true;
}

}  // namespace

void useHeadlessFileDialog() {
    headlessFileDialogs = HeadlessFileDialogs{};
    fileDialogHost.chooseFile = chooseFile;
}

void queueFileChoice(const std::string& path) {
    headlessFileDialogs.script.push_back({true, path});
}

void queueFileCancel() {
    headlessFileDialogs.script.push_back({false, {}});
}
