/*
 * Fits a window's size to its screen, then centres it, frame included.
 */
#include "app/WindowPlacement.h"

#include <algorithm>

namespace ledgerbeam {

QRect OpeningGeometry(const QSize& preferred, const QSize& minimum, const QRect& available,
                      const QMargins& frame) {
  // The minimum comes last, so it outranks the available room.
  const QSize size = preferred.boundedTo(available.size().shrunkBy(frame)).expandedTo(minimum);
  const QSize outer = size.grownBy(frame);
  // Width 1000, outer 1100: -50 becomes 0.
  const int left = available.left() + std::max(0, (available.width() - outer.width()) / 2);
  const int top = available.top() + std::max(0, (available.height() - outer.height()) / 2);
  return {QPoint(left + frame.left(), top + frame.top()), size};
}

}  // namespace ledgerbeam
