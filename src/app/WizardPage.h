#pragma once
// A page of the wizard. It owns its controls, its checks and its error panel; the frame asks it
// whether the wizard may go on and hears from it when its input changed.
#include <QWidget>

namespace ledgerbeam {

class TWizardPage : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

  // Whether "Next >" may take the wizard on from this page.
  virtual bool IsValid() const = 0;
  // Checks the page again and shows or hides its error panel; run each time the page is entered
  // (a folder may have gone meanwhile).
  virtual void Validate() {}
  // "Next >" on this page, once it is valid: false keeps the wizard here (the page has said why).
  virtual bool Leave() { return true; }

 signals:
  // IsValid() may have changed.
  void ValidityChanged();
  // The user changed a choice that the settings file holds.
  void Modified();
};

}  // namespace ledgerbeam
