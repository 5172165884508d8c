#pragma once
// Small widgets of the wizard: the error panel of a page, the page scroller, the eliding value label,
// the numeric and code edits, and the state icons of the progress list.
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScrollArea>

#include "run/RunController.h"

namespace ledgerbeam {

// An icon and a text on a pale background, shown under a page's controls while its input is wrong.
class TErrorPanel : public QFrame {
  Q_OBJECT
 public:
  explicit TErrorPanel(const QString& text, QWidget* parent = nullptr);
  void SetText(const QString& text);
  QString Text() const;

 private:
  QLabel* FText;
};

// A page of the wizard filling the room it is given, and scrolled only where that room is smaller
// than the page's minimum (a small screen at a large scale): its own lists and panes shrink first.
class TPageScrollArea : public QScrollArea {
  Q_OBJECT
 public:
  explicit TPageScrollArea(QWidget* page, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FitPage();
};

// A one-line value that never widens its window: a text longer than the label's width shows with
// its middle elided ("…"), and the whole text is the label's tip.
class TElidedLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
  void SetFullText(const QString& text);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Elide();
  QString FFullText;
};

// A right-aligned edit of at most maxDigits digits; anything else typed or pasted is refused.
QLineEdit* NewNumericEdit(int maxDigits, const QString& text);
// A stock code edit holding what TakeStockCode makes of its text, with a placeholder ("Start" / "End").
QLineEdit* NewStockCodeEdit(const QString& placeholder);

// The display format of the date pickers: the locale's short date format (its order of day, month
// and year, its separators) with a four-digit year.
QString DatePickerFormat(const QLocale& locale);

// The icon of a progress row's state (none for rsiNone).
QIcon StateIcon(TRowStateIcon icon);

}  // namespace ledgerbeam
