#pragma once
// Transactions of a range of accounting periods, optionally only those created within a range of
// dates: JSON records with their lines (and links, notes and matching on request), or CSV rows of
// headers, lines and notes in three series.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "settings/ExportSettings.h"
#include "tasks/ListSeriesTask.h"
#include "tasks/kinds/FilterDates.h"

namespace ledgerbeam {

class TExportTransactions : public TListSeriesTask {
 public:
  using TDate = TFilterDate;

  void SetIncludeTransactionMatching(bool value) { FIncludeTransactionMatching = value; }
  // The range of periods, years in full (2021).
  void SetExportStartPeriod(int value) { FExportStartPeriod = value; }
  void SetExportStartYear(int value) { FExportStartYear = value; }
  void SetExportFinishPeriod(int value) { FExportFinishPeriod = value; }
  void SetExportFinishYear(int value) { FExportFinishYear = value; }
  // Only transactions created on or after / on or before a date.
  void SetFilterByCreationStartDate(bool value) { FFilterByCreationStartDate = value; }
  void SetFilterCreatedSinceDate(TDate value) { FFilterCreatedSinceDate = value; }
  void SetFilterByCreationEndDate(bool value) { FFilterByCreationEndDate = value; }
  void SetFilterCreatedUptoDate(TDate value) { FFilterCreatedUptoDate = value; }

 protected:
  void AddExportInformationExtras(TJsonObject& info) const override;
  TReadStatus OpenSource() override;
  TReadStatus Advance() override;
  std::string DescribeRecord() override;
  void BuildRecord(TJsonObject& record) override;
  bool HasRecordObject() const override { return FTransactions != nullptr; }
  std::string KeyText() override;

 protected:
  // Takes the toolkit's transactions object (which must offer the version the records need) and
  // notes whether it offers the creation date.
  ITable& TakeTransactions();
  // Whether the current transaction lies after the last period of the range.
  bool BeyondEnd() override;
  // Whether the current transaction passes the creation filters and is of a type exported.
  bool Selected() override;

  bool FIncludeTransactionMatching = false;
  int FExportStartPeriod = kPeriodEditRange.Least, FExportStartYear = kYearEditRange.Least;
  int FExportFinishPeriod = kPeriodEditRange.Largest, FExportFinishYear = kYearEditRange.Largest;
  bool FFilterByCreationStartDate = false, FFilterByCreationEndDate = false;
  TDate FFilterCreatedSinceDate, FFilterCreatedUptoDate;

  ITable* FTransactions = nullptr;
  bool FCreationFilters = false;  // the transactions object offers the creation date
  std::string FCompanyDataDirectory;
};

// A period and a year in full as "03/2021".
std::string PeriodText(int period, int year);

}  // namespace ledgerbeam
