// The window icon's pictures are read through the regular-file rule: a good picture is taken, and
// a FIFO, a folder or a file far too large in place of another is left out at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <QApplication>
#include <QImage>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/qt/qt_icon_png.h"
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

// Each size is decoded from its own file when the window system asks for it; a size between
// them is scaled down from the next larger one. The window icon stops at 128 pixels: the
// 256-pixel picture is the desktop's (installed beside the menu entry), not the window's.
TEST(QtWindowIcon, GivesEachSizeFromItsOwnPicture) {
    const fs::path dir = fs::path(TOVRIN_TEST_TMP) / "window-icon-sizes";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto save = [&dir](int size, Qt::GlobalColor colour) {
        QImage picture(size, size, QImage::Format_ARGB32);
        picture.fill(colour);
        const std::string name = (dir / ("tovrin-" + std::to_string(size) + ".png")).string();
        return picture.save(QString::fromStdString(name), "PNG");
    };
    ASSERT_TRUE(save(16, Qt::red));
    ASSERT_TRUE(save(64, Qt::blue));
    ASSERT_TRUE(save(128, Qt::green));
    ASSERT_TRUE(save(256, Qt::yellow));
    // A header that promises a picture over a body that is none: offered, but it gives nothing.
    std::ofstream(dir / "tovrin-32.png", std::ios::binary)
        .write("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x20\0\0\0\x20garbage", 32);

    const QIcon icon = qtWindowIcon(dir.string());
    EXPECT_EQ(icon.availableSizes(),
              (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(64, 64), QSize(128, 128)}));
    struct Case {
        int asked;
        QColor colour;
    };
    for (const Case& c : {Case{16, Qt::red}, Case{48, Qt::blue}, Case{64, Qt::blue},
                          Case{128, Qt::green}, Case{200, Qt::green}}) {
        const QImage got = icon.pixmap(QSize(c.asked, c.asked)).toImage();
        ASSERT_FALSE(got.isNull()) << c.asked;
        EXPECT_EQ(got.pixelColor(got.width() / 2, got.height() / 2), c.colour) << c.asked;
        EXPECT_LE(got.width(), std::min(c.asked, 128)) << c.asked;
    }
    EXPECT_TRUE(icon.pixmap(QSize(32, 32)).isNull());
    fs::remove_all(dir);
}

using Bytes = std::vector<uint8_t>;

void putU32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void putChunk(Bytes& out, const char* type, const Bytes& body) {
    putU32(out, static_cast<uint32_t>(body.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    putU32(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

int paethOf(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// A picture with every kind of pixel the icons have (opaque, half and fully transparent, on
// gradients, so each filter predicts something), written as a PNG of the given colour type (2
// or 6) whose rows take the filters in turn, starting with `firstFilter`; the IDAT data split
// into chunks of `split` bytes.
Bytes pngOf(int width, int height, uint8_t colour, int firstFilter, std::size_t split = 1u << 20,
            uint8_t interlace = 0) {
    const int bpp = colour == 6 ? 4 : 3;
    Bytes rows;
    Bytes above(static_cast<std::size_t>(width) * bpp, 0);
    for (int y = 0; y < height; ++y) {
        Bytes row;
        for (int x = 0; x < width; ++x) {
            row.push_back(static_cast<uint8_t>(x * 255 / width));
            row.push_back(static_cast<uint8_t>(y * 255 / height));
            row.push_back(static_cast<uint8_t>((x * y) & 0xFF));
            if (bpp == 4)
                row.push_back(static_cast<uint8_t>(x % 3 == 0 ? 0 : x % 3 == 1 ? 128 : 255));
        }
        const int filter = (firstFilter + y) % 5;
        rows.push_back(static_cast<uint8_t>(filter));
        for (std::size_t i = 0; i < row.size(); ++i) {
            const int left = i >= static_cast<std::size_t>(bpp) ? row[i - bpp] : 0;
            const int up = y > 0 ? above[i] : 0;
            const int upLeft = y > 0 && i >= static_cast<std::size_t>(bpp) ? above[i - bpp] : 0;
            const int predicted = filter == 1   ? left
                                  : filter == 2 ? up
                                  : filter == 3 ? (left + up) / 2
                                  : filter == 4 ? paethOf(left, up, upLeft)
                                                : 0;
            rows.push_back(static_cast<uint8_t>(row[i] - predicted));
        }
        above = row;
    }
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    Bytes packed(packedSize);
    compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), 9);
    packed.resize(packedSize);

    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    putU32(header, static_cast<uint32_t>(width));
    putU32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, colour, 0, 0, interlace});
    putChunk(png, "IHDR", header);
    putChunk(png, "tEXt", Bytes{'a', 0, 'b'});  // an ancillary chunk is passed over
    for (std::size_t at = 0; at < packed.size(); at += split)
        putChunk(png, "IDAT",
                 Bytes(packed.begin() + static_cast<long>(at),
                       packed.begin() + static_cast<long>(std::min(packed.size(), at + split))));
    putChunk(png, "IEND", {});
    return png;
}

QImage byToolkit(const Bytes& png) {
    QImage image;
    image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG");
    return image.convertToFormat(QImage::Format_ARGB32);
}

TEST(QtIconPng, DecodesEveryFilterAndBothColourTypesAsTheToolkitDoes) {
    for (uint8_t colour : {uint8_t{2}, uint8_t{6}}) {
        for (int filter = 0; filter < 5; ++filter) {
            SCOPED_TRACE("colour type " + std::to_string(colour) + ", filter " +
                         std::to_string(filter));
            const Bytes png = pngOf(37, 23, colour, filter, 97);
            QImage ours;
            ASSERT_TRUE(qtDecodeIconPng(png.data(), png.size(), ours));
            const QImage theirs = byToolkit(png);
            ASSERT_FALSE(theirs.isNull());
            EXPECT_EQ(ours.format(), QImage::Format_ARGB32);
            EXPECT_EQ(ours, theirs);
        }
    }
}

TEST(QtIconPng, DecodesTheGamesOwnIconsAsTheToolkitDoes) {
    for (int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        std::ifstream in(std::string(TOVRIN_DATA_DIR) + "/tovrin-" + std::to_string(size) + ".png",
                         std::ios::binary);
        const Bytes png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(png.empty());
        QImage ours;
        ASSERT_TRUE(qtDecodeIconPng(png.data(), png.size(), ours));
        EXPECT_EQ(ours.size(), QSize(size, size));
        EXPECT_EQ(ours, byToolkit(png));
    }
}

TEST(QtIconPng, RefusesWhatItCannotReadWhole) {
    const Bytes good = pngOf(20, 10, 6, 0);
    const std::size_t headerEnd = 8 + 25;  // signature and IHDR
    // The data of 9 rows behind the header of 10.
    Bytes rowShort(good.begin(), good.begin() + headerEnd);
    const Bytes nine = pngOf(20, 9, 6, 0);
    rowShort.insert(rowShort.end(), nine.begin() + headerEnd, nine.end());
    Bytes critical = good;
    std::memcpy(critical.data() + headerEnd + 4, "CHNK", 4);  // the tEXt chunk, now critical
    const struct Case {
        const char* what;
        Bytes png;
    } cases[] = {
        {"empty", {}},
        {"only the signature", Bytes(good.begin(), good.begin() + 8)},
        {"cut in the header", Bytes(good.begin(), good.begin() + 20)},
        {"cut in the pixels", Bytes(good.begin(), good.end() - 30)},
        {"without its end", Bytes(good.begin(), good.end() - 12)},
        {"a row short", rowShort},
        {"an unknown critical chunk", critical},
        {"palette colours", pngOf(20, 10, 3, 0)},
        {"interlaced", pngOf(20, 10, 6, 0, 1u << 20, 1)},
        {"too wide", pngOf(1025, 1, 6, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage out(1, 1, QImage::Format_ARGB32);
        out.fill(Qt::blue);
        EXPECT_FALSE(qtDecodeIconPng(c.png.data(), c.png.size(), out));
        EXPECT_EQ(out.size(), QSize(1, 1));  // left as it was
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
