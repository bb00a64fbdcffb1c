// The game's style is the one the player chose (here through QT_STYLE_OVERRIDE), and the menu
// bar's overflow button, whose icon the style gives only when it is drawn, shows the style's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyle>
#include <QToolButton>
#include <cstdlib>

#include "platform/qt/qt_style.h"

namespace {

const QStyle* chosenStyle() {
    const auto* proxy = qobject_cast<const QProxyStyle*>(QApplication::style());
    return proxy != nullptr ? proxy->baseStyle() : nullptr;
}

TEST(QtStyle, ThePlayersStyleHolds) {
    const QStyle* chosen = chosenStyle();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->name().toLower(), QStringLiteral("windows"));
}

TEST(QtStyle, TheOverflowButtonShowsTheStylesOwnIcon) {
    const QStyle* chosen = chosenStyle();
    ASSERT_NE(chosen, nullptr);
    for (QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        SCOPED_TRACE(static_cast<int>(which));
        const QIcon own = chosen->standardIcon(which);
        const QIcon given = QApplication::style()->standardIcon(which);
        ASSERT_FALSE(own.isNull());
        EXPECT_FALSE(given.isNull());
        EXPECT_EQ(given.availableSizes(), own.availableSizes());
        EXPECT_EQ(given.actualSize(QSize(16, 16)), own.actualSize(QSize(16, 16)));
        EXPECT_EQ(given.pixmap(16).toImage(), own.pixmap(16).toImage());
        EXPECT_EQ(given.pixmap(16, QIcon::Disabled).toImage(),
                  own.pixmap(16, QIcon::Disabled).toImage());
    }
    // The menu bar's own button, as it draws it.
    QMainWindow window;
    const auto buttons = window.menuBar()->findChildren<QToolButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    const QIcon own = chosen->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    EXPECT_EQ(buttons.first()->icon().pixmap(16).toImage(), own.pixmap(16).toImage());
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_STYLE_OVERRIDE", "windows", 1);
    QApplication app(argc, argv);
    qtUseGameStyle();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
