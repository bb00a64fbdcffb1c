#include "res/menu_table.h"

using K = MenuEntryKind;

const MenuEntry kMainMenu[] = {
    {K::Popup, 0, "&Spiel", false},
    {K::Item, 101, "&Neu", false},
    {K::Item, 105, "Le&vel neu starten", true},
    {K::Item, 102, "Spielstand &laden ...", false},
    {K::Item, 103, "Spielstand &speichern ...", true},
    {K::Separator, 0, nullptr, false},
    {K::Item, 320, "&Schummeltricks ...", false},
    {K::Separator, 0, nullptr, false},
    {K::Item, 104, "&Bestenliste ...", false},
    {K::Separator, 0, nullptr, false},
    {K::Item, 120, "Be&enden", false},
    {K::PopupEnd, 0, nullptr, false},

    {K::Popup, 0, "&Optionen", false},
    {K::SubmenuBegin, 0, "&Eingabegerät", false},
    {K::Item, 211, "&Tastatur", false},
    {K::Item, 212, "&Joystick", false},
    {K::SubmenuEnd, 0, nullptr, false},
    {K::Item, 201, "&Geschwindigkeit ...", false},
    {K::Separator, 0, nullptr, false},
    {K::Item, 241, "S&oundeffekte ...", false},
    {K::Item, 242, "&Musik ...", false},
    {K::Separator, 0, nullptr, false},
    {K::Item, 291, "Fenster &zentrieren", false},
    {K::PopupEnd, 0, nullptr, false},

    {K::Popup, 0, "&Hilfe", false},
    {K::Item, 301, "&Inhalt", false},
    {K::Item, 330, "Beschreibung der &Power-Ups", false},
    {K::Item, 303, "&Hilfe verwenden", false},
    {K::Separator, 0, nullptr, false},
    {K::Item, 305, "&Kurzinfo ...", false},
    {K::Separator, 0, nullptr, false},
    {K::Item, 310, "Info über &Tovrin ...", false},
    {K::PopupEnd, 0, nullptr, false},
};

const int32_t kMainMenuCount = static_cast<int32_t>(sizeof kMainMenu / sizeof kMainMenu[0]);
