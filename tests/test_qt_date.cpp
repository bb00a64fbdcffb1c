#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <cstdlib>
#include <cstring>

#include "platform/qt/qt_date.h"

// A desktop without a locale still gets a German short date that fits the list's column.
TEST(QtDate, WithoutALocaleTheDateIsGermanAndShort) {
    // Read once, at the first use of the system locale: set before it.
    setenv("LC_ALL", "C", 1);
    ASSERT_EQ(QLocale::system().language(), QLocale::C);
    char text[64] = "";
    qtDateHost.shortDate(text, sizeof text);
    const QString expected = QLocale(QLocale::German, QLocale::Germany)
                                 .toString(QDate::currentDate(), QLocale::ShortFormat);
    EXPECT_EQ(text, expected.toStdString());
    EXPECT_LE(std::strlen(text), 10u);
}
