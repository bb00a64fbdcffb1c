/*
 * Defines the one hook table, with every hook starting out empty.
 */
#include "game/game_shell.h"

GameShell gameShell{};
