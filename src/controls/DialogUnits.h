#pragma once

#include <QRect>
#include <QSize>

class QFont;

/** @short Converts dialog units to pixels for one dialog font.
 *
 * Horizontal units are a quarter of the font's average character width, vertical units an
 * eighth of its height, each rounded to the nearest pixel.
 */
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int x(int du) const;
    int y(int du) const;
    QRect rect(int x, int y, int w, int h) const;
    QSize size(int w, int h) const;

    int baseWidth() const { return m_baseWidth; }
    int baseHeight() const { return m_baseHeight; }

private:
    int m_baseWidth;
    int m_baseHeight;
};
