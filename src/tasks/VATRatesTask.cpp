/*
 * Exports one VAT rate per code of a fixed list, using FPosition as the index into kVATCodeList.
 * Fetch must follow every move of the position, because the other methods read the entry it
 * stores.
 */
#include "tasks/VATRatesTask.h"

#include "records/Exchequer2CSV.h"
#include "common/Conventions.h"
#include "records/VATRateRecord.h"

namespace ledgerbeam {
namespace {
const TFieldName fSvCode("svCode"), fSvDesc("svDesc");
}

int TExportVATRates::CSVColumnList() const { return cclVATRates; }

TReadStatus TExportVATRates::OpenSource() {
  FPosition = 0;
  return rsOK;
}

// Position 3, for example, asks the system setup for code 1.
void TExportVATRates::Fetch() { FEntry = &ExchToolkit()->SystemSetup().VATRate(std::string(1, kVATCodeList[FPosition])); }

TReadStatus TExportVATRates::Advance() {
  ++FPosition;
  return rsOK;
}

std::string TExportVATRates::DescribeRecord() {
  return PlainText(FEntry->Text(fSvCode)) + ", " + PlainText(FEntry->Text(fSvDesc));
}

void TExportVATRates::BuildRecord(TJsonObject& record) {
  VATRateToJSON(std::string(1, kVATCodeList[FPosition]), *FEntry, record);
}

std::string TExportVATRates::KeyText() { return PlainText(FEntry->Text(fSvCode)); }

}  // namespace ledgerbeam
