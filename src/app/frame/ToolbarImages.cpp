/*
 * Derives the hot and disabled toolbar looks from a normal image pixel by pixel, each on a
 * converted copy with alpha unchanged.
 */
#include "app/frame/ToolbarImages.h"

#include <algorithm>
#include <cmath>

namespace toolbar_images {

namespace {

constexpr double kHotExponent = 1.4;
constexpr double kDisabledExponent = 0.5;
constexpr double kRedWeight = 0.299;
constexpr double kGreenWeight = 0.587;
constexpr double kBlueWeight = 0.114;
// Keeps results that are whole numbers in exact arithmetic (white stays 255) from being cut
// down by the rounding of the weights.
constexpr double kCutTolerance = 1e-9;

// Floors then clamps to 0 to 255; without the tolerance white could come out as 254, since the
// three weights in double may sum to slightly under 1.
int cut(double value) {
    return std::clamp(static_cast<int>(std::floor(value + kCutTolerance)), 0, 255);
}

template <typename PixelFunction>
QImage mapPixels(const QImage& normal, PixelFunction function) {
    // Straight ARGB32 has four bytes per pixel, so a scanline can be read as QRgb and channels are
    // unpremultiplied.
    QImage image = normal.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = function(line[x]);
    }
    return image;
}

} // namespace

int hotChannel(int c) {
    // Example: 128 gives 255 * 0.502^1.4 = 97.16, so 97.
    return cut(255.0 * std::pow(std::clamp(c, 0, 255) / 255.0, kHotExponent));
}

int disabledChannel(int r, int g, int b) {
    const double l = kRedWeight * r + kGreenWeight * g + kBlueWeight * b;
    // Example: pure red gives l = 76.245 and 255 * 0.299^0.5 = 139.44, so 139.
    return cut(255.0 * std::pow(std::clamp(l, 0.0, 255.0) / 255.0, kDisabledExponent));
}

QImage hotImage(const QImage& normal) {
    return mapPixels(normal, [](QRgb pixel) {
        return qRgba(hotChannel(qRed(pixel)), hotChannel(qGreen(pixel)), hotChannel(qBlue(pixel)),
                     qAlpha(pixel));
    });
}

QImage disabledImage(const QImage& normal) {
    return mapPixels(normal, [](QRgb pixel) {
        const int grey = disabledChannel(qRed(pixel), qGreen(pixel), qBlue(pixel));
        return qRgba(grey, grey, grey, qAlpha(pixel));
    });
}

} // namespace toolbar_images
