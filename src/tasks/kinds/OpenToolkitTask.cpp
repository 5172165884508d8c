/*
 * Tries to open the company and reports the result once, success or error, with the opener's own
 * error text and the fixed company message in separate arguments.
 */
#include "tasks/kinds/OpenToolkitTask.h"

#include "exchequer/Exchequer.h"

namespace ledgerbeam {

void TOpenToolkit::Execute() {
  std::string sInitialCompanyTaskError, sTaskError;
  TExportTaskStatus TaskStatus;
  std::shared_ptr<IToolkit> toolkit = ExchToolkit();
  if (OpenExchCompany(toolkit.get(), CompanyID(), sTaskError)) {
    TaskStatus = etsSuccess;
  } else {
    TaskStatus = etsError;
    sInitialCompanyTaskError = "Failed to open Exchequer company dataset.";
  }
  ReportStatus(TaskStatus, "", sTaskError, sInitialCompanyTaskError, 0, 0);
}

}  // namespace ledgerbeam
