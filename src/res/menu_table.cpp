#include "res/menu_table.h"

using K = MenuEntryKind;

const MenuEntry kMainMenu[] = {
    {K::Popup, 0, "&Spiel", false},
    {K::Item, kCmdNewGame, "&Neu", false},
    {K::Item, kCmdRestartLevel, "Le&vel neu starten", true},
    {K::Item, kCmdLoadGame, "Spielstand &laden ...", false},
    {K::Item, kCmdSaveGame, "Spielstand &speichern ...", true},
    {K::Separator, 0, nullptr, false},
    {K::Item, kCmdCheats, "&Schummeltricks ...", false},
    {K::Separator, 0, nullptr, false},
    {K::Item, kCmdHighScores, "&Bestenliste ...", false},
    {K::Separator, 0, nullptr, false},
    {K::Item, kCmdQuit, "Be&enden", false},
    {K::PopupEnd, 0, nullptr, false},

    {K::Popup, 0, "&Optionen", false},
    {K::SubmenuBegin, 0, "&Eingabegerät", false},
    {K::Item, kCmdKeyboard, "&Tastatur", false},
    {K::Item, kCmdJoystick, "&Joystick", false},
    {K::SubmenuEnd, 0, nullptr, false},
    {K::Item, kCmdSpeed, "&Geschwindigkeit ...", false},
    {K::Separator, 0, nullptr, false},
    {K::Item, kCmdSoundEffects, "S&oundeffekte ...", false},
    {K::Item, kCmdMusic, "&Musik ...", false},
    {K::Item, kCmdVolume, "&Lautstärke ...", false},
    {K::Separator, 0, nullptr, false},
    {K::Item, kCmdCentreWindow, "Fenster &zentrieren", false},
    {K::Separator, 0, nullptr, false},
    {K::Item, kCmdFullscreen, "&Vollbild\tF11", false},
    {K::SubmenuBegin, 0, "&Vergrößerung", false},
    {K::Item, kCmdZoom1, "&1×", false},
    {K::Item, kCmdZoom1 + 1, "&2×", false},
    {K::Item, kCmdZoom1 + 2, "&3×", false},
    {K::Item, kCmdZoom1 + 3, "&4×", false},
    {K::SubmenuEnd, 0, nullptr, false},
    {K::PopupEnd, 0, nullptr, false},

    {K::Popup, 0, "&Hilfe", false},
    {K::Item, kCmdHelpContents, "&Inhalt", false},
    {K::Item, kCmdHelpPowerUps, "Beschreibung der &Power-Ups", false},
    {K::Item, kCmdHelpOnHelp, "&Hilfe verwenden", false},
    {K::Separator, 0, nullptr, false},
    {K::Item, kCmdQuickHelp, "&Kurzinfo ...", false},
    {K::Separator, 0, nullptr, false},
    {K::Item, kCmdAbout, "Info über &Tovrin ...", false},
    {K::PopupEnd, 0, nullptr, false},
};

// Follows the table by itself when entries are added.
const int32_t kMainMenuCount = static_cast<int32_t>(sizeof kMainMenu / sizeof kMainMenu[0]);
