// The help viewer on the offscreen platform: each topic opens in the one window, the buttons
// browse, a missing help says so, and a modal dialog's help stays usable.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <filesystem>

#include "platform/help_host.h"
#include "platform/qt/qt_help.h"
#include "platform/qt/qt_help_place.h"

namespace {

// The folder of the real help pages, fixed at build time; tests that swap in another folder go
// back to this one before they end.
const QString kHelp = QStringLiteral(TOVRIN_DATA_DIR "/help");

// The view is looked up as a child of the help window on every call, so no pointer is kept from
// one test to the next. While there is no help window the result is null.
QTextBrowser* browser() {
    return qtHelpWindow() ? qtHelpWindow()->findChild<QTextBrowser*>() : nullptr;
}

// Only the file name is compared, so the expectations do not depend on where the help folder lies.
// Without a window the result is an empty string, and a comparison fails instead of crashing.
QString shownPage() {
    return browser() ? browser()->source().fileName() : QString();
}

// The label must match whole, with the & that marks the shortcut letter. The window is used
// unchecked, so open a help page before calling this.
QPushButton* button(const QString& text) {
    for (QPushButton* b : qtHelpWindow()->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

class QtHelp : public ::testing::Test {
protected:
    void SetUp() override { helpHost = qtHelpHost(kHelp); }
    // Closing does not end the window's life: the next test gets the same object back with its
    // history. The events left over from closing are handled here, before that test begins.
    void TearDown() override {
        if (qtHelpWindow()) qtHelpWindow()->close();
        QApplication::processEvents();
    }
};

// First in the file: the window is placed once, when it is first opened. Beside the game where
// the screen has room, level with its top, and never past the screen's edges.
TEST_F(QtHelp, FirstOpenGoesBesideTheGameAndFitsTheScreen) {
    // Positions are counted from the corner of the available area, which need not be at 0,0 when
    // panels take up an edge.
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget game;
    game.setGeometry(a.left() + 10, a.top() + 30, 100, 80);
    game.show();
    game.activateWindow();
    QApplication::setActiveWindow(&game);
    helpHost.contents();
    QWidget* w = qtHelpWindow();
    ASSERT_NE(w, nullptr);
    const QRect placed(w->pos(), w->size());
    EXPECT_TRUE(a.contains(placed)) << "off the screen";
    EXPECT_LE(w->width(), 640);
    EXPECT_LE(w->height(), 560);
    // The game's offset of 10 and its width of 100 leave room at the right from 758 pixels on: 648
    // is the help's widest 640 plus 8. On a narrower screen only the fit is checked. The height
    // below works alike, 592 being 560 plus 32.
    if (a.width() >= 10 + 100 + 648) {
        EXPECT_GT(placed.left(), game.frameGeometry().right());
    }
    if (a.height() >= 30 + 592) {
        EXPECT_EQ(placed.top(), game.frameGeometry().top());
    }
}

TEST_F(QtHelp, EachTopicOpensItsPageInOneWindow) {
    helpHost.contents();
    QWidget* window = qtHelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(shownPage(), "index.html");
    EXPECT_FALSE(browser()->toPlainText().isEmpty());

    helpHost.helpOnHelp();
    EXPECT_EQ(shownPage(), "hilfe.html");
    // The last entry repeats the first in lower case: the lookup must not depend on capitals.
    const struct {
        const char* keyword;
        const char* page;
    } topics[] = {{"Power-Ups", "powerups.html"},
                  {"Geschwindigkeit", "geschwindigkeit.html"},
                  {"Soundeffekte", "soundeffekte.html"},
                  {"Musik", "musik.html"},
                  {"Schummeltricks", "schummeltricks.html"},
                  {"power-ups", "powerups.html"}};
    for (const auto& t : topics) {
        SCOPED_TRACE(t.keyword);
        // Closed before each topic, so the visibility check proves that the keyword opened the
        // window again. The pointer must stay valid through this, as it is used again right after.
        window->close();
        helpHost.keyword(t.keyword);
        EXPECT_EQ(qtHelpWindow(), window) << "a second window";
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(shownPage(), t.page);
    }
}

TEST_F(QtHelp, BackForwardAndContentsBrowse) {
    helpHost.contents();
    QPushButton* back = button("&Zurück");
    QPushButton* forward = button("&Vorwärts");
    ASSERT_TRUE(back && forward && button("&Inhalt"));
    // With the history emptied, index.html is the one page known, so neither button has anywhere
    // to go.
    browser()->clearHistory();  // the window keeps its history from the tests before
    EXPECT_FALSE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());
    // A relative address is resolved against the page shown. It puts index.html behind waffen.html
    // in the history, which is what enables the back button.
    browser()->setSource(QUrl("waffen.html"));
    EXPECT_EQ(shownPage(), "waffen.html");
    ASSERT_TRUE(back->isEnabled());
    back->click();
    EXPECT_EQ(shownPage(), "index.html");
    ASSERT_TRUE(forward->isEnabled());
    forward->click();
    EXPECT_EQ(shownPage(), "waffen.html");
    button("&Inhalt")->click();
    EXPECT_EQ(shownPage(), "index.html");
}

TEST_F(QtHelp, UnknownKeywordSaysSoAndLinksTheContents) {
    helpHost.keyword("Gibt es nicht");
    EXPECT_TRUE(browser()->toPlainText().contains("Gibt es nicht"));
    EXPECT_TRUE(browser()->toPlainText().contains("keine Hilfeseite"));
    // Does what a click on the link would do: the relative address must still lead into the help
    // folder although the page shown is not one of its files.
    browser()->setSource(QUrl("index.html"));
    EXPECT_EQ(shownPage(), "index.html");
}

TEST_F(QtHelp, MissingHelpFolderIsReportedInGerman) {
    const std::filesystem::path empty = std::filesystem::path(TOVRIN_TEST_TMP) / "no-help-here";
    std::filesystem::remove_all(empty);
    helpHost = qtHelpHost(QString::fromStdString(empty.string()));
    // The plus turns each lambda into a plain function pointer. Without it the three would have
    // three different types and could not share one list.
    for (auto open : {+[] { helpHost.contents(); }, +[] { helpHost.helpOnHelp(); },
                      +[] { helpHost.keyword("Musik"); }}) {
        open();
        ASSERT_NE(browser(), nullptr);
        EXPECT_TRUE(browser()->toPlainText().contains("nicht installiert"));
        EXPECT_TRUE(browser()->toPlainText().contains("no-help-here"));
    }
    // The same window must recover once the folder is there again.
    helpHost = qtHelpHost(kHelp);
    helpHost.contents();
    EXPECT_EQ(shownPage(), "index.html");
}

TEST_F(QtHelp, APageThatIsNoRegularFileIsRefusedNotWaitedFor) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(TOVRIN_TEST_TMP) / "help-with-fifo";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(fs::path(TOVRIN_DATA_DIR) / "help" / "index.html", dir / "index.html");
    // One FIFO stands in place of a page and one in place of a picture. Nobody writes to either,
    // so an ordinary open for reading would wait forever.
    ASSERT_EQ(mkfifo((dir / "waffen.html").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir / "ball-0.png").c_str(), 0600), 0);
    helpHost = qtHelpHost(QString::fromStdString(dir.string()));
    helpHost.contents();
    EXPECT_EQ(shownPage(), "index.html");
    browser()->setSource(QUrl("waffen.html"));  // would block on reading the FIFO
    helpHost = qtHelpHost(kHelp);
    fs::remove_all(dir);
}

// A keyword's page is looked for by reading every page, and a page over the limit (a sparse
// file of two megabytes) is neither searched nor shown.
TEST_F(QtHelp, KeywordSearchAndPagesSkipWhatIsNoPageOfOurs) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(TOVRIN_TEST_TMP) / "help-hostile";
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* page : {"index.html", "powerups.html"})
        fs::copy_file(fs::path(TOVRIN_DATA_DIR) / "help" / page, dir / page);
    // First in file-name order, so the search meets them before the real page.
    ASSERT_EQ(mkfifo((dir / "a-fifo.html").c_str(), 0600), 0);
    const std::string huge = (dir / "b-huge.html").string();
    {
        std::FILE* f = std::fopen(huge.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("<meta name=\"keywords\" content=\"Power-Ups\">", f);
        std::fclose(f);
    }
    ASSERT_EQ(truncate(huge.c_str(), 2 << 20), 0);
    helpHost = qtHelpHost(QString::fromStdString(dir.string()));
    helpHost.keyword("Power-Ups");
    EXPECT_EQ(shownPage(), "powerups.html");
    // Its pictures are read the same way; in the real folder they are there.
    helpHost = qtHelpHost(kHelp);
    helpHost.keyword("Power-Ups");
    QImage picture;
    picture.loadFromData(
        browser()->loadResource(QTextDocument::ImageResource, QUrl("powerup-0.png")).toByteArray());
    EXPECT_FALSE(picture.isNull());
    helpHost = qtHelpHost(QString::fromStdString(dir.string()));
    browser()->setSource(QUrl("b-huge.html"));
    EXPECT_FALSE(browser()->toPlainText().contains("Power-Ups"));
    helpHost = qtHelpHost(kHelp);
    fs::remove_all(dir);
}

// A modal dialog blocks the program's other windows; its "Hilfe" must not open a help that
// cannot be used until the dialog closes.
class BlockWatch : public QObject {
public:
    // Holds the state after the latest event, not whether a block ever happened. The filter
    // returns false, so the window still gets its events.
    bool blocked = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::WindowBlocked) blocked = true;
        if (e->type() == QEvent::WindowUnblocked) blocked = false;
        return false;
    }
};

TEST_F(QtHelp, HelpFromAModalDialogIsNotBlockedByIt) {
    // The help is opened before the dialog, so there is a window for the dialog to block.
    helpHost.contents();
    BlockWatch watch;
    qtHelpWindow()->installEventFilter(&watch);
    QDialog dialog;
    dialog.setModal(true);
    // Both start at the value that fails the test, so a timer that never fires cannot pass
    // unnoticed.
    bool blockedWhileOpen = false, blockedAfterHelp = true;
    // A timer of 0 fires from the event loop that exec() runs, so this code works while the dialog
    // is open. It must end with accept(), or exec() would not return.
    QTimer::singleShot(0, &dialog, [&] {
        blockedWhileOpen = watch.blocked;
        helpHost.keyword("Geschwindigkeit");
        QApplication::processEvents();
        blockedAfterHelp = watch.blocked;
        dialog.accept();
    });
    dialog.exec();
    qtHelpWindow()->removeEventFilter(&watch);
    EXPECT_TRUE(blockedWhileOpen) << "the dialog did not block: the test shows nothing";
    EXPECT_FALSE(blockedAfterHelp);
    EXPECT_EQ(shownPage(), "geschwindigkeit.html");
}

// A dialog with its buttons where the help window stands: the help gives way.
TEST_F(QtHelp, HelpNeverCoversTheCallingDialogsButtons) {
    helpHost.contents();
    QWidget* help = qtHelpWindow();
    ASSERT_NE(help, nullptr);
    QDialog dialog;
    dialog.setModal(true);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setGeometry(0, 0, 80, 24);
    dialog.setGeometry(QRect(help->frameGeometry().center(), QSize(200, 60)));
    QRect buttons, helpThen;
    QTimer::singleShot(0, &dialog, [&] {
        buttons = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        helpHost.keyword("Geschwindigkeit");
        QApplication::processEvents();
        helpThen = help->frameGeometry();
        dialog.accept();
    });
    dialog.exec();
    ASSERT_TRUE(buttons.isValid());
    EXPECT_FALSE(helpThen.intersects(buttons)) << "help " << helpThen.x() << "," << helpThen.y();
    EXPECT_GE(helpThen.width(), 320);
}

TEST(HelpPlacement, BesideTheGameElseWhereItHidesTheLeast) {
    const QSize wanted(648, 592), least(328, 272);
    struct Case {
        const char* what;
        QRect screen, game, keep;
        QRect placed;
    };
    const Case cases[] = {
        {"room on the right",
         QRect(0, 0, 1920, 1080),
         QRect(689, 346, 542, 420),
         {},
         QRect(1231, 346, 648, 592)},
        {"room only on the left",
         QRect(0, 0, 1920, 1080),
         QRect(1300, 100, 542, 420),
         {},
         QRect(652, 100, 648, 592)},
        {"no room: the roomier side, narrower, hiding nothing",
         QRect(0, 0, 1280, 1024),
         QRect(400, 302, 542, 420),
         {},
         QRect(0, 302, 400, 592)},
        {"no room for the least either: at the edge, hiding the least",
         QRect(0, 0, 800, 600),
         QRect(129, 90, 542, 420),
         {},
         QRect(472, 8, 328, 592)},
        {"level with the game, but on the screen",
         QRect(0, 0, 1920, 1000),
         QRect(100, 700, 542, 250),
         {},
         QRect(642, 408, 648, 592)},
        {"no game: in the middle", QRect(0, 0, 1920, 1080), {}, {}, QRect(636, 244, 648, 592)},
        {"the dialog's buttons: it gives way sideways", QRect(0, 0, 1280, 1024),
         QRect(400, 302, 542, 420), QRect(350, 500, 100, 24), QRect(0, 302, 350, 592)},
        {"upwards where sideways and downwards leave too little", QRect(0, 0, 1024, 768),
         QRect(241, 174, 542, 420), QRect(650, 500, 60, 24), QRect(696, 0, 328, 500)},
        {"and downwards where sideways leaves too little", QRect(0, 0, 800, 900),
         QRect(129, 90, 542, 420), QRect(200, 300, 500, 24), QRect(472, 324, 328, 576)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect r = helpPlacement(c.screen, c.game, c.keep, wanted, least);
        EXPECT_EQ(r, c.placed) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        EXPECT_TRUE(c.screen.contains(r));
        EXPECT_FALSE(r.intersects(c.keep));
    }
}

}  // namespace

// Widgets need a QApplication, so it is made before the first test and outlives the last.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
