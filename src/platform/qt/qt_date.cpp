#include "platform/qt/qt_date.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>

#include "platform/qt/qt_file_dialog.h"

namespace {

// The desktop's own short format; without a locale (C or POSIX) the game's German one, which
// also fits the list's date column where "18 Dec 2026" would not.
QLocale dateLocale() {
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C) return QLocale(QLocale::German, QLocale::Germany);
    return system;
}

void shortDate(char* text, std::size_t size) {
    const QString date = dateLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    copyUtf8Cut(date.toUtf8().constData(), text, size);
}

}  // namespace

const DateHost qtDateHost{shortDate};
