/*
 * Exports customer or supplier accounts by walking the toolkit's account table in index 0 and
 * testing each one in Selected. The created-since filter takes its dates from one SQL query, run
 * in OpenSource before the walk, and keeps them in FCreationDates by account code. Selected then
 * looks up the current account and leaves its date in FCreationDate, which the CSV row and the
 * JSON record both read, so it must run before them.
 */
#include "tasks/kinds/TradersTask.h"

#include <cstdio>

#include "common/Conventions.h"
#include "exchequer/DataAccess.h"
#include "exchequer/Exchequer.h"
#include "records/Exchequer2CSV.h"
#include "records/TraderRecords.h"

namespace ledgerbeam {
namespace {

const TFieldName fCode("acCode"), fCompany("acCompany"), fLastUsed("acLastUsed");

// The secondary series, as the kinds' series list them (settings/DataKinds.cpp) in the order their
// rows are written; a discount's quantity breaks follow its row, one piece per discount.
enum TTraderList { tlNotes, tlContacts, tlDiscounts, tlQtyBreaks, tlMultiBuys };

}  // namespace

std::string TExportTraders::CSVHeader() const {
  return TRecordExportTask::CSVHeader() + (FCreationFilter ? ",CreationDate" : "");
}

// CSVHeader, CsvFields and AppendMainCSVRow add the creation date as the last column under the
// same flag; changing one alone would put names, field definitions and values out of step. Only
// the main series carries the column.
std::vector<TTableField> TExportTraders::CsvFields(const std::string& series) const {
  std::vector<TTableField> fields = TRecordExportTask::CsvFields(series);
  if (FCreationFilter && series == MainSeriesName()) fields.push_back(CsvCreationDateField());
  return fields;
}

void TExportTraders::AppendMainCSVRow(std::string& row, const TJsonObject& record) const {
  TListSeriesTask::AppendMainCSVRow(row, record);
  if (FCreationFilter) {
    row.push_back(',');
    AppendCSVTextField(row, FCreationDate);
  }
}

// Discounts are the one list with a nested list: after their own rows, each discount's adQtyBreaks
// goes to the quantity-break series, in the order of the discounts.
void TExportTraders::ComposeElementRows(std::size_t list, const TJsonValue& array) {
  AddListRows(list, &array);
  if (list != tlDiscounts) return;
  for (const TJsonValue& discount : array.Items()) AddListRows(tlQtyBreaks, discount.Find("adQtyBreaks"));
}

void TExportTraders::ReadCreationDates() {
  FCreationFilter = false;
  FCreationDates.clear();
  // Unless all three conditions hold, the flag stays false and the map empty, so Selected falls
  // through to its other test and no creation column is written.
  if (FFilterByField != tffCreatedSince || !IsSetFilterDate(FFilterDate) || !IsSQLEdition()) return;
  FCreationFilter = true;
  const std::string letter = FTraderType == acCustomer ? "C" : "S";
  // Gives the date as eight digits, 5 March 2021 as 20210305, so the query's text comparison with
  // >= follows date order.
  char date[16];
  std::snprintf(date, sizeof date, "%04d%02u%02u", static_cast<int>(FFilterDate->year()),
                static_cast<unsigned>(FFilterDate->month()), static_cast<unsigned>(FFilterDate->day()));
  const std::string sql =
      "SELECT RTRIM(CS.acCode) AS acCode, N.EXCHQCHKcode2Trans1 AS CreationDate FROM EXCHQCHK N INNER JOIN "
      "CUSTSUPP "
      "CS ON CS.acCode = N.EXCHQCHKcode1Trans7 AND CS.acCustSupp = '" +
      letter + "' AND CS.acSubType = '" + letter +
      "' WHERE (N.RecPfix = 'N') AND (N.SubType = 65) AND (N.NType = 3) AND (N.NoteLine LIKE 'CREATED%') "
      "AND (N.EXCHQCHKcode2Trans1 >= '" +
      date + "')";
  TSQLRecordset rows;
  std::string error;
  if (!SQLQueryAsRecordset(CompanyID(), sql, rows, nullptr, error, "TExportTraders.Execute",
                           &SQLStatements())) {
    // A query cut short because the task was ended is no error of its own: the task is cancelled.
    if (Terminated()) return;
    throw std::runtime_error("Error retrieving trader creation dates : " + error);
  }
  // A later row for the same account replaces an earlier one.
  for (rows.First(); !rows.Eof() && !Terminated(); rows.Next())
    FCreationDates[std::string(rows.Field("acCode"))] = std::string(rows.Field("CreationDate"));
}

TReadStatus TExportTraders::OpenSource() {
  // The dates must be read before the count is reported, because ReadCreationDates decides whether
  // the filter is in force and fills the map.
  ReadCreationDates();
  // With the created-since filter, the accounts found created since the date are the ones to come.
  if (FCreationFilter) ReportRecordsExpected(static_cast<std::int64_t>(FCreationDates.size()));
  if (const std::optional<TExchCompany> company = FindExchCompany(CompanyID()))
    FCompanyDataDirectory = company->DataDirectory;
  ITable& accounts = ExchToolkit()->Table(FTraderType == acCustomer ? TToolkitTable::ttCustomers
                                                                    : TToolkitTable::ttSuppliers);
  RequireInterface(accounts, "IAccount4");
  FAccounts = &accounts;
  accounts.SetIndexNumber(0);
  return accounts.ReadFirst();
}

bool TExportTraders::Selected() {
  if (FCreationFilter) {
    // The query trims trailing spaces from its codes, so the account's code is trimmed the same
    // way; untrimmed, a padded code would not be found.
    const auto found = FCreationDates.find(std::string(TrimRightText(Current().Text(fCode))));
    if (found == FCreationDates.end()) return false;
    FCreationDate = ExchDateToText(found->second);
    return true;
  }
  // The created-since filter needs the SQL edition's creation dates; elsewhere it is not in force.
  if (FFilterByField != tffLastUsedSince || !IsSetFilterDate(FFilterDate)) return true;
  // An account last used on the filter date itself passes; one last used the day before does not.
  return DayOf(ExchDateToDate(Current().Text(fLastUsed))) >= std::chrono::sys_days(*FFilterDate);
}

std::string TExportTraders::DescribeRecord() {
  return std::string(TrimRightText(PlainText(Current().Text(fCode)))) + ", " +
         std::string(TrimRightText(PlainText(Current().Text(fCompany))));
}

std::string TExportTraders::KeyText() {
  return std::string(TrimRightText(PlainText(Current().Text(fCode))));
}

void TExportTraders::BuildRecord(TJsonObject& record) {
  TTraderOptions options;
  options.IsCustomer = FTraderType == acCustomer;
  options.IncludeLinks = IncludeLinks();
  options.IncludeNotes = IncludeNotes();
  options.IncludeContacts = FIncludeContacts;
  options.IncludeDiscounts = FIncludeDiscounts;
  options.CompanyDataFolder = FCompanyDataDirectory;
  options.CreationDate = FCreationFilter ? &FCreationDate : nullptr;
  TraderToJSON(*ExchToolkit(), Current(), record, options);
}

}  // namespace ledgerbeam
