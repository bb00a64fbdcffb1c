#include "platform/qt/qt_date.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>

#include "platform/qt/qt_file_dialog.h"

namespace {

void shortDate(char* text, std::size_t size) {
    const QString date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    copyUtf8Cut(date.toUtf8().constData(), text, size);
}

}  // namespace

const DateHost qtDateHost{shortDate};
