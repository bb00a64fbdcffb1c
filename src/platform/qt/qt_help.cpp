#include "platform/qt/qt_help.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/regular_file.h"

#include "platform/qt/qt_help_place.h"

namespace {

constexpr const char* kContentsPage = "index.html";
constexpr const char* kHelpOnHelpPage = "hilfe.html";

QString helpFolder;

// Our pages are a few kilobytes and our pictures less than a hundred.
constexpr std::size_t kMaxPageBytes = 1u << 20;
constexpr std::size_t kMaxPictureBytes = 4u << 20;

// The whole file, read only when it is a regular file within the limit: a FIFO, or a kernel
// file that waits for data, in the help folder must not hang the window's thread.
bool readHelpFile(const QString& path, std::size_t maxBytes, QByteArray* out) {
    std::vector<uint8_t> bytes;
    if (readRegularFile(QFile::encodeName(path).constData(), maxBytes, bytes) != ReadFileResult::Ok)
        return false;
    *out = QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
    return true;
}

class HelpBrowser final : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override {
        QUrl url = name;
        if (url.isRelative()) {
            url = source().isValid() ? source().resolved(name)
                                     : QUrl::fromLocalFile(QDir(helpFolder).filePath(name.path()));
        }
        if (!url.isLocalFile()) return QTextBrowser::loadResource(type, name);
        // The browser takes the bytes as it would take the file's: a page is decoded by its
        // charset, a picture by its format.
        QByteArray bytes;
        const std::size_t limit =
            type == QTextDocument::ImageResource ? kMaxPictureBytes : kMaxPageBytes;
        if (!readHelpFile(url.toLocalFile(), limit, &bytes)) return {};
        return bytes;
    }
};

class HelpWindow final : public QWidget {
public:
    HelpWindow() : QWidget(nullptr, Qt::Window) {
        setWindowTitle(QStringLiteral("Tovrin – Hilfe"));
        // Closing the help must not end the game, and the help goes when the game goes.
        setAttribute(Qt::WA_QuitOnClose, false);

        auto* contents = new QPushButton(QStringLiteral("&Inhalt"), this);
        back_ = new QPushButton(QStringLiteral("&Zurück"), this);
        forward_ = new QPushButton(QStringLiteral("&Vorwärts"), this);
        auto* closeButton = new QPushButton(QStringLiteral("&Schließen"), this);
        browser_ = new HelpBrowser(this);
        browser_->setOpenExternalLinks(false);
        browser_->setOpenLinks(true);
        browser_->setSearchPaths({helpFolder});

        auto* buttons = new QHBoxLayout;
        buttons->addWidget(contents);
        buttons->addWidget(back_);
        buttons->addWidget(forward_);
        buttons->addStretch(1);
        buttons->addWidget(closeButton);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(buttons);
        layout->addWidget(browser_, 1);
        for (QPushButton* b : {contents, back_, forward_, closeButton}) b->setAutoDefault(false);

        back_->setEnabled(false);
        forward_->setEnabled(false);
        connect(contents, &QPushButton::clicked, this, [this] { showPage(kContentsPage); });
        connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
        connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
        connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
        connect(browser_, &QTextBrowser::backwardAvailable, back_, &QWidget::setEnabled);
        connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QWidget::setEnabled);

        // The keys of a browser: Alt+Left and Alt+Right (and Backspace) go back and forward,
        // Alt+Home to the contents, Esc closes the window.
        auto shortcut = [this](const QKeySequence& keys, auto slot) {
            connect(new QShortcut(keys, this), &QShortcut::activated, this, slot);
        };
        shortcut(QKeySequence::Back, [this] { browser_->backward(); });
        shortcut(QKeySequence(Qt::Key_Backspace), [this] { browser_->backward(); });
        shortcut(QKeySequence::Forward, [this] { browser_->forward(); });
        shortcut(QKeySequence(Qt::ALT | Qt::Key_Home), [this] { showPage(kContentsPage); });
        shortcut(QKeySequence(Qt::Key_Escape), [this] { close(); });

        browser_->setFocus();
    }

    QTextBrowser* browser() { return browser_; }

    void showPage(const QString& page) {
        if (!QFileInfo(QDir(helpFolder).filePath(kContentsPage)).isFile()) {
            showMissingHelp();
            return;
        }
        browser_->setSource(QUrl::fromLocalFile(QDir(helpFolder).filePath(page)));
    }

    void showMessage(const QString& title, const QString& text) {
        browser_->setHtml(QStringLiteral("<h2>%1</h2><p>%2</p>").arg(title, text));
    }

private:
    void showMissingHelp() {
        showMessage(QStringLiteral("Hilfe nicht gefunden"),
                    QStringLiteral("Die Hilfe zu Tovrin ist nicht installiert: Im Ordner "
                                   "„%1“ fehlen die Hilfeseiten. Installieren Sie das Spiel "
                                   "bitte vollständig neu.")
                        .arg(QDir::toNativeSeparators(helpFolder).toHtmlEscaped()));
    }

    QTextBrowser* browser_;
    QPushButton* back_;
    QPushButton* forward_;
};

HelpWindow* window = nullptr;

HelpWindow& helpWindow() {
    if (window == nullptr) {
        window = new HelpWindow;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete window;
            window = nullptr;
        });
    }
    return *window;
}

// The game's window: the main window, else the window the call came from.
QWidget* gameWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("QMainWindow")) return w;
    QWidget* game = QApplication::activeWindow();
    while (game != nullptr && game->parentWidget() != nullptr)
        game = game->parentWidget()->window();
    return game;
}

// The buttons of the modal dialog that calls the help, in screen coordinates.
QRect buttonsOf(QWidget* dialog) {
    QRect r;
    if (dialog == nullptr) return r;
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        if (b->isVisible()) r |= QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
    return r;
}

// The window goes beside the game the first time, with room for the manager's frame, and
// afterwards stays where the player puts it; but it never covers the calling dialog's buttons.
void place(HelpWindow& w) {
    static bool placed = false;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        if (!placed) w.resize(640, 560);
        placed = true;
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    const QRect keep = modal != &w ? buttonsOf(modal) : QRect();
    // The frame as the manager drew it, else as most draw it.
    QMargins frame(4, 28, 4, 4);
    const QRect outer = w.frameGeometry(), inner = w.geometry();
    if (placed && outer != inner)
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    const QSize least = QSize(320, 240).expandedTo(w.minimumSizeHint()).grownBy(frame);
    const QRect a = screen->availableGeometry();
    QRect to;
    if (!placed) {
        QWidget* game = gameWindow();
        const QRect gameRect = game != nullptr && game != &w ? game->frameGeometry() : QRect();
        to = helpPlacement(a, gameRect, keep, QSize(640, 560).grownBy(frame), least);
        placed = true;
    } else {
        to = helpOutOfTheWay(a, outer, keep, least);
        if (to == outer) return;
    }
    w.resize(to.size().shrunkBy(frame));
    w.move(to.topLeft());
}

// A modal dialog blocks every other window of the program; its "Hilfe" must stay readable and
// usable, so the help then belongs to the dialog for as long as the dialog is open.
void bringToFront(HelpWindow& w) {
    place(w);
    w.winId();
    if (QWindow* handle = w.windowHandle()) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal != &w) modal->winId();
        handle->setTransientParent(modal != nullptr ? modal->windowHandle() : nullptr);
    }
    w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
    w.show();
    w.raise();
    w.activateWindow();
}

// The topic of a keyword: the first page, in file-name order, whose keywords list it. Pages
// list theirs as <meta name="keywords" content="Power-Ups, Bomben">, case ignored.
QString pageForKeyword(const QString& keyword) {
    static const QRegularExpression meta(
        QStringLiteral("<meta\\s+name=\"keywords\"\\s+content=\"([^\"]*)\""),
        QRegularExpression::CaseInsensitiveOption);
    const QDir dir(helpFolder);
    for (const QString& name : dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
        QByteArray bytes;
        if (!readHelpFile(dir.filePath(name), kMaxPageBytes, &bytes)) continue;
        const QString text = QString::fromUtf8(bytes);
        const QRegularExpressionMatch m = meta.match(text);
        if (!m.hasMatch()) continue;
        for (const QString& k : m.captured(1).split(u',', Qt::SkipEmptyParts))
            if (k.trimmed().compare(keyword, Qt::CaseInsensitive) == 0) return name;
    }
    return {};
}

void openPage(const QString& page) {
    HelpWindow& w = helpWindow();
    w.showPage(page);
    bringToFront(w);
}

void openKeyword(const char* keyword) {
    const QString k = QString::fromUtf8(keyword != nullptr ? keyword : "");
    const QString page = pageForKeyword(k);
    if (!page.isEmpty() || !QFileInfo(QDir(helpFolder).filePath(kContentsPage)).isFile()) {
        openPage(page.isEmpty() ? QString::fromUtf8(kContentsPage) : page);
        return;
    }
    HelpWindow& w = helpWindow();
    w.showMessage(QStringLiteral("Kein Hilfethema"),
                  QStringLiteral("Zum Stichwort „%1“ gibt es keine Hilfeseite. Weiter zum "
                                 "<a href=\"%2\">Inhalt</a>.")
                      .arg(k.toHtmlEscaped(), QString::fromUtf8(kContentsPage)));
    bringToFront(w);
}

}  // namespace

HelpHost qtHelpHost(const QString& folder) {
    helpFolder = folder;
    if (window != nullptr) window->browser()->setSearchPaths({folder});
    HelpHost host{};
    host.contents = [] { openPage(QString::fromUtf8(kContentsPage)); };
    host.helpOnHelp = [] { openPage(QString::fromUtf8(kHelpOnHelpPage)); };
    host.keyword = openKeyword;
    return host;
}

QWidget* qtHelpWindow() {
    return window;
}
