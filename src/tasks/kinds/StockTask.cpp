#include "tasks/kinds/StockTask.h"

#include "common/Conventions.h"
#include "exchequer/Exchequer.h"
#include "records/Exchequer2CSV.h"

namespace ledgerbeam {
namespace {

const TFieldName fStCode("stCode"), fStDescLine1("stDescLine1");

// The secondary series in the order their rows are written.
constexpr TListSeriesTask::TListSeries kStockLists[] = {
    {"StockNotes", "stNotes", cclNotes},
    {"BOMItems", "stBillOfMaterials", cclBOMItems},
    {"SerialBatch", "stSerialBatch", cclSerialBatch},
    {"StockQtyBreaks", "stQtyBreaks", cclStockQtyBreaks},
    {"StockMultiBuys", "stMultiBuy", cclStockMultiBuys},
    {"StockAlternateCodes", "stAltStockCode", cclStockAltCodes},
};

}  // namespace

int TExportStock::CSVColumnList() const {
  return cclStock;
}

std::span<const TListSeriesTask::TListSeries> TExportStock::ListSeries() const {
  return kStockLists;
}

void TExportStock::ClearEarlierFiles() {
  if (!CompanyFolderClearable()) return;
  // Each series' own files only ("Stock_0000001.csv", not the stock balances' files, whose names
  // also begin with "Stock").
  ClearSeriesFiles(RecordType() + "_");
  for (const char* name :
       {"BOMItems", "SerialBatch", "StockQtyBreaks", "StockMultiBuys", "StockAlternateCodes", "StockNotes"})
    ClearSeriesFiles(std::string(name) + "_");
}

TReadStatus TExportStock::OpenSource() {
  ITable& stock = ExchToolkit()->Table(TToolkitTable::ttStock);
  RequireInterface(stock, kStockInterface);
  FStock = &stock;
  if (const TExchCompany* company = FindExchCompany(CompanyID()))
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
  TStockRecordLists lists = FLists;
  lists.Links = IncludeLinks();
  lists.Notes = IncludeNotes();
  StockToJSON(*ExchToolkit(), *FStock, record, lists, FCompanyDataDirectory);
}

}  // namespace ledgerbeam
