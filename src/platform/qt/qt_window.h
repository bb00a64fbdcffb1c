#pragma once

class QMainWindow;
class QWidget;

// The main window on Qt: a menu bar built from the menu table and a client widget that shows the
// window surface. Fills windowHost; the window procedure gets every event as its message.
QMainWindow* qtCreateMainWindow();
void qtShowMainWindow();
// Runs `then` once, as soon as the game's first picture has reached the screen (or half a second
// after the window was shown, should it never paint): for work the first picture need not wait
// for. Called before qtShowMainWindow.
void qtAfterFirstPaint(void (*then)());
// Runs the message loop; returns the exit code posted by the window's destruction.
int qtRunMessageLoop();
// The zoom the whole window is drawn at (1 to 4): fonts, menu bar and dialogs scale with it.
int qtZoom();
// The widget that shows the game (inside the main window's black frame).
QWidget* qtGameClient();
