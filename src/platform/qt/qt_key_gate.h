#pragma once

class QWidget;

// A modal window that opens during play must not take the keys the player is still pressing
// for the game: a key already down when it opened (its press may even still be on its way),
// and every auto-repeat, do not act on it; only a key pressed while it is open does.

// Starts following which keys are down, application-wide. Called once the application exists;
// calling it again does nothing.
void qtInstallKeyGate();

// Whether play is running: set while the window handles a frame, in which the end-of-level
// windows open.
void qtSetKeyGateDuringPlay(bool duringPlay);

// From a modal window's showEvent: during play, gates its keys until it closes.
void qtGateModalKeys(QWidget* modal);
