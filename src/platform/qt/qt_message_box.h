#pragma once
#include <cstdint>

class QEvent;
class QWidget;

// A modal message box with German buttons: "&Ja"/"&Nein" for MB_YESNO (Esc answers "&Nein"),
// "OK" otherwise. Plain text. Returns IDYES, IDNO or IDOK.
int32_t qtMessageBox(QWidget* owner, const char* text, const char* title, uint32_t flags);

// A modal window cannot be minimised: managers that ignore the hints offer the button anyway,
// and the whole game would go with it, with nothing left on screen to bring it back. Called from
// the modal window's changeEvent; brings it and its owner back.
void keepModalOnScreen(QWidget* modal, QEvent* e);
