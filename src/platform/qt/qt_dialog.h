#pragma once
#include <cstdint>

#include "platform/dialog_host.h"

class QChar;
class QDialog;
class QString;
class QFont;
class QWidget;

// The one Qt builder of dialog templates. Every control widget carries its template id in the
// property "dialogItemId" (-1 for controls nobody addresses).

// "MS Sans Serif" 8 pt where installed, else the nearest sans-serif font at 8 pt.
QFont qtDialogFont();

// Dialog base units of a font as the classic dialog manager measures them: the rounded average
// width of the 52 letters, and the font's height. A dialog unit is baseX / 4 by baseY / 8 pixels.
void qtDialogBaseUnits(const QFont& font, int32_t* baseX, int32_t* baseY);

// Builds the dialog and runs the procedure's Init; not shown yet. The caller owns it; exec()
// runs it modally. Returns null when the procedure ended the dialog during Init.
QDialog* qtBuildDialog(QWidget* owner, const DialogTemplate& dialog, DialogProc proc,
                       int32_t* endedInInit);

// The mnemonic letter of a control's or menu item's text ("Be&enden" -> 'e'), case-folded; none
// (a null QChar) for a text without one or with only "&&".
QChar qtMnemonic(const QString& text);

// Builds, runs modally and deletes the dialog; its end result.
int32_t qtRunDialog(QWidget* owner, const DialogTemplate& dialog, DialogProc proc);
