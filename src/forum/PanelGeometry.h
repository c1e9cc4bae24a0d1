#pragma once

#include <QRect>

/** @short The arithmetic of the panels' resize tables. */
namespace geometry {

/// A rectangle from its edges; the right and bottom edges lie outside it.
QRect edges(int left, int top, int right, int bottom);
/// A fraction of a length, truncated toward zero.
int part(double fraction, int length);

} // namespace geometry
