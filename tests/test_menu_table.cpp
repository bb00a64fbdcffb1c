// The menu table against the windows that keep their items in arrays of kMenuIdLimit: an id at
// or past the limit, or one used twice, would leave an item that can never be greyed or checked.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "res/menu_table.h"

namespace {

TEST(MenuTable, EveryCommandIdIsBelowTheLimitAndUsedOnce) {
    std::set<int32_t> seen;
    for (int32_t i = 0; i < kMainMenuCount; ++i) {
        const MenuEntry& e = kMainMenu[i];
        if (e.kind != MenuEntryKind::Item) continue;
        SCOPED_TRACE(e.text);
        EXPECT_GT(e.id, 0);
        EXPECT_LT(e.id, kMenuIdLimit);
        EXPECT_TRUE(seen.insert(e.id).second) << "id " << e.id << " twice";
    }
    EXPECT_FALSE(seen.empty());
}

}  // namespace
