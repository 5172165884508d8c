/*
 * Walks transactions by year and period from the start of the range until BeyondEnd finds one past
 * its finish, leaving out those that Selected refuses. FTransactions is the cursor shared by the
 * record methods, so TakeTransactions must run before them. The index key holds years as an offset
 * from 1900, while the range settings and the descriptions use full years.
 */
#include "tasks/kinds/TransactionsTask.h"

#include <cstdio>

#include "common/Conventions.h"
#include "exchequer/Exchequer.h"
#include "records/TransactionRecords.h"

namespace ledgerbeam {
namespace {

const TFieldName fOurRef("thOurRef"), fYear("thYear"), fPeriod("thPeriod"), fDocType("thDocType"),
    fCreationDate("thCreationDate");

constexpr int kTransactionsByPeriod = 10;
// Document types that are never exported.
constexpr std::int64_t kFirstSkippedDocType = 26, kLastSkippedDocType = 30;

}  // namespace

std::string PeriodText(int period, int year) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%d", period, year);
  return text;
}

void TExportTransactions::AddExportInformationExtras(TJsonObject& info) const {
  info.AddString("ExportStartingFromPeriod", PeriodText(FExportStartPeriod, FExportStartYear));
  info.AddString("ExportFinishingAtPeriod", PeriodText(FExportFinishPeriod, FExportFinishYear));
}

ITable& TExportTransactions::TakeTransactions() {
  ITable& transactions = ExchToolkit()->Table(TToolkitTable::ttTransactions);
  RequireInterface(transactions, kTransactionInterface9);
  FTransactions = &transactions;
  // Selected reads thCreationDate only when this is true; without that interface the creation
  // limits are not tested, even if they are set.
  FCreationFilters = transactions.Supports(kTransactionInterface11);
  if (const std::optional<TExchCompany> company = FindExchCompany(CompanyID()))
    FCompanyDataDirectory = company->DataDirectory;
  return transactions;
}

TReadStatus TExportTransactions::OpenSource() {
  ITable& transactions = TakeTransactions();
  transactions.SetIndexNumber(kTransactionsByPeriod);
  // The key holds the year less 1900 and then the period: a start at 3/2021 gives 121 and 3.
  // Greater-or-equal finds the next later transaction when that period has none.
  return transactions.ReadGreaterOrEqual(transactions.BuildKey(
      {TKeyPart(std::int64_t{FExportStartYear} - 1900), TKeyPart(std::int64_t{FExportStartPeriod})}));
}

TReadStatus TExportTransactions::Advance() {
  return FTransactions->ReadNext();
}

bool TExportTransactions::BeyondEnd() {
  // With a finish of 12/2021, 1/2022 is beyond by its year, while 12/2021 still belongs to the
  // range; the period counts only within the finish year.
  const std::int64_t year = TransactionYear(FTransactions->Int(fYear));
  return year > FExportFinishYear ||
         (year == FExportFinishYear && FTransactions->Int(fPeriod) > FExportFinishPeriod);
}

bool TExportTransactions::Selected() {
  if (FCreationFilters) {
    // Both limits are inclusive: a transaction created on either date itself passes.
    const std::chrono::sys_days created = DayOf(ExchDateToDate(FTransactions->Text(fCreationDate)));
    if (FFilterByCreationStartDate && IsSetFilterDate(FFilterCreatedSinceDate) &&
        created < std::chrono::sys_days(*FFilterCreatedSinceDate))
      return false;
    if (FFilterByCreationEndDate && IsSetFilterDate(FFilterCreatedUptoDate) &&
        created > std::chrono::sys_days(*FFilterCreatedUptoDate))
      return false;
  }
  const std::int64_t docType = FTransactions->Int(fDocType);
  // Types 25 and 31 pass, 26 to 30 do not, whatever the creation date.
  return docType < kFirstSkippedDocType || docType > kLastSkippedDocType;
}

std::string TExportTransactions::DescribeRecord() {
  return std::string(TrimRightText(PlainText(FTransactions->Text(fOurRef)))) + ", " +
         PeriodText(static_cast<int>(FTransactions->Int(fPeriod)),
                    static_cast<int>(TransactionYear(FTransactions->Int(fYear))));
}

std::string TExportTransactions::KeyText() {
  return std::string(TrimRightText(PlainText(FTransactions->Text(fOurRef))));
}

void TExportTransactions::BuildRecord(TJsonObject& record) {
  TransactionToJSON(*ExchToolkit(), *FTransactions, record, FCompanyDataDirectory, IncludeNotes(),
                    IncludeLinks(), FIncludeTransactionMatching);
}

}  // namespace ledgerbeam
