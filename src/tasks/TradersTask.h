#pragma once
// Customers or suppliers of one company, optionally only those last used on or after a date: JSON
// records with their contacts, discounts, multi-buys, links and notes on request, or CSV rows of the
// traders with their notes, contacts, discounts, quantity breaks and multi-buys in series of their own.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tasks/ExportSeriesGroup.h"
#include "tasks/FilterDates.h"
#include "tasks/ReferenceTasks.h"

namespace ledgerbeam {

class TExportTraders : public TNavigatedTableTask {
 public:
  using TDate = TFilterDate;

  TTraderType TraderType() const { return FTraderType; }
  void SetTraderType(TTraderType value) { FTraderType = value; }
  bool IncludeContacts() const { return FIncludeContacts; }
  void SetIncludeContacts(bool value) { FIncludeContacts = value; }
  bool IncludeDiscounts() const { return FIncludeDiscounts; }
  void SetIncludeDiscounts(bool value) { FIncludeDiscounts = value; }
  TTraderFilterField FilterByField() const { return FFilterByField; }
  void SetFilterByField(TTraderFilterField value) { FFilterByField = value; }
  // No date (or one not after 30/12/1899) means no filter.
  void SetFilterDate(TDate value) { FFilterDate = value; }

 protected:
  std::string RecordTypeName() const override { return FTraderType == acCustomer ? "Customers" : "Suppliers"; }
  int CSVColumnList() const override;
  std::string CSVHeader() const override;
  TToolkitTable Table() const override;
  const char* TableInterface() const override { return "IAccount4"; }
  std::vector<std::string> SecondarySeriesNames() const override;
  TReadStatus OpenSource() override;
  std::string DescribeRecord() override;
  void BuildRecord(TJsonObject& record) override;
  std::string KeyText() override;
  void RollOver() override;
  void WriteBuiltRecord(const TJsonObject& record) override;
  void CloseSeries() override;
  void HandOverSeries() override;

 private:
  // "Customer" or "Supplier": the first word of the secondary series' names.
  std::string KindWord() const { return FTraderType == acCustomer ? "Customer" : "Supplier"; }
  // Whether the current account passes the filter.
  bool Selected() override;
  // The created-since filter on the SQL edition: the accounts' creation dates on or after the
  // filter date, read from the company's database; raises the task's error when they cannot be.
  void ReadCreationDates();
  // CSV: the secondary series, created with the main one; each opens its first file when its first
  // rows come.
  void PrepareCSVSeries();
  // Hands the rows of earlier records over; raises the record's error when they are lost.
  void HandOverBeforeRecord();

  TTraderType FTraderType = acCustomer;
  bool FIncludeContacts = false, FIncludeDiscounts = false;
  TTraderFilterField FFilterByField = tffNone;
  TDate FFilterDate;
  std::string FCompanyDataDirectory;
  // The created-since filter is in force: each account's creation date (as stored) by its code.
  bool FCreationFilter = false;
  std::unordered_map<std::string, std::string> FCreationDates;
  std::string FCreationDate;  // the current account's

  // The rows of one record for one secondary series that go to one file (one array's elements).
  struct TArrayRows {
    TExportFileSeries* Series = nullptr;
    std::string Text;
    int Rows = 0;
  };
  std::unique_ptr<TExportFileSeries> FNotes, FContacts, FDiscounts, FQtyBreaks, FMultiBuys;
  TExportSeriesGroup FGroup;
  std::string FMainRow;
  std::vector<TArrayRows> FArrays;
  std::size_t FArraysUsed = 0;
  void AddArrayRows(TExportFileSeries& series, const TJsonValue* array, int listNo);
};

}  // namespace ledgerbeam
