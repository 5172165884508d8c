/*
 * Exports stock balances within a code range, and the system settings as a single record. For
 * balances, Execute walks the stock table and, inside it, each item's locations; FLocations tells
 * the describing and building methods whether the current record is a location or the item itself.
 * Both tasks keep an exception as the outer error and still close their files.
 */
#include "tasks/kinds/BalancesSettingsTasks.h"

#include "common/Conventions.h"
#include "exchequer/Lookups.h"
#include "records/StockBalanceRecords.h"
#include "records/SystemSettingsRecord.h"

namespace ledgerbeam {
namespace {
const TFieldName fStCode("stCode"), fStDescLine1("stDescLine1"), fSlLocationCode("slLocationCode");
}

TReadStatus TExportStockItemBalances::OpenSource() {
  ITable& stock = ExchToolkit()->Table(TToolkitTable::ttStock);
  FStock = &stock;
  return FRange.Open(stock);
}

TReadStatus TExportStockItemBalances::Advance() {
  return FStock->ReadNext();
}

std::string TExportStockItemBalances::DescribeRecord() {
  std::string text = PlainText(FStock->Text(fStCode)) + ", " + PlainText(FStock->Text(fStDescLine1));
  if (FLocations) text += ", " + PlainText(FLocations->Text(fSlLocationCode));
  return text;
}

void TExportStockItemBalances::BuildRecord(TJsonObject& record) {
  if (FLocations)
    StockLocationBalanceToJSON(*ExchToolkit(), *FLocations, record);
  else
    StockItemBalanceToJSON(*ExchToolkit(), *FStock, record);
}

std::string TExportStockItemBalances::KeyText() {
  return PlainText(FStock->Text(fStCode));
}

void TExportStockItemBalances::LocationsReadFailed(ITable& locations, TReadStatus status) {
  try {
    // A normal end of the locations raises nothing, so Execute can call this after every item.
    // Only a real read error is listed and counted, and the export then goes on with the next
    // item.
    ThrowIfReadFailed(locations, status, "the stock item's locations");
  } catch (const EToolkitError& e) {
    // The item's balances at the locations not read are failures of the item.
    AddExportError(DescribeRecord(), e.what());
    ++FContext.intTotalRecordErrors;
    ProgressReport();
  }
}

void TExportStockItemBalances::Execute() {
  ClearEarlierFiles();
  TReadStatus status = rsOK;
  try {
    // The decimals are read once, before the loop, as each quantity is judged at this precision.
    const int qtyDecimals = ReadCompanyDecimals(*ExchToolkit()).Quantity;
    status = OpenSource();
    while (!Terminated() && status == rsOK) {
      if (FRange.Beyond(*FStock)) break;
      ITable& locations = FStock->Child("Locations");
      TReadStatus locationStatus = locations.ReadFirst();
      // If the first read finds no location, the loop below runs once for the item itself.
      const bool locationMode = locationStatus == rsOK;
      FLocations = locationMode ? &locations : nullptr;
      // An item whose locations cannot be read has no balance of its own to fall back on.
      while (!Terminated() && IsNormalEnd(locationStatus)) {
        if (!PauseGate()) break;
        const double quantity = locationMode ? StockLocationBalanceQuantity(locations, qtyDecimals)
                                             : StockItemBalanceQuantity(*FStock, qtyDecimals);
        // With two decimals, a quantity of 0.004 counts as zero and is not exported.
        if (quantity != 0) ExportCurrentRecord();
        if (!locationMode || (locationStatus = locations.ReadNext()) != rsOK) break;
      }
      // This is cleared before the error report, so that DescribeRecord names the item without a
      // location.
      FLocations = nullptr;
      LocationsReadFailed(locations, locationStatus);
      if (Terminated()) break;
      status = Advance();
    }
  } catch (const std::exception& e) {
    SetOuterError(e.what());
  }
  FLocations = nullptr;
  CloseFiles();
  FinishTask(status);
}

void TExportSystemSettings::BuildRecord(TJsonObject& record) {
  SystemSettingsToJSON(*ExchToolkit(), record);
}

void TExportSystemSettings::Execute() {
  ClearEarlierFiles();
  try {
    if (PauseGate()) {
      EnsureCompanyFolder();
      FContext.sRecordDescription = DescribeRecord();
      DescribeReport();
      // One file, named after the record type alone, created before the record is built.
      MainSeries().OpenNamed(RecordType() + ExportFileExtension());
      WriteCurrentRecord();
      ProgressReport();
    }
  } catch (const std::exception& e) {
    SetOuterError(e.what());
  }
  CloseFiles();
  // No table is read here, so there is no read status to pass on.
  FinishTask(rsOK);
}

}  // namespace ledgerbeam
