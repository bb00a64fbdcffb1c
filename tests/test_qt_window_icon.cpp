// The window icon's pictures are read through the regular-file rule: a good picture is taken, and
// a FIFO, a folder or a file far too large in place of another is left out at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>

#include <filesystem>
#include <string>

#include "platform/qt/qt_window_icon.h"

namespace {

namespace fs = std::filesystem;

TEST(QtWindowIcon, TakesThePicturesAndLeavesOutWhatIsNoPicture) {
    const fs::path dir = fs::path(TOVRIN_TEST_TMP) / "window-icon";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto name = [&dir](int size) {
        return (dir / ("tovrin-" + std::to_string(size) + ".png")).string();
    };
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(name(16)), "PNG"));
    ASSERT_TRUE(picture.scaled(64, 64).save(QString::fromStdString(name(64)), "PNG"));
    ASSERT_EQ(mkfifo(name(32).c_str(), 0600), 0);
    fs::create_directory(name(48));
    // A sparse file of a gigabyte behind a real picture's first bytes.
    fs::copy_file(name(64), name(128));
    ASSERT_EQ(truncate(name(128).c_str(), 1L << 30), 0);

    // A read that waited on the FIFO would hang here until the test's time is up.
    const QList<QSize> sizes = qtWindowIcon(dir.string()).availableSizes();
    EXPECT_EQ(sizes, (QList<QSize>{QSize(16, 16), QSize(64, 64)}));
    fs::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
