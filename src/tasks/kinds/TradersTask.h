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

#include "tasks/ListSeriesTask.h"
#include "tasks/kinds/FilterDates.h"

namespace ledgerbeam {

class TExportTraders : public TListSeriesTask {
 public:
  using TDate = TFilterDate;

  void SetTraderType(TTraderType value) { FTraderType = value; }
  void SetIncludeContacts(bool value) { FIncludeContacts = value; }
  void SetIncludeDiscounts(bool value) { FIncludeDiscounts = value; }
  void SetFilterByField(TTraderFilterField value) { FFilterByField = value; }
  // No date (or one not after 30/12/1899) means no filter.
  void SetFilterDate(TDate value) { FFilterDate = value; }

 protected:
  std::string CSVHeader() const override;
  std::vector<TTableField> CsvFields(const std::string& series) const override;
  void AppendMainCSVRow(std::string& row, const TJsonObject& record) const override;
  void ComposeElementRows(std::size_t list, const TJsonValue& array) override;
  TReadStatus OpenSource() override;
  TReadStatus Advance() override { return FAccounts->ReadNext(); }
  std::string DescribeRecord() override;
  void BuildRecord(TJsonObject& record) override;
  bool HasRecordObject() const override { return FAccounts != nullptr; }
  std::string KeyText() override;

 private:
  ITable& Current() { return *FAccounts; }
  // Whether the current account passes the filter.
  bool Selected() override;
  // The created-since filter on the SQL edition: the accounts' creation dates on or after the
  // filter date, read from the company's database; raises the task's error when they cannot be.
  void ReadCreationDates();

  TTraderType FTraderType = acCustomer;
  bool FIncludeContacts = false, FIncludeDiscounts = false;
  TTraderFilterField FFilterByField = tffNone;
  TDate FFilterDate;
  ITable* FAccounts = nullptr;
  std::string FCompanyDataDirectory;
  // The created-since filter is in force: each account's creation date (as stored) by its code.
  bool FCreationFilter = false;
  std::unordered_map<std::string, std::string> FCreationDates;
  std::string FCreationDate;  // the current account's
};

}  // namespace ledgerbeam
