/*
 * Converts dialog units to pixels from two font measures taken once in the constructor, a base
 * width and a base height, each at least 1. x and y scale through one rounding helper, and rect
 * and size apply them to each coordinate.
 */
#include "controls/DialogUnits.h"

#include <QFont>
#include <QFontMetrics>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kAlphabetLength = 52;
constexpr int kHorizontalDivisor = 4;
constexpr int kVerticalDivisor = 8;

// value * numerator / denominator rounded half away from zero, as dialog layouts expect.
int scaleRounded(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    // Example: 10 units with base width 6 give (60 + 2) / 4 = 15. For -10 units, (-60 - 2) / 4 =
    // -15, because integer division truncates toward zero.
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

} // namespace

DialogUnits::DialogUnits(const QFont& font) {
    // Example: an alphabet advance of 338 pixels gives 338 / 26 = 13, then (13 + 1) / 2 = 7, which
    // is the 6.5 average rounded up.
    const QFontMetrics metrics(font);
    // Average width of the alphabet, rounded: the base unit of dialog layouts.
    m_baseWidth =
        (metrics.horizontalAdvance(QString::fromLatin1(kAlphabet)) / (kAlphabetLength / 2) + 1) / 2;
    if (m_baseWidth < 1)
        m_baseWidth = 1;
    m_baseHeight = metrics.height() < 1 ? 1 : metrics.height();
}

int DialogUnits::x(int du) const {
    return scaleRounded(du, m_baseWidth, kHorizontalDivisor);
}

int DialogUnits::y(int du) const {
    return scaleRounded(du, m_baseHeight, kVerticalDivisor);
}

QRect DialogUnits::rect(int left, int top, int w, int h) const {
    return QRect(x(left), y(top), x(w), y(h));
}

QSize DialogUnits::size(int w, int h) const {
    return QSize(x(w), y(h));
}
