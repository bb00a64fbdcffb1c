#pragma once
#include <cstdint>

class QWidget;

// A modal message box with German buttons: "&Ja"/"&Nein" for MB_YESNO (Esc answers "&Nein"),
// "OK" otherwise. Plain text. Returns IDYES, IDNO or IDOK.
int32_t qtMessageBox(QWidget* owner, const char* text, const char* title, uint32_t flags);
