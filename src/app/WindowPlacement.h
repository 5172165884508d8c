#pragma once
// Where a window opens on its screen.
#include <QMargins>
#include <QRect>
#include <QSize>

namespace ledgerbeam {

// The window's geometry (its client area, without the frame) when it opens: the preferred size
// where the screen's available area has room for it with the frame, else as much as there is room
// for (never below the minimum), centred in the area. A window larger than the area keeps its frame's
// top left in it, where the title bar and the menu are.
QRect OpeningGeometry(const QSize& preferred, const QSize& minimum, const QRect& available,
                      const QMargins& frame);

}  // namespace ledgerbeam
