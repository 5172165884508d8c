/*
 * Walks the reference lists and hands each entry to its JSON builder. Table-backed tasks share one
 * OpenSource, which asks the subclass for its table and interface, goes to the first record in
 * index 0 and leaves FTable as the cursor that the description, key and record methods read
 * through Current(). Currencies have no cursor: they are fetched by number from the system setup,
 * with the upper limit checked before each one.
 */
#include "tasks/kinds/ReferenceTasks.h"

#include "common/Conventions.h"
#include "records/ReferenceRecords.h"

namespace ledgerbeam {
namespace {

const TFieldName fCdCode("cdCode"), fCdName("cdName");
const TFieldName fGlCode("glCode"), fGlName("glName");
const TFieldName fLoCode("loCode"), fLoName("loName");
const TFieldName fEmCode("emCode"), fEmName("emName");
const TFieldName fAnCode("anCode"), fAnDescription("anDescription");
const TFieldName fScDesc("scDesc"), fScSymbol("scSymbol"), fSsMaxCurrency("ssMaxCurrency");

// A code and its name as the toolkit gives them, for descriptions and error keys.
std::string Pair(IToolkitObject& record, const TFieldName& code, const TFieldName& name) {
  return PlainText(record.Text(code)) + ", " + PlainText(record.Text(name));
}

}  // namespace

// Selects the index before the first read, because Advance continues with ReadNext in the order
// set here. FTable is assigned only after the interface check, so if that check throws on a first
// open, HasRecordObject still answers false.
TReadStatus TNavigatedTableTask::OpenSource() {
  ITable& table = ExchToolkit()->Table(Table());
  RequireInterface(table, TableInterface());
  FTable = &table;
  FTable->SetIndexNumber(0);
  return FTable->ReadFirst();
}

TToolkitTable TExportCostCentresDepartments::Table() const {
  return FCodeType == cdCostCentre ? TToolkitTable::ttCostCentres : TToolkitTable::ttDepartments;
}
std::string TExportCostCentresDepartments::DescribeRecord() {
  return Pair(Current(), fCdCode, fCdName);
}
void TExportCostCentresDepartments::BuildRecord(TJsonObject& record) {
  CCDeptToJSON(Current(), record);
}
std::string TExportCostCentresDepartments::KeyText() {
  return PlainText(Current().Text(fCdCode));
}

std::string TExportGLAccounts::DescribeRecord() {
  return KeyText() + ", " + PlainText(Current().Text(fGlName));
}
void TExportGLAccounts::BuildRecord(TJsonObject& record) {
  GLAccountToJSON(*ExchToolkit(), Current(), record);
}
// The G/L code is a number, so it is read with Int and written in decimal; DescribeRecord builds
// on this text instead of using Pair, which reads text fields.
std::string TExportGLAccounts::KeyText() {
  return std::to_string(Current().Int(fGlCode));
}

std::string TExportLocations::DescribeRecord() {
  return Pair(Current(), fLoCode, fLoName);
}
void TExportLocations::BuildRecord(TJsonObject& record) {
  LocationToJSON(Current(), record);
}
std::string TExportLocations::KeyText() {
  return PlainText(Current().Text(fLoCode));
}

std::string TExportEmployees::DescribeRecord() {
  return Pair(Current(), fEmCode, fEmName);
}
void TExportEmployees::BuildRecord(TJsonObject& record) {
  EmployeeToJSON(Current(), record);
}

std::string TExportAnalysisCodes::DescribeRecord() {
  return Pair(Current(), fAnCode, fAnDescription);
}
void TExportAnalysisCodes::BuildRecord(TJsonObject& record) {
  AnalysisCodeToJSON(Current(), record);
}

// With a highest number of 3, positions 1 to 3 pass and 4 ends the list. A highest number of 0
// equals the initial FHighestReported, so no report is made and position 1 already fails.
bool TExportCurrencies::KeysRemain() {
  // The highest currency number is read again before every currency; the row expects that many
  // currencies, told again when the number changes.
  const std::int64_t highest = ExchToolkit()->SystemSetup().Int(fSsMaxCurrency);
  if (highest != FHighestReported) {
    FHighestReported = highest;
    ReportRecordsExpected(highest);
  }
  return highest >= FPosition;
}

IToolkitObject& TExportCurrencies::EntryAt(int position) {
  return ExchToolkit()->SystemSetup().Currency(position);
}

std::string TExportCurrencies::DescribeRecord() {
  return std::to_string(FPosition) + ", " + PlainText(FEntry->Text(fScSymbol)) + ", " +
         PlainText(FEntry->Text(fScDesc));
}

void TExportCurrencies::BuildRecord(TJsonObject& record) {
  CurrencyToJSON(FPosition, *FEntry, record);
}

std::string TExportCurrencies::KeyText() {
  return std::to_string(FPosition) + ", " + PlainText(FEntry->Text(fScDesc));
}

}  // namespace ledgerbeam
