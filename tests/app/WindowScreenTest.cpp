// Where the window opens: within the screen's available area, whole, however small the screen is
// at its scale.
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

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
