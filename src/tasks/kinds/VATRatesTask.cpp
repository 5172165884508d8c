/*
 * Exports VAT rates by walking a position through a fixed list of one-character codes; that
 * position selects both the system-setup entry and the code written with it.
 */
#include "tasks/kinds/VATRatesTask.h"

#include "common/Conventions.h"
#include "records/VATRateRecord.h"

namespace ledgerbeam {
namespace {
const TFieldName fSvCode("svCode"), fSvDesc("svDesc");
}

TReadStatus TExportVATRates::OpenSource() {
  ReportRecordsExpected(kVATCodeCount);
  return TFixedListTask::OpenSource();
}

// Position must stay within 0 to kVATCodeCount - 1; position 3, for example, gives "1".
IToolkitObject& TExportVATRates::EntryAt(int position) {
  return ExchToolkit()->SystemSetup().VATRate(std::string(1, kVATCodeList[position]));
}

std::string TExportVATRates::DescribeRecord() {
  return PlainText(FEntry->Text(fSvCode)) + ", " + PlainText(FEntry->Text(fSvDesc));
}

void TExportVATRates::BuildRecord(TJsonObject& record) {
  VATRateToJSON(std::string(1, kVATCodeList[FPosition]), *FEntry, record);
}

std::string TExportVATRates::KeyText() {
  return PlainText(FEntry->Text(fSvCode));
}

}  // namespace ledgerbeam
