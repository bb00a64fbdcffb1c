#pragma once
#include <cstddef>

#include "platform/file_dialog_host.h"

class QFileDialog;

// The open and save dialogs on Qt: the toolkit's own dialog (the same on every desktop), owned
// by the active window, German through the toolkit's translation.
bool qtChooseFile(const FileDialogRequest& request, char* path, std::size_t size);

// Sets up the dialog for a request without showing it; qtChooseFile runs it. For the tests.
void qtConfigureFileDialog(QFileDialog& dialog, const FileDialogRequest& request);

// Loads the toolkit's German texts (file dialog labels and buttons) for the whole program.
void qtInstallGermanTranslation();

// Copies utf8 into path, cut to size - 1 bytes without splitting a character.
void copyUtf8Cut(const char* utf8, char* path, std::size_t size);

extern const FileDialogHost qtFileDialogHost;
