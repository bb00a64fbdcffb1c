#include "platform/qt/qt_file_dialog.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QMimeType>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <cstring>

namespace {

QString fromUtf8(const char* s) {
    return QString::fromUtf8(s != nullptr ? s : "");
}

QWidget* ownerWindow() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    // The main window when nothing is active (the game is in the background).
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("QMainWindow")) return w;
    return nullptr;
}

// Icons and type names from the name alone. The toolkit's own provider reads the start of every
// listed file to tell its type, and a file whose read never returns (/proc/kmsg, a file on a
// hung network mount) would freeze the game inside the dialog.
class NameOnlyIconProvider final : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override {
        return icon(info.isDir() ? QAbstractFileIconProvider::Folder
                                 : QAbstractFileIconProvider::File);
    }
    QString type(const QFileInfo& info) const override {
        if (!info.isFile()) return QFileIconProvider::type(info);
        return QMimeDatabase()
            .mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension)
            .comment();
    }
};

}  // namespace

void copyUtf8Cut(const char* utf8, char* path, std::size_t size) {
    if (size == 0) return;
    std::size_t n = std::strlen(utf8);
    if (n > size - 1) {
        n = size - 1;
        // Back off continuation bytes so that no character is split.
        while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0u) == 0x80u) --n;
    }
    std::memcpy(path, utf8, n);
    path[n] = 0;
}

void qtConfigureFileDialog(QFileDialog& dialog, const FileDialogRequest& request) {
    dialog.setWindowTitle(fromUtf8(request.title));
    // The toolkit's dialog behaves alike everywhere and honours every option below; a desktop's
    // native one may not (default suffix, overwrite question).
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    static NameOnlyIconProvider iconProvider;
    dialog.setIconProvider(&iconProvider);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, request.save);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (request.filter != nullptr && request.filter[0] != 0)
        dialog.setNameFilter(fromUtf8(request.filter));
    if (request.defaultExt != nullptr && request.defaultExt[0] != 0)
        dialog.setDefaultSuffix(fromUtf8(request.defaultExt));
    const QString initial = fromUtf8(request.initialPath);
    if (!initial.isEmpty()) {
        const QFileInfo info(initial);
        if (info.isDir()) {
            dialog.setDirectory(initial);
        } else {
            dialog.setDirectory(info.absolutePath());
            dialog.selectFile(info.fileName());
        }
    }
}

bool qtChooseFile(const FileDialogRequest& request, char* path, std::size_t size) {
    // The dialog reads and shows folders only; the process's directory stays where it was,
    // since the data files are found relative to it.
    const QString workingDirectory = QDir::currentPath();
    QFileDialog dialog(ownerWindow());
    qtConfigureFileDialog(dialog, request);
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (QDir::currentPath() != workingDirectory) QDir::setCurrent(workingDirectory);
    // The keys go back to the window the dialog came from, as after every dialog.
    if (QWidget* owner = dialog.parentWidget()) owner->activateWindow();
    if (!chosen) return false;
    const QByteArray utf8 = QDir::toNativeSeparators(dialog.selectedFiles().first()).toUtf8();
    copyUtf8Cut(utf8.constData(), path, size);
    return true;
}

void qtInstallGermanTranslation() {
    static QTranslator translator;
    if (translator.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
}

const FileDialogHost qtFileDialogHost{qtChooseFile};
