#include "platform/qt/qt_window_icon.h"

#include <QImage>
#include <QPixmap>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/qt/qt_icon_png.h"
#include "platform/regular_file.h"

namespace {

// The largest of ours, 256 pixels square, is about 260 KB.
constexpr std::size_t kMaxIconBytes = 4u << 20;

}  // namespace

QIcon qtWindowIcon(const std::string& dataFolder) {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string path = dataFolder + "/tovrin-" + std::to_string(size) + ".png";
        std::vector<uint8_t> bytes;
        if (readRegularFile(path.c_str(), kMaxIconBytes, bytes) != ReadFileResult::Ok) continue;
        // Ours are decoded by our own code; another form (say from a distribution's PNG
        // optimiser) still goes through the toolkit's readers.
        QImage picture;
        if (qtDecodeIconPng(bytes.data(), bytes.size(), picture) ||
            picture.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "PNG"))
            icon.addPixmap(QPixmap::fromImage(std::move(picture)));
    }
    return icon;
}
