#include "game/level_table.h"

// The rows are kept in a table file of their own, one commented block per level. A row left out
// would be all zeros and would fail the table's own tests (no colour occurs).
const LevelDef levelTable[kLevelCount] = {
#include "game/level_table.inc"
};
