#pragma once
// Every job of a company with its links and notes on request: JSON records, or CSV rows with the
// notes in a secondary series.
#include <string>

#include "tasks/ListSeriesTask.h"

namespace ledgerbeam {

class TExportJobs : public TListSeriesTask {
 protected:
  TReadStatus OpenSource() override;
  TReadStatus Advance() override;
  std::string DescribeRecord() override;
  void BuildRecord(TJsonObject& record) override;
  bool HasRecordObject() const override { return FJobs != nullptr; }
  std::string KeyText() override;

 private:
  ITable* FJobs = nullptr;
  std::string FCompanyDataDirectory;
};

}  // namespace ledgerbeam
