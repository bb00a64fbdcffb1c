#pragma once
#include <deque>
#include <string>
#include <vector>

#include "platform/file_dialog_host.h"

// File dialogs that are never shown: each answers the next scripted choice and records what
// it was asked.
struct HeadlessFileChoice {
    bool chosen;       // false: the player cancelled
    std::string path;  // UTF-8
};

struct HeadlessFileRequest {
    std::string title, filter, defaultExt, initialPath;
    bool save;
};

struct HeadlessFileDialogs {
    std::deque<HeadlessFileChoice> script;  // used in order; empty: cancel
    std::vector<HeadlessFileRequest> shown;
};

extern HeadlessFileDialogs headlessFileDialogs;

// Fills fileDialogHost with the headless version and forgets script and records.
void useHeadlessFileDialog();

void queueFileChoice(const std::string& path);
void queueFileCancel();
