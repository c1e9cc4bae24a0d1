#pragma once

#include <QImage>

/** @short The three looks of a toolbar picture: normal (unchanged), hot (darker) and
 *  disabled (grey). Pure pixel arithmetic, so it runs without a screen. */
namespace toolbar_images {

/// 255 * (c / 255)^1.4, the fraction cut off.
int hotChannel(int c);
/// With l = 0.299 R + 0.587 G + 0.114 B: 255 * (l / 255)^0.5, the fraction cut off.
int disabledChannel(int r, int g, int b);

/// The hot variant; alpha is kept.
QImage hotImage(const QImage& normal);
/// The grey variant; alpha is kept.
QImage disabledImage(const QImage& normal);

} // namespace toolbar_images
