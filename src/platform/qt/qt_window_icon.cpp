#include "platform/qt/qt_window_icon.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/qt/qt_icon_png.h"
#include "platform/regular_file.h"

namespace {

// The largest of ours, 256 pixels square, is about 260 KB.
constexpr std::size_t kMaxIconBytes = 4u << 20;

// The width and height a PNG's header gives, or false for what is no PNG.
bool pngSize(const std::vector<uint8_t>& bytes, QSize& size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static const uint8_t kHeader[4] = {'I', 'H', 'D', 'R'};
    if (bytes.size() < 24 || !std::equal(kSignature, kSignature + 8, bytes.data()) ||
        !std::equal(kHeader, kHeader + 4, bytes.data() + 12))
        return false;
    const auto word = [&bytes](std::size_t at) {
        return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
               (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
    };
    const uint32_t w = word(16), h = word(20);
    if (w == 0 || h == 0 || w > 1024 || h > 1024) return false;
    size = QSize(static_cast<int>(w), static_cast<int>(h));
    return true;
}

QImage decodeFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    QImage picture;
    if (readRegularFile(path.c_str(), kMaxIconBytes, bytes) != ReadFileResult::Ok) return picture;
    // Ours are decoded by our own code; another form (say from a distribution's PNG
    // optimiser) still goes through the toolkit's readers.
    if (!qtDecodeIconPng(bytes.data(), bytes.size(), picture))
        picture.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "PNG");
    return picture;
}

bool fitsIn(const QSize& inner, const QSize& outer) {
    return inner.width() <= outer.width() && inner.height() <= outer.height();
}

// The pictures stay in their files and are decoded each time one is asked for. The window system
// takes every size once per window (as a copy of its own), so keeping them decoded would hold
// their memory all the run for nothing, and decoding them all at once would add it to the start's
// peak.
class IconFiles final : public QIconEngine {
public:
    struct Picture {
        QSize size;
        std::string path;
    };
    explicit IconFiles(std::vector<Picture> pictures) : pictures_(std::move(pictures)) {}

    QIconEngine* clone() const override { return new IconFiles(pictures_); }
    bool isNull() override { return pictures_.empty(); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const Picture& p : pictures_) sizes.append(p.size);
        return sizes;
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const Picture* p = bestFor(size);
        if (p == nullptr) return {};
        return fitsIn(p->size, size) ? p->size : p->size.scaled(size, Qt::KeepAspectRatio);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const Picture* p = bestFor(size);
        if (p == nullptr) return {};
        QImage picture = decodeFile(p->path);
        if (picture.isNull()) return {};
        // Never larger than asked; a larger request gets the largest there is.
        if (!fitsIn(picture.size(), size) && !size.isEmpty())
            picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPixmap result = QPixmap::fromImage(std::move(picture));
        if (mode == QIcon::Disabled || mode == QIcon::Selected) {
            QIcon plain(result);
            return plain.pixmap(result.size(), mode);
        }
        return result;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const QPixmap p = pixmap(rect.size(), mode, state);
        if (!p.isNull()) painter->drawPixmap(rect, p);
    }

private:
    // The smallest picture at least as large as asked, else the largest.
    const Picture* bestFor(const QSize& size) const {
        const Picture* best = nullptr;
        for (const Picture& p : pictures_) {
            const bool fits = fitsIn(size, p.size);
            const bool bestFits = best != nullptr && fitsIn(size, best->size);
            if (best == nullptr || (fits && (!bestFits || p.size.width() < best->size.width())) ||
                (!fits && !bestFits && p.size.width() > best->size.width()))
                best = &p;
        }
        return best;
    }

    std::vector<Picture> pictures_;
};

}  // namespace

QIcon qtWindowIcon(const std::string& dataFolder) {
    std::vector<IconFiles::Picture> pictures;
    // Window managers show the window's icon at 128 pixels at most; the desktop takes the larger
    // one from the installed theme icon. A 256-pixel picture here would cost each window a
    // quarter of a megabyte more, in the game and in the X server.
    for (int size : {16, 32, 48, 64, 128}) {
        const std::string path = dataFolder + "/tovrin-" + std::to_string(size) + ".png";
        std::vector<uint8_t> bytes;
        QSize found;
        if (readRegularFile(path.c_str(), kMaxIconBytes, bytes) == ReadFileResult::Ok &&
            pngSize(bytes, found))
            pictures.push_back({found, path});
    }
    return QIcon(new IconFiles(std::move(pictures)));
}
