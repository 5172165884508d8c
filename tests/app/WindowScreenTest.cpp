// Where the window opens: within the screen's available area, whole, however small the screen is
// at its scale.
#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "app/CompaniesModel.h"
#include "app/WindowPlacement.h"
#include "tests/app/WizardHarness.h"
#include "tests/support/TestEnvironment.h"

namespace ledgerbeam::testing {
namespace {

QRect OnScreen(const QWidget& widget) {
  return {widget.mapToGlobal(QPoint(0, 0)), widget.size()};
}

// Opens the window on the screen Qt was started with; whether it lies, with its menu and its
// buttons, within the screen's available area and centred there. The geometry goes to stderr.
bool OpensWithinTheScreen() {
  TWizard w(1);
  w.Open();
  TMainForm& f = *w.Form;
  const QRect available = f.screen()->availableGeometry();
  const QRect frame = f.frameGeometry();
  bool within = available.contains(frame) && std::abs(frame.center().x() - available.center().x()) <= 1 &&
                std::abs(frame.center().y() - available.center().y()) <= 1;
  for (QWidget* control :
       std::initializer_list<QWidget*>{f.menuBar(), f.BackButton(), f.NextButton(), f.ExportButton()})
    within = within && available.contains(OnScreen(*control)) &&
             f.rect().contains(QRect(control->mapTo(&f, QPoint(0, 0)), control->size()));
  std::fprintf(stderr, "window %dx%d%+d%+d on %dx%d%+d%+d at %s: %s\n", frame.width(), frame.height(),
               frame.x(), frame.y(), available.width(), available.height(), available.x(), available.y(),
               qgetenv("QT_SCALE_FACTOR").constData(), within ? "within" : "NOT within");
  return within;
}

TEST(WindowOnScreenDeathTest, OpensWholeAndCentredOnASmallScreenAtEachScale) {
  // Qt takes the screen and the scale when the application is made: each case runs in a process of
  // its own (this program started again), on a 1366x768 screen.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string platform = "offscreen:configfile=" LEDGERBEAM_SOURCE_DIR "/tests/app/SmallScreen.json";
  TEnvironmentVariable screen("QT_QPA_PLATFORM", platform.c_str());
  for (const char* scale : {"1", "1.5", "2"}) {
    TEnvironmentVariable factor("QT_SCALE_FACTOR", scale);
    EXPECT_EXIT(std::exit(OpensWithinTheScreen() ? 0 : 1), ::testing::ExitedWithCode(0), ": within")
        << "at a scale of " << scale;
  }
}

// What of the options page and the companies grid a user could not see or reach, on the screen Qt
// was started with: a second scroll area in the page, a page wider than its view, a text cut short
// (a box or button narrower than its text, a label lower than its wrapped lines), a company name
// narrower than its column needs. Each fault goes to stderr; true when there is none.
bool EverythingReachableAndWhole() {
  TWizard w(3);
  w.Open();
  bool whole = true;
  auto fault = [&](const QString& what) {
    std::fprintf(stderr, "%s\n", qPrintable(what));
    whole = false;
  };
  const QTableView& grid = *w.Form->Companies().findChild<QTableView*>();
  const int name = TCompaniesTableModel::colCompanyName;
  const int longest = static_cast<const QAbstractItemView&>(grid).sizeHintForColumn(name);
  if (grid.columnWidth(name) < longest)
    fault(QStringLiteral("company names cut: column %1 < %2").arg(grid.columnWidth(name)).arg(longest));
  w.GoToOptions();
  QWidget& page = w.Form->Options();
  if (!page.findChildren<QScrollArea*>().isEmpty())
    fault(QStringLiteral("a scroll area inside the options page"));
  auto* scroller = qobject_cast<QScrollArea*>(page.parentWidget()->parentWidget());
  if (!scroller) {
    fault(QStringLiteral("the options page is not in a scroll area"));
    return false;
  }
  if (page.width() > scroller->viewport()->width())
    fault(QStringLiteral("the page scrolls sideways: %1 > %2")
              .arg(page.width())
              .arg(scroller->viewport()->width()));
  for (QWidget* control : page.findChildren<QWidget*>()) {
    if (!control->isVisibleTo(&page) || control->findChildren<QWidget*>().size() > 0) continue;
    const QRect at(control->mapTo(&page, QPoint(0, 0)), control->size());
    if (!page.rect().contains(at)) fault(control->objectName() + QStringLiteral(" lies outside the page"));
    QString text;
    if (auto* button = qobject_cast<QAbstractButton*>(control)) text = button->text();
    if (auto* label = qobject_cast<QLabel*>(control)) text = label->text();
    if (text.isEmpty()) continue;
    auto* label = qobject_cast<QLabel*>(control);
    const bool cut = label && label->wordWrap()
                         ? control->height() < control->heightForWidth(control->width())
                         : control->width() < control->sizeHint().width();
    if (cut)
      fault(QStringLiteral("\"%1\" is cut: %2x%3").arg(text).arg(control->width()).arg(control->height()));
  }
  std::fprintf(stderr, "at %s: %s\n", qgetenv("QT_SCALE_FACTOR").constData(), whole ? "whole" : "NOT whole");
  return whole;
}

TEST(WindowOnScreenDeathTest, EveryOptionIsReachableAndEveryTextWholeOnASmallScreenAtALargeScale) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct TCase {
    int Width, Height;
    const char* Scale;
  };
  for (const TCase& c :
       {TCase{1366, 768, "2"}, TCase{1024, 768, "1.5"}, TCase{1024, 768, "2"}, TCase{1920, 1080, "1"}}) {
    SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height) + " at " + c.Scale);
    const std::string config = ::testing::TempDir() + "/screen-" + std::to_string(c.Width) + ".json";
    std::ofstream(config) << R"({"screens": [{"name": "s", "x": 0, "y": 0, "width": )" << c.Width
                          << R"(, "height": )" << c.Height << "}]}";
    TEnvironmentVariable screen("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str());
    TEnvironmentVariable factor("QT_SCALE_FACTOR", c.Scale);
    EXPECT_EXIT(std::exit(EverythingReachableAndWhole() ? 0 : 1), ::testing::ExitedWithCode(0), ": whole");
  }
}

TEST(WindowPlacement, TheOpeningGeometryKeepsTheFrameWithinTheAvailableArea) {
  const QMargins frame(4, 30, 4, 4);
  struct TCase {
    const char* Name;
    QSize Minimum;
    QRect Available;
    QRect Expected;
  };
  const TCase cases[] = {
      {"room for the preferred size: centred", {400, 300}, {0, 0, 1920, 1040}, {550, 198, 820, 670}},
      {"a short area: as tall as it allows, centred", {400, 300}, {100, 50, 1366, 512}, {373, 80, 820, 478}},
      {"an area smaller than the minimum: the frame's top left in it",
       {700, 600},
       {0, 20, 683, 384},
       {4, 50, 700, 600}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(OpeningGeometry({820, 670}, c.Minimum, c.Available, frame), c.Expected) << c.Name;
}

}  // namespace
}  // namespace ledgerbeam::testing
