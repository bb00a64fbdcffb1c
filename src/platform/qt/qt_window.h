#pragma once

class QMainWindow;

// The main window on Qt: a menu bar built from the menu table and a client widget that shows the
// window surface. Fills windowHost; the window procedure gets every event as its message.
QMainWindow* qtCreateMainWindow();
void qtShowMainWindow();
// Runs the message loop; returns the exit code posted by the window's destruction.
int qtRunMessageLoop();
