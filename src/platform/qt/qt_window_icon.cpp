#include "platform/qt/qt_window_icon.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/qt/qt_icon_png.h"
#include "platform/regular_file.h"

namespace {

// The largest of ours, 256 pixels square, is about 260 KB.
constexpr std::size_t kMaxIconBytes = 4u << 20;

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
    // In any order: they are kept from the smallest up.
    explicit IconFiles(std::vector<Picture> pictures) : pictures_(std::move(pictures)) {
        std::stable_sort(
            pictures_.begin(), pictures_.end(),
            [](const Picture& a, const Picture& b) { return a.size.width() < b.size.width(); });
    }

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
        for (const Picture& p : pictures_)
            if (fitsIn(size, p.size)) return &p;
        return pictures_.empty() ? nullptr : &pictures_.back();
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
            qtIconPngSize(bytes.data(), bytes.size(), found))
            pictures.push_back({found, path});
    }
    return QIcon(new IconFiles(std::move(pictures)));
}
