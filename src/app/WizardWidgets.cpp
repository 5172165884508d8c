#include "app/WizardWidgets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <algorithm>

#include "common/Utf8.h"
#include "settings/ExportSettings.h"

namespace ledgerbeam {

TErrorPanel::TErrorPanel(const QString& text, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("ErrorPanel"));
  setFrameShape(QFrame::StyledPanel);
  setStyleSheet(
      QStringLiteral("#ErrorPanel { background: #fff4e0; border: 1px solid #e0b060; border-radius: 3px; }"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 4, 8, 4);
  auto* icon = new QLabel;
  const int size = style()->pixelMetric(QStyle::PM_SmallIconSize);
  icon->setPixmap(StateIcon(rsiWarning).pixmap(size, size));
  layout->addWidget(icon);
  FText = new QLabel(text);
  FText->setWordWrap(true);
  layout->addWidget(FText, 1);
}

void TErrorPanel::SetText(const QString& text) {
  FText->setText(text);
}
QString TErrorPanel::Text() const {
  return FText->text();
}

TPageScrollArea::TPageScrollArea(QWidget* page, QWidget* parent) : QScrollArea(parent) {
  setWidget(page);
  // Sized here, by the page's minimum rather than by the height its wrapped texts would like.
  setWidgetResizable(false);
  setFrameShape(QFrame::NoFrame);
  // Not a stop of its own: entering a page puts the focus on the page's first control.
  setFocusPolicy(Qt::NoFocus);
  viewport()->setAutoFillBackground(false);
  page->setAutoFillBackground(false);
  viewport()->installEventFilter(this);
  page->installEventFilter(this);
}

QSize TPageScrollArea::sizeHint() const {
  return widget()->sizeHint();
}

bool TPageScrollArea::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == viewport() && event->type() == QEvent::Resize) ||
      (watched == widget() && event->type() == QEvent::LayoutRequest))
    FitPage();
  return QScrollArea::eventFilter(watched, event);
}

void TPageScrollArea::FitPage() {
  // As wide as the view (or the page's least width), and as tall as the page needs at that width: a
  // page whose parts fold up when narrow grows downwards, and only then scrolls.
  QWidget* page = widget();
  QSize size = viewport()->size().expandedTo(page->minimumSizeHint());
  if (page->hasHeightForWidth()) size.setHeight(std::max(size.height(), page->heightForWidth(size.width())));
  page->resize(size);
}

void TElidedLabel::SetFullText(const QString& text) {
  FFullText = text;
  setToolTip(text);
  Elide();
  updateGeometry();
}

QSize TElidedLabel::sizeHint() const {
  const QMargins margins = contentsMargins();
  return {fontMetrics().horizontalAdvance(FFullText) + margins.left() + margins.right(),
          QLabel::sizeHint().height()};
}

QSize TElidedLabel::minimumSizeHint() const {
  return {fontMetrics().horizontalAdvance(QStringLiteral("/…/")), QLabel::minimumSizeHint().height()};
}

void TElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Elide();
}

void TElidedLabel::Elide() {
  setText(fontMetrics().elidedText(FFullText, Qt::ElideMiddle, contentsRect().width()));
}

namespace {

// Takes typed, pasted and set text as the core takes a stock code (TakeStockCode): the letters a to z
// in upper case, at most 16 characters. What goes beyond the 16th is dropped where it was put, so
// typing into a full edit changes nothing and a paste keeps its beginning.
class TStockCodeValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override {
    const std::string tail = TakeStockCode(input.mid(pos).toStdString());
    const std::string head =
        TakeStockCode(input.left(pos).toStdString(), kStockCodeLength - Utf16Length(tail));
    const QString taken = QString::fromStdString(head + tail);
    if (taken != input) {
      input = taken;
      pos = static_cast<int>(Utf16Length(head));
    }
    return Acceptable;
  }
};

}  // namespace

QLineEdit* NewNumericEdit(int maxDigits, const QString& text) {
  auto* edit = new QLineEdit(text);
  edit->setMaxLength(maxDigits);
  edit->setAlignment(Qt::AlignRight);
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  auto width = [edit](int digits) {
    return edit->fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('0'))) + 12;
  };
  edit->setMaximumWidth(width(maxDigits + 2));
  // However little room the page has, four digits (a year, a thousand records) show whole: the page
  // is scrolled rather than the value cut.
  edit->setMinimumWidth(width(std::min(maxDigits, 4) + 1));
  return edit;
}

QLineEdit* NewStockCodeEdit(const QString& placeholder) {
  auto* edit = new QLineEdit;
  edit->setPlaceholderText(placeholder);
  edit->setValidator(new TStockCodeValidator(edit));
  edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("MMMMMMMMM")) + 12);
  return edit;
}

QIcon StateIcon(TRowStateIcon which) {
  if (which == rsiNone) return {};
  QIcon icon;
  for (int size : {16, 32, 48}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QPen mark(Qt::white, s / 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (which == rsiWarning) {
      QPainterPath triangle;
      triangle.moveTo(s / 2, s * 0.06);
      triangle.lineTo(s * 0.97, s * 0.92);
      triangle.lineTo(s * 0.03, s * 0.92);
      triangle.closeSubpath();
      p.fillPath(triangle, QColor(0xe8, 0xa3, 0x17));
      mark.setColor(QColor(0x30, 0x20, 0x00));
      p.setPen(mark);
      p.drawLine(QPointF(s / 2, s * 0.36), QPointF(s / 2, s * 0.62));
      p.drawPoint(QPointF(s / 2, s * 0.78));
    } else {
      p.setPen(Qt::NoPen);
      p.setBrush(which == rsiSuccess ? QColor(0x2e, 0x9e, 0x44) : QColor(0xd0, 0x31, 0x2d));
      p.drawEllipse(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92));
      p.setPen(mark);
      if (which == rsiSuccess) {
        p.drawPolyline(QPolygonF(
            {QPointF(s * 0.28, s * 0.52), QPointF(s * 0.44, s * 0.68), QPointF(s * 0.72, s * 0.34)}));
      } else {
        p.drawLine(QPointF(s * 0.32, s * 0.32), QPointF(s * 0.68, s * 0.68));
        p.drawLine(QPointF(s * 0.68, s * 0.32), QPointF(s * 0.32, s * 0.68));
      }
    }
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

QString DatePickerFormat(const QLocale& locale) {
  QString format = locale.dateFormat(QLocale::ShortFormat);
  static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)y{1,2}(?!y)"));
  format.replace(twoDigitYear, QStringLiteral("yyyy"));
  if (!format.contains(QStringLiteral("yyyy"))) format = QStringLiteral("dd/MM/yyyy");
  return format;
}

}  // namespace ledgerbeam
