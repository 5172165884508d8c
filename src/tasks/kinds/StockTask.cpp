/*
 * Exports stock items by letting FRange choose the first item and test for the end, while FStock
 * is the cursor the other methods read. OpenSource must run first, since it sets FStock and the
 * data directory that BuildRecord passes on.
 */
#include "tasks/kinds/StockTask.h"

#include "common/Conventions.h"
#include "exchequer/Exchequer.h"

namespace ledgerbeam {
namespace {

const TFieldName fStCode("stCode"), fStDescLine1("stDescLine1");

}  // namespace

TReadStatus TExportStock::OpenSource() {
  ITable& stock = ExchToolkit()->Table(TToolkitTable::ttStock);
  RequireInterface(stock, kStockInterface);
  FStock = &stock;
  if (const std::optional<TExchCompany> company = FindExchCompany(CompanyID()))
    FCompanyDataDirectory = company->DataDirectory;
  return FRange.Open(stock);
}

TReadStatus TExportStock::Advance() {
  return FStock->ReadNext();
}

bool TExportStock::BeyondEnd() {
  return FRange.Beyond(*FStock);
}

std::string TExportStock::DescribeRecord() {
  return std::string(TrimRightText(PlainText(FStock->Text(fStCode)))) + ", " +
         std::string(TrimRightText(PlainText(FStock->Text(fStDescLine1))));
}

std::string TExportStock::KeyText() {
  return PlainText(FStock->Text(fStCode));
}

void TExportStock::BuildRecord(TJsonObject& record) {
  // Works on a copy, so the list choices set from outside stay as they are while links and notes
  // come from the task's own options.
  TStockRecordLists lists = FLists;
  lists.Links = IncludeLinks();
  lists.Notes = IncludeNotes();
  StockToJSON(*ExchToolkit(), *FStock, record, lists, FCompanyDataDirectory);
}

}  // namespace ledgerbeam
