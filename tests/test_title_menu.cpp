// The title screen's mouse menu: hit test, hover and press states, and which clicks post a command.
#include <gtest/gtest.h>

#include "clock/title_menu.h"
#include "fixtures/game_fixture.h"
#include "gfx/client_surface.h"
#include "gfx/title_menu_state.h"
#include "platform/headless/headless_window.h"
#include "platform/messages.h"

namespace {

// With this panel the column spans x 352 to 494.
constexpr int32_t kPanelLeft = 330;
// The column starts at 330 + 12 + (187 - 167) / 2 = 352 and is 143 wide, so it ends at 494.
constexpr int32_t kPanelWidth = 187;
constexpr int32_t kX = 420;

// A y inside each item, 1 to 5.
constexpr int32_t kItemY[6] = {0, 40, 90, 130, 160, 200};

LParam at(int32_t x, int32_t y) {
    return makeLParam(x, y);
}
// Takes items 1 to 5; entry 0 of the table only keeps the item numbers usable as indices.
LParam onItem(int32_t item) {
    return at(kX, kItemY[item]);
}

class TitleMenuTest : public GameTest {
protected:
    // The panel is set after the base class has prepared the layout, so these figures hold. The
    // menu state is global and would otherwise carry over from the test before. The client surface
    // is needed because a press without one is not accepted.
    void SetUp() override {
        GameTest::SetUp();
        useHeadlessWindow();
        screenLayout.panelLeft = kPanelLeft;
        screenLayout.panelWidth = kPanelWidth;
        resizeClientSurface(screenLayout.clientWidth, screenLayout.clientHeight, 0);
        titleMenuState = {};
    }

    // Menu states are 0 idle, 1 hovered, 2 pressed with the pointer on the item, and 3 pressed
    // with the pointer elsewhere.
    static void expectState(int32_t hoverItem, int32_t menuState) {
        EXPECT_EQ(titleMenuState.hoverItem, hoverItem);
        EXPECT_EQ(titleMenuState.menuState, menuState);
    }

    static int32_t commandsPosted() {
        int32_t n = 0;
        for (const PostedMessage& m : headlessWindow.posted)
            if (m.message == WM_COMMAND) ++n;
        return n;
    }
};

TEST_F(TitleMenuTest, HitTestCoversEachItemsRangesInclusively) {
    struct Case {
        int32_t x, y, item;
    };
    const Case cases[] = {
        {kX, 19, 0},  {kX, 20, 1},  {kX, 67, 1},  {kX, 68, 0},  {kX, 70, 0},   {kX, 71, 2},
        {kX, 118, 2}, {kX, 119, 0}, {kX, 121, 0}, {kX, 122, 3}, {kX, 149, 3},  {kX, 150, 0},
        {kX, 152, 0}, {kX, 153, 4}, {kX, 180, 4}, {kX, 181, 0}, {kX, 183, 0},  {kX, 184, 5},
        {kX, 211, 5}, {kX, 212, 0}, {351, 40, 0}, {352, 40, 1}, {494, 200, 5}, {495, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(titleMenuItemAt(c.x, c.y), c.item);
    }
}

TEST_F(TitleMenuTest, ColumnFollowsTheSidePanel) {
    struct Case {
        int32_t panelLeft, panelWidth, firstX, lastX;
    };
    // The first column is panelLeft + 12 + (panelWidth - 167) / 2, and the width stays 143. In the
    // last case this is 400 + 12 - 3 = 409; rounding down instead of towards zero would give 408.
    const Case cases[] = {
        {330, 187, 352, 494},
        {400, 187, 422, 564},
        {400, 170, 413, 555},  // (170 - 167) / 2 = 1
        {400, 160, 409, 551},  // (160 - 167) / 2 truncates to -3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panelLeft * 1000 + c.panelWidth);
        screenLayout.panelLeft = c.panelLeft;
        screenLayout.panelWidth = c.panelWidth;
        EXPECT_EQ(titleMenuItemAt(c.firstX - 1, 130), 0);
        EXPECT_EQ(titleMenuItemAt(c.firstX, 130), 3);
        EXPECT_EQ(titleMenuItemAt(c.lastX, 130), 3);
        EXPECT_EQ(titleMenuItemAt(c.lastX + 1, 130), 0);
    }
}

TEST_F(TitleMenuTest, PointerMovesHoverItemsAndLeavingClearsIt) {
    onMouseMove(onItem(2));
    expectState(2, 1);
    onMouseMove(onItem(5));
    expectState(5, 1);
    onMouseMove(at(kX, 300));
    expectState(0, 0);
}

TEST_F(TitleMenuTest, ClickOnEachItemPostsItsCommand) {
    const int32_t commands[6] = {0, 101, 102, 104, 301, 120};
    for (int32_t item = 1; item <= 5; ++item) {
        SCOPED_TRACE(item);
        headlessWindow.posted.clear();
        // Back to idle, as the click before leaves its item hovered.
        titleMenuState = {};
        onMouseMove(onItem(item));
        onMouseDown(onItem(item));
        expectState(item, 2);
        // The capture lasts from press to release, so that a release outside the window still
        // reaches the menu.
        EXPECT_TRUE(headlessWindow.captured);
        onMouseUp(onItem(item));
        EXPECT_FALSE(headlessWindow.captured);
        // The pointer is still on the item after the click, so it goes back to hovered and not to
        // idle.
        expectState(item, 1);
        ASSERT_EQ(headlessWindow.posted.size(), 1u);
        EXPECT_EQ(headlessWindow.posted[0].message, WM_COMMAND);
        EXPECT_EQ(headlessWindow.posted[0].wParam, static_cast<WParam>(commands[item]));
        EXPECT_EQ(headlessWindow.posted[0].lParam, 0);
    }
}

TEST_F(TitleMenuTest, ReleaseOverAnotherItemPostsNothing) {
    onMouseDown(onItem(3));  // "Bestenliste"
    expectState(3, 2);
    onMouseMove(onItem(4));  // "Hilfe"
    // While a press is held the pressed item stays the current one; the item under the pointer is
    // not hovered.
    expectState(3, 3);
    onMouseUp(onItem(4));
    // The release clears the state even though the pointer is on item 4, which is hovered only on
    // the next move.
    expectState(0, 0);
    EXPECT_EQ(commandsPosted(), 0);
    EXPECT_FALSE(headlessWindow.captured);
}

TEST_F(TitleMenuTest, DraggingBackOntoThePressedItemStillClicksIt) {
    onMouseDown(onItem(3));
    onMouseMove(onItem(4));
    expectState(3, 3);
    onMouseMove(at(kX, 300));
    // Leaving the items altogether keeps the press alive just as passing over another item does.
    expectState(3, 3);
    onMouseMove(onItem(3));
    expectState(3, 2);
    onMouseUp(onItem(3));
    ASSERT_EQ(commandsPosted(), 1);
    EXPECT_EQ(headlessWindow.posted[0].wParam, 104u);
}

TEST_F(TitleMenuTest, CapturedPointerLeftOfOrAboveTheWindowMissesEveryItem) {
    // Just left of the client area the low word is 65535 and more, far right of the column.
    const LParam outside[] = {at(-5, kItemY[3]), at(kX, -1), at(-kX, kItemY[3])};
    for (LParam lParam : outside) {
        SCOPED_TRACE(lParam);
        titleMenuState = {};
        headlessWindow.posted.clear();
        onMouseDown(onItem(3));
        onMouseMove(lParam);
        expectState(3, 3);
        onMouseUp(lParam);
        expectState(0, 0);
        EXPECT_EQ(commandsPosted(), 0);
    }
}

TEST_F(TitleMenuTest, PressOutsideTheItemsOrWithoutASurfaceDoesNotPress) {
    onMouseDown(at(kX, 300));
    expectState(0, 0);
    EXPECT_FALSE(headlessWindow.captured);

    windowDC.release();
    onMouseDown(onItem(1));
    expectState(1, 0);
    EXPECT_FALSE(headlessWindow.captured);
    onMouseUp(onItem(1));
    EXPECT_EQ(commandsPosted(), 0);
}

TEST_F(TitleMenuTest, ReleaseWithoutAPressDoesNothing) {
    onMouseMove(onItem(2));
    headlessWindow.captured = true;  // someone else's capture stays
    // The release acts only on a press the menu itself took, so neither the hover state nor the
    // capture changes here.
    onMouseUp(onItem(2));
    expectState(2, 1);
    EXPECT_TRUE(headlessWindow.captured);
    EXPECT_EQ(commandsPosted(), 0);
}

}  // namespace
