#pragma once
// The first task of every company: opens the company on the run's toolkit.
#include "tasks/ExportTaskThread.h"

namespace ledgerbeam {

class TOpenToolkit : public TExportTaskThread {
 protected:
  void Execute() override;
};

}  // namespace ledgerbeam
