// The window icon: one RGBA picture per size, a ringed ball on a transparent ground.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/png_decode.h"
#include "fixtures/text_file.h"

namespace {

// Reads the PNG whose name carries the side length given as parameter, then checks its format and
// its alpha values.
class IconSize : public testing::TestWithParam<int> {};

TEST_P(IconSize, IsASquareRgbaPictureOpaqueInTheMiddleAndClearAtTheCorners) {
    const int size = GetParam();
    const DecodedPng png = decodePng(
        readBytes(std::string(TOVRIN_DATA_DIR) + "/tovrin-" + std::to_string(size) + ".png"));
    ASSERT_TRUE(png.ok) << png.error;
    ASSERT_EQ(png.width, static_cast<uint32_t>(size));
    ASSERT_EQ(png.height, static_cast<uint32_t>(size));
    ASSERT_EQ(png.channels, 4u);
    auto alpha = [&](int x, int y) { return png.rgb[(static_cast<size_t>(y) * size + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(size - 1, 0), 0);
    EXPECT_EQ(alpha(0, size - 1), 0);
    EXPECT_EQ(alpha(size - 1, size - 1), 0);
    EXPECT_EQ(alpha(size / 2, size / 2), 255);
    int opaque = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) opaque += alpha(x, y) > 128;
    EXPECT_GT(opaque, size * size / 5) << "the picture should fill a good part of the icon";
}

INSTANTIATE_TEST_SUITE_P(EverySize, IconSize, testing::Values(16, 32, 48, 64, 128, 256));

}  // namespace
