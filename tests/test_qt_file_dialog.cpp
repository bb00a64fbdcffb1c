// The open and save dialogs on the offscreen platform: what they are set up with, what a
// player's choice returns, and that neither asks before replacing nor moves the working
// directory.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QMimeType>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/qt/qt_file_dialog.h"

namespace fs = std::filesystem;

namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "test_qt_file_dialog";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// Acts in the dialog once it runs; records whether any message box came up meanwhile.
bool sawMessageBox = false;
void whenDialogOpens(const std::function<void(QFileDialog&)>& act) {
    sawMessageBox = false;
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // A question about replacing the file would open inside act and be the modal widget.
        QTimer::singleShot(50, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                sawMessageBox = true;
                box->reject();
                if (QWidget* d = QApplication::activeModalWidget()) d->close();
            }
        });
        act(*d);
    });
}

fs::path tempDir(const char* name) {
    fs::path d = fs::path(TOVRIN_TEST_TMP) / name;
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

TEST(QtFileDialog, IsSetUpAsAsked) {
    app();
    QFileDialog d;
    qtConfigureFileDialog(d,
                          {"Spielstand speichern", "Tovrin Spielstand (*.tvs)", "tvs", "", true});
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Spielstand speichern"));
    EXPECT_EQ(d.nameFilters(), QStringList{QStringLiteral("Tovrin Spielstand (*.tvs)")});
    EXPECT_EQ(d.defaultSuffix(), QStringLiteral("tvs"));
    EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(d.testOption(QFileDialog::DontConfirmOverwrite));

    QFileDialog o;
    qtConfigureFileDialog(o,
                          {"Spielstand laden", "Tovrin Spielstand (*.tvs)", "tvs", nullptr, false});
    EXPECT_EQ(o.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(o.fileMode(), QFileDialog::ExistingFile);
}

// The listing never reads a file: a PDF named .tvs is typed by its name, not by its content
// (reading is what hangs the dialog on a file whose read never returns, such as /proc/kmsg).
TEST(QtFileDialog, ListedFilesAreTypedByNameWithoutReadingThem) {
    app();
    const fs::path dir = tempDir("qt-file-types");
    std::ofstream(dir / "fremd.tvs") << "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n";
    QFileDialog d;
    qtConfigureFileDialog(d, {"t", "Tovrin Spielstand (*.tvs)", "tvs", nullptr, false});
    ASSERT_NE(d.iconProvider(), nullptr);
    const QFileInfo info(QString::fromStdString((dir / "fremd.tvs").string()));
    const QString byContent = QMimeDatabase().mimeTypeForFile(info).comment();
    const QString byName =
        QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension).comment();
    ASSERT_NE(byContent, byName) << "the fixture does not tell content from name";
    EXPECT_EQ(d.iconProvider()->type(info), byName);
    EXPECT_FALSE(d.iconProvider()->icon(info).isNull());
}

TEST(QtFileDialog, StartsAtTheLastChoice) {
    app();
    const fs::path dir = tempDir("qt-file-initial");
    std::ofstream(dir / "alt.tvs") << "x";
    QFileDialog d;
    const std::string initial = (dir / "alt.tvs").string();
    qtConfigureFileDialog(d, {"t", "Tovrin Spielstand (*.tvs)", "tvs", initial.c_str(), true});
    EXPECT_EQ(fs::path(d.directory().absolutePath().toStdString()), dir);
    ASSERT_EQ(d.selectedFiles().size(), 1);
    EXPECT_EQ(d.selectedFiles().first().toStdString(), initial);
}

TEST(QtFileDialog, SavingOverAFileAsksNothingAndAddsTheSuffix) {
    app();
    const fs::path dir = tempDir("qt-file-save");
    std::ofstream(dir / "alt.tvs") << "old";
    const QString before = QDir::currentPath();
    char path[1024] = "";

    whenDialogOpens([&](QFileDialog& d) {
        d.setDirectory(QString::fromStdString(dir.string()));
        d.selectFile(QStringLiteral("alt.tvs"));
        QMetaObject::invokeMethod(&d, "accept");
    });
    ASSERT_TRUE(qtChooseFile({"Spielstand speichern", "Tovrin Spielstand (*.tvs)", "tvs", "", true},
                             path, sizeof path));
    EXPECT_FALSE(sawMessageBox);
    EXPECT_EQ(fs::path(path), dir / "alt.tvs");

    whenDialogOpens([&](QFileDialog& d) {
        d.setDirectory(QString::fromStdString(dir.string()));
        d.selectFile(QStringLiteral("neu"));
        QMetaObject::invokeMethod(&d, "accept");
    });
    ASSERT_TRUE(qtChooseFile({"Spielstand speichern", "Tovrin Spielstand (*.tvs)", "tvs", "", true},
                             path, sizeof path));
    EXPECT_EQ(fs::path(path), dir / "neu.tvs");
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST(QtFileDialog, CancelReturnsFalseAndKeepsTheBuffer) {
    app();
    char path[16] = "unchanged";
    whenDialogOpens([](QFileDialog& d) { d.reject(); });
    EXPECT_FALSE(qtChooseFile({"Spielstand laden", "Tovrin Spielstand (*.tvs)", "tvs", "", false},
                              path, sizeof path));
    EXPECT_STREQ(path, "unchanged");
}

TEST(QtFileDialog, ACutPathNeverSplitsACharacter) {
    struct Case {
        const char* in;
        std::size_t size;
        const char* out;
    };
    const Case cases[] = {
        {"/a/b.tvs", 64, "/a/b.tvs"},
        {"/a/b.tvs", 5, "/a/b"},
        {"/\xC3\xA4\xC3\xB6", 4, "/\xC3\xA4"},  // "/äö" in 3 bytes: the ö does not fit
        {"/\xC3\xA4", 3, "/"},                  // half an ä is dropped
        {"abc", 1, ""},
    };
    for (const Case& c : cases) {
        char out[64];
        copyUtf8Cut(c.in, out, c.size);
        EXPECT_STREQ(out, c.out) << c.in << " in " << c.size;
    }
}

}  // namespace
