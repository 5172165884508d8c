/*
 * Measures and places blocks in columns for Qt, which asks for sizes first and then hands over a
 * rectangle. Place does the geometry for a width: it settles the number of columns, their widths,
 * each block's column and height, and last the rectangles. sizeHint, heightForWidth and
 * setGeometry go through it, so a height promised for a width is the height laid out at that
 * width. Blocks remember the column that was last when they were added, so columns and blocks have
 * to be added in reading order.
 */
#include "app/ColumnFlowLayout.h"

#include <QWidget>
#include <algorithm>
#include <numeric>

namespace ledgerbeam {

TColumnFlowLayout::TColumnFlowLayout(int spacing, int blockSpacing, QWidget* parent)
    : QLayout(parent), FSpacing(spacing), FBlockSpacing(blockSpacing) {}

// The layout owns its items but not the widgets in them: deleting a QWidgetItem leaves its widget
// to the widget's parent.
TColumnFlowLayout::~TColumnFlowLayout() {
  for (TBlock& block : FBlocks) delete block.Item;
}

void TColumnFlowLayout::AddColumn(int stretch) {
  FStretch.push_back(stretch);
}

void TColumnFlowLayout::AddBlock(QWidget* block, int gapBefore) {
  // A block needs a column to belong to, so the first block added before any column opens one.
  // Without it the column index below would be -1.
  if (FStretch.empty()) AddColumn(1);
  addChildWidget(block);
  FBlocks.push_back({new QWidgetItem(block), static_cast<int>(FStretch.size()) - 1, gapBefore});
  invalidate();
}

void TColumnFlowLayout::addItem(QLayoutItem* item) {
  if (FStretch.empty()) AddColumn(1);
  FBlocks.push_back({item, static_cast<int>(FStretch.size()) - 1, 0});
  invalidate();
}

int TColumnFlowLayout::count() const {
  return static_cast<int>(FBlocks.size());
}

QLayoutItem* TColumnFlowLayout::itemAt(int index) const {
  return index >= 0 && index < count() ? FBlocks[static_cast<std::size_t>(index)].Item : nullptr;
}

// Ownership of the item passes to the caller. Its column stays in FStretch even when this was its
// last block, so the other blocks' column indexes remain valid.
QLayoutItem* TColumnFlowLayout::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem* item = FBlocks[static_cast<std::size_t>(index)].Item;
  FBlocks.erase(FBlocks.begin() + index);
  invalidate();
  return item;
}

int TColumnFlowLayout::WidestBlockMinimum() const {
  int widest = 0;
  for (const TBlock& block : FBlocks) widest = std::max(widest, block.Item->minimumSize().width());
  return widest;
}

// Sums each column's widest minimum and the gaps between columns: minimums of 200 and 150 with a
// spacing of 10 need 360. An empty column still counts for its gap.
int TColumnFlowLayout::GivenColumnsMinimumWidth() const {
  std::vector<int> widths(FStretch.size(), 0);
  for (const TBlock& block : FBlocks)
    widths[block.Column] = std::max(widths[block.Column], block.Item->minimumSize().width());
  return std::accumulate(widths.begin(), widths.end(), 0) +
         FSpacing * std::max(0, static_cast<int>(widths.size()) - 1);
}

// Place takes a result equal to the given count to mean the given arrangement, so a folded result
// is held to one less at most.
int TColumnFlowLayout::FoldedColumnsFor(int width) const {
  const int given = static_cast<int>(FStretch.size());
  if (given <= 1 || width >= GivenColumnsMinimumWidth()) return given;
  // n columns have only n - 1 gaps, hence the spacing added to the width: with a widest minimum of
  // 200 and a spacing of 10, a width of 500 gives 510 / 210 = 2 columns.
  const int fit = (width + FSpacing) / std::max(1, WidestBlockMinimum() + FSpacing);
  return std::clamp(fit, 1, given - 1);
}

int TColumnFlowLayout::BlockHeight(const TBlock& block, int width) const {
  const QLayoutItem& item = *block.Item;
  const int height = item.hasHeightForWidth() ? item.heightForWidth(width) : item.sizeHint().height();
  return std::max(height, item.minimumSize().height());
}

TColumnFlowLayout::TPlacement TColumnFlowLayout::Place(int width) const {
  TPlacement placement;
  placement.Blocks.resize(FBlocks.size());
  const int columns = FoldedColumnsFor(width);
  if (FBlocks.empty() || columns == 0) return placement;
  const bool given = columns == static_cast<int>(FStretch.size());

  // The columns' widths: in the given arrangement each as wide as its widest block would like (or
  // its minimum, where the room is short), then the room left by stretch; folded, equal shares.
  std::vector<int> widths(static_cast<std::size_t>(columns), 0);
  const int room = width - FSpacing * (columns - 1);
  if (given) {
    std::vector<int> hints(widths.size(), 0);
    for (const TBlock& block : FBlocks) {
      widths[block.Column] = std::max(widths[block.Column], block.Item->minimumSize().width());
      hints[block.Column] = std::max(hints[block.Column], block.Item->sizeHint().width());
    }
    if (std::accumulate(hints.begin(), hints.end(), 0) <= room) widths = hints;
    // Each share is taken from what is still left over the stretch still to serve, so rounding
    // loses no pixel: 10 left over stretches 1, 1, 1 goes out as 3, 3 and 4. With no stretch at
    // all, the last column takes everything.
    int left = room - std::accumulate(widths.begin(), widths.end(), 0);
    int stretch = std::accumulate(FStretch.begin(), FStretch.end(), 0);
    for (std::size_t c = 0; c < widths.size() && left > 0; ++c) {
      const int share = stretch > 0 ? left * FStretch[c] / stretch : (c + 1 == widths.size() ? left : 0);
      widths[c] += share;
      left -= share;
      stretch -= FStretch[c];
    }
  } else {
    // The remainder goes one pixel each to the first columns: a room of 401 in two columns gives
    // 201 and 200. In a room narrower than the widest block, that block's minimum wins and the
    // column runs past the room.
    for (std::size_t c = 0; c < widths.size(); ++c)
      widths[c] = std::max(WidestBlockMinimum(), room / columns + (static_cast<int>(c) < room % columns));
  }

  // Each block's column: the given one, or, folded, the blocks in order filling columns of at most
  // a height found as the least that holds them all in the columns there are.
  std::vector<int> column(FBlocks.size());
  // Heights depend on the column widths, so they can only be measured now. Folded columns may
  // differ by a pixel, and all blocks are measured at the first one's width.
  std::vector<int> heights(FBlocks.size());
  for (std::size_t i = 0; i < FBlocks.size(); ++i) {
    column[i] = given ? FBlocks[i].Column : 0;
    heights[i] = BlockHeight(FBlocks[i], widths[static_cast<std::size_t>(column[i])]);
  }
  if (!given) {
    // Fills columns greedily up to the height `most`, writes the outcome into `column` and returns
    // how many columns that took, which may be more than there are.
    auto fill = [&](int most) {
      int c = 0;
      int height = 0;
      for (std::size_t i = 0; i < FBlocks.size(); ++i) {
        const int above = height == 0 ? 0 : FBlockSpacing + FBlocks[i].GapBefore;
        if (height > 0 && height + above + heights[i] > most) {
          ++c;
          height = heights[i];
        } else {
          height += above + heights[i];
        }
        column[i] = c;
      }
      return c + 1;
    };
    // The search starts between the tallest block, below which no column can go, and a height that
    // takes all blocks and gaps in one column. Heights 50, 30, 40 with a block spacing of 10 in
    // two columns settle at 80: the 50 alone, then 30 + 10 + 40.
    int low = *std::max_element(heights.begin(), heights.end());
    int high = std::accumulate(heights.begin(), heights.end(), 0) +
               static_cast<int>(FBlocks.size()) * (FBlockSpacing + 8);
    for (const TBlock& block : FBlocks) high += block.GapBefore;
    while (low < high) {
      const int mid = low + (high - low) / 2;
      if (fill(mid) <= columns)
        high = mid;
      else
        low = mid + 1;
    }
    // The last height tried may have been one that failed, so `column` is filled once more for the
    // height found.
    fill(low);
  }

  std::vector<int> x(widths.size(), 0);
  for (std::size_t c = 1; c < widths.size(); ++c) x[c] = x[c - 1] + widths[c - 1] + FSpacing;
  std::vector<int> y(widths.size(), 0);
  for (std::size_t i = 0; i < FBlocks.size(); ++i) {
    const auto c = static_cast<std::size_t>(column[i]);
    // A y above zero means that a block already stands in this column; the first one gets no gap.
    if (y[c] > 0) y[c] += FBlockSpacing + FBlocks[i].GapBefore;
    placement.Blocks[i] = QRect(x[c], y[c], widths[c], heights[i]);
    y[c] += heights[i];
    placement.Height = std::max(placement.Height, y[c]);
  }
  return placement;
}

QSize TColumnFlowLayout::sizeHint() const {
  std::vector<int> hints(FStretch.size(), 0);
  for (const TBlock& block : FBlocks)
    hints[block.Column] = std::max(hints[block.Column], block.Item->sizeHint().width());
  const QMargins m = contentsMargins();
  // The width at which every given column gets its preferred width; the height is then worked out
  // for that same width.
  const int width = std::accumulate(hints.begin(), hints.end(), 0) +
                    FSpacing * std::max(0, static_cast<int>(hints.size()) - 1);
  return {width + m.left() + m.right(), Place(width).Height + m.top() + m.bottom()};
}

QSize TColumnFlowLayout::minimumSize() const {
  // As narrow as the widest block; as low as the arrangement with room is (the height at a width is
  // heightForWidth's).
  const QMargins m = contentsMargins();
  return {WidestBlockMinimum() + m.left() + m.right(), sizeHint().height()};
}

int TColumnFlowLayout::heightForWidth(int width) const {
  const QMargins m = contentsMargins();
  return Place(width - m.left() - m.right()).Height + m.top() + m.bottom();
}

// Place knows nothing of margins and works from a top left of 0, 0, so the margins come off first
// and each rectangle is moved to the inner corner.
void TColumnFlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const QRect inner = rect.marginsRemoved(contentsMargins());
  const TPlacement placement = Place(inner.width());
  for (std::size_t i = 0; i < FBlocks.size(); ++i)
    FBlocks[i].Item->setGeometry(placement.Blocks[i].translated(inner.topLeft()));
}

}  // namespace ledgerbeam
