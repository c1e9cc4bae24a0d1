/*
 * Turns edge coordinates into a QRect and takes truncated fractions of lengths for the panels'
 * layouts.
 */
#include "forum/PanelGeometry.h"

namespace geometry {

QRect edges(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

int part(double fraction, int length) {
    return static_cast<int>(fraction * length);
}

} // namespace geometry
