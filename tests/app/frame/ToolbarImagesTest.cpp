/*
 * Checks the per-channel maps behind the toolbar's hot and disabled images, and that the
 * whole-image functions apply them to every pixel while keeping each pixel's alpha and the image
 * size.
 */
#include "app/frame/ToolbarImages.h"

#include <gtest/gtest.h>

namespace {

using namespace toolbar_images;

TEST(ToolbarImages, hot_channel_darkens_by_power_1_4) {
    // The expected values fit 255·(in/255)^1.4 with the fraction dropped: 64 gives about 36.8 and
    // so 36, while 0 and 255 stay fixed.
    const std::pair<int, int> cases[] = {{0, 0},    {1, 0},     {64, 36},
                                         {128, 97}, {200, 181}, {255, 255}};
    for (auto [in, out] : cases)
        EXPECT_EQ(hotChannel(in), out) << in;
}

TEST(ToolbarImages, disabled_channel_is_square_root_of_luminance) {
    struct Case {
        int r, g, b, grey;
    };
    // The expected greys fit 255·sqrt((0.299r + 0.587g + 0.114b)/255) cut to an integer: pure red
    // gives about 139.4, so 139, and mid grey 128 gives about 180.7, so 180.
    const Case cases[] = {{255, 255, 255, 255}, {0, 0, 0, 0},    {255, 0, 0, 139},
                          {0, 255, 0, 195},     {0, 0, 255, 86}, {128, 128, 128, 180},
                          {192, 192, 192, 221}};
    for (const Case& c : cases)
        EXPECT_EQ(disabledChannel(c.r, c.g, c.b), c.grey) << c.r << "," << c.g << "," << c.b;
}

TEST(ToolbarImages, images_map_every_pixel_and_keep_alpha) {
    QImage normal(2, 1, QImage::Format_ARGB32);
    normal.setPixel(0, 0, qRgba(128, 64, 255, 255));
    normal.setPixel(1, 0, qRgba(255, 0, 0, 0));
    const QImage hot = hotImage(normal);
    EXPECT_EQ(hot.pixel(0, 0), qRgba(97, 36, 255, 255));
    EXPECT_EQ(qAlpha(hot.pixel(1, 0)), 0);
    const QImage grey = disabledImage(normal);
    EXPECT_EQ(grey.pixel(0, 0), qRgba(disabledChannel(128, 64, 255), disabledChannel(128, 64, 255),
                                      disabledChannel(128, 64, 255), 255));
    EXPECT_EQ(hot.size(), normal.size());
}

} // namespace
