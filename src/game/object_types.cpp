#include "game/object_types.h"

// The paths are kept in a table file of their own, grouped by family. A type left out would have
// no keys and would fail the table's own tests.
const ObjectType objectTypes[kObjectTypeCount] = {
#include "game/object_types.inc"
};
