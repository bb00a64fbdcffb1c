#include "platform/qt/qt_window_icon.h"

#include <QPixmap>

#include <cstdint>
#include <vector>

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
        QPixmap picture;
        if (picture.loadFromData(bytes.data(), static_cast<unsigned>(bytes.size()), "PNG"))
            icon.addPixmap(picture);
    }
    return icon;
}
