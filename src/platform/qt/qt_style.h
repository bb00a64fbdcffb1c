#pragma once

// The application's style: the one the toolkit (or the player, with -style or
// QT_STYLE_OVERRIDE) chooses, with the menu bar's overflow button given its icon only when it is
// first drawn. Called after the QApplication is made and before the first widget.
void qtUseGameStyle();
