/*
 * Exports the jobs of a company in the order of index 0. OpenSource sets FJobs, which the other
 * methods read, so it must come first; writing the records and the notes series is left to the
 * base class.
 */
#include "tasks/kinds/JobsTask.h"

#include "common/Conventions.h"
#include "exchequer/Exchequer.h"
#include "records/JobRecord.h"

namespace ledgerbeam {
namespace {

const TFieldName fJrCode("jrCode"), fJrDesc("jrDesc");

}  // namespace

TReadStatus TExportJobs::OpenSource() {
  ITable& jobs = ExchToolkit()->Table(TToolkitTable::ttJobs);
  RequireInterface(jobs, kJobInterface7);
  FJobs = &jobs;
  // If the company is not found, the directory keeps its value and the jobs are still read.
  if (const std::optional<TExchCompany> company = FindExchCompany(CompanyID()))
    FCompanyDataDirectory = company->DataDirectory;
  jobs.SetIndexNumber(0);
  return jobs.ReadFirst();
}

TReadStatus TExportJobs::Advance() {
  return FJobs->ReadNext();
}

std::string TExportJobs::DescribeRecord() {
  return std::string(TrimRightText(PlainText(FJobs->Text(fJrCode)))) + ", " +
         std::string(TrimRightText(PlainText(FJobs->Text(fJrDesc))));
}

std::string TExportJobs::KeyText() {
  return PlainText(FJobs->Text(fJrCode));
}

void TExportJobs::BuildRecord(TJsonObject& record) {
  JobToJSON(*ExchToolkit(), *FJobs, record, IncludeLinks(), IncludeNotes(), FCompanyDataDirectory);
}

}  // namespace ledgerbeam
