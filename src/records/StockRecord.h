#pragma once
// The record of a stock item: its own fields, the descriptions of its codes, its eight sales price
// bands, its preferred supplier and analysis code, and on request its alternate codes, bill of
// materials, serial and batch records, quantity breaks and multi-buy deals, links and notes. A
// failing toolkit read raises EToolkitError and leaves the record partly filled.
#include <string>

#include "exchequer/Toolkit.h"
#include "records/JsonValue.h"
#include "records/PricingRecords.h"  // the quantity breaks' interface identifiers

namespace ledgerbeam {

// Interface versions of the stock objects whose members appear only when offered. The stock list is
// used through kStockInterface and each item's Intrastat settings through kStockIntrastatInterface:
// without them the export (or the item) fails.
constexpr const char* kStockInterface = "{7717B6B0-008F-4943-8014-F42566B1F6BD}";
constexpr const char* kStockIntrastatInterface = "{497DEB7C-A094-4C8C-83CC-AA9DFD9ECF3F}";
constexpr const char* kStockServiceInterface = "{4A3DAE0B-15BF-4B7D-AE66-B4EE7153DF27}";
constexpr const char* kAltCodeReorderQtyInterface = "{8453AA58-AF5B-4E10-900B-73AAB26D37A7}";
constexpr const char* kSerialBatchReturnsInterface = "ISerialBatch3";
constexpr const char* kSerialBatchBinInterface = "ISerialBatch2";

// The lists a stock record carries besides its own fields.
struct TStockRecordLists {
  bool Links = false;
  bool Notes = false;
  bool BOMList = false;
  bool SerialBatchData = false;  // only items valued by serial number (methods 5 and 6) have them
  bool QtyBreaksMultiBuy = false;
  bool AlternateCodes = false;
};

// The item `stock` stands on. `companyDataFolder` resolves link file names.
void StockToJSON(IToolkit& toolkit, ITable& stock, TJsonObject& o, const TStockRecordLists& lists,
                 const std::string& companyDataFolder);

}  // namespace ledgerbeam
