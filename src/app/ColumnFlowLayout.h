#pragma once
// A layout of blocks in columns that fold up as the room narrows: where its width holds them, the
// blocks stand in the columns they were given (each column as wide as its widest block, the room
// left shared by the columns' stretch); where it does not, the blocks keep their order and fill
// fewer columns of equal width, top to bottom and then left to right, down to one. A block is never
// narrower than its minimum, and its height follows its width (a wrapped text grows downwards), so a
// page made of these layouts fits a narrow window by growing taller, which its scroller then scrolls.
#include <QLayout>
#include <QList>
#include <vector>

namespace ledgerbeam {

class TColumnFlowLayout : public QLayout {
 public:
  // spacing: between columns; blockSpacing: between the blocks of a column.
  explicit TColumnFlowLayout(int spacing, int blockSpacing, QWidget* parent = nullptr);
  ~TColumnFlowLayout() override;

  // Starts the next column of the arrangement with room, with its share of the room left over.
  void AddColumn(int stretch);
  // A block at the foot of the last column; `gapBefore` adds to the spacing above it, unless it
  // heads a column.
  void AddBlock(QWidget* block, int gapBefore = 0);

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  Qt::Orientations expandingDirections() const override { return {}; }
  void setGeometry(const QRect& rect) override;

 private:
  struct TBlock {
    QLayoutItem* Item;
    int Column;     // in the arrangement with room
    int GapBefore;  // extra room above it, below another block
  };
  // Where each block stands at a width: its column and its rectangle (relative to the layout's top
  // left); the height the arrangement takes.
  struct TPlacement {
    std::vector<QRect> Blocks;
    int Height = 0;
  };
  TPlacement Place(int width) const;
  // The columns of the arrangement for a width: the given ones, or a number of equal ones.
  int FoldedColumnsFor(int width) const;
  int WidestBlockMinimum() const;
  int BlockHeight(const TBlock& block, int width) const;
  int GivenColumnsMinimumWidth() const;

  int FSpacing;
  int FBlockSpacing;
  std::vector<int> FStretch;  // by given column
  std::vector<TBlock> FBlocks;
};

}  // namespace ledgerbeam
