// The stock item table with the lists that belong to an item (locations, alternate codes, bill of
// materials, serial and batch records, quantity breaks, multi-buy deals), and the jobs with their
// job types.
#include "standin/StandinSchema.h"

namespace ledgerbeam::standin {

void AddStockTables(std::vector<TTableDef>& t) {
  TTableDef stock{
      "Stock",
      Columns(
          "stCode:T stFolioNum:I stAltCode:T stDescLine1-6:T stType:I stBinLocation:T stQtyInStock:R "
          "stUnitOfStock:T stCostPriceCur:I stCostPrice:R stValuationMethod:I stAnalysisCode:T "
          "stBalSheetGL:I "
          "stBarCode:T stBelowMinLevel:I stBOMProductionTime:I stCOSGL:I stCostCentre:T stDefaultLineType:I "
          "stDepartment:T stImageFile:T stInclusiveVATCode:T stSSDArrivalUplift:R stSSDCommodityCode:T "
          "stSSDCountry:T stSSDDespatchUplift:R stSSDPurchaseUnitWeight:R stSSDSalesUnitWeight:R "
          "stSSDStockUnits:R stSSDUnitDesc:T stIsService:I stLastUsed:T stLocation:T "
          "stManufacturerWarrantyLength:I stManufacturerWarrantyUnits:I stOperator:T stPandLGL:I "
          "stParentCode:T stPricingMethod:I stPurchaseReturnGL:I stPurchaseReturnQty:R stPurchUnits:R "
          "stQtyAllocated:R stQtyAllocWOR:R stQtyFree:R stQtyFreeze:R stQtyIssuedWOR:R stQtyMax:R stQtyMin:R "
          "stQtyOnOrder:R stQtyPicked:R stQtyPickedWOR:R stQtyPosted:R stQtyStockTake:R "
          "stReorderCostCentre:T stReorderCur:I stReorderPrice:R stReorderDate:T stReorderDepartment:T "
          "stReorderQty:R stRestockCharge:R stRestockFlag:I stSalesGL:I stSalesReturnGL:I stSalesReturnQty:R "
          "stSalesUnits:R stSalesWarrantyLength:I stSalesWarrantyUnits:I stShowKitOnPurchase:I "
          "stShowKitOnSales:I stShowQtyAsPacks:I stStockTakeQtyChanged:I stSupplier:T stSuppTemp:T "
          "stTimeChange:T stUnitOfPurch:T stUnitOfSale:T stUseForEbus:I stUseKitPrice:I stUserField1-10:T "
          "stUsesBins:I stVATCode:T stWebLiveCatalog:T stWebPrevCatalog:T stWIPGL:I stWOPAssemblyDays:I "
          "stWOPAssemblyHours:I stWOPAssemblyMins:I stWOPAutoCalcTime:I stWOPIssuedWIPGL:I "
          "stWOPMinEconBuild:R stWOPRoLeadTime:I"),
      {TextKey("stCode")}};
  // The sales bands A to H are parts of the item's row: the band's fields with the prefix
  // "stBandA_" and so on (see kStockSalesBandPrefix).
  for (char band = 'A'; band <= 'H'; ++band) {
    // Band 'A' gives the prefix "stBandA_" and so the columns stBandA_stCurrency and
    // stBandA_stPrice. The eight bands add sixteen columns behind those listed above.
    const std::string prefix = std::string("stBand") + band + "_";
    stock.Columns.push_back({prefix + "stCurrency", 'I'});
    stock.Columns.push_back({prefix + "stPrice", 'R'});
  }
  // The band columns have to be in place before this move, as stock is not usable afterwards.
  t.push_back(std::move(stock));
  // The key is the location code alone, which repeats from item to item: the demo data puts "MAI"
  // under many of them. The last value names the column with the item's code, and a row is
  // identified by the two together. This list calls that column slStockCode, while the lists below
  // use OwnerCode.
  t.push_back({"StockLocations",
               Columns("slStockCode:T slLocationCode:T slBinLocation:T slQtyInStock:R slCostPriceCur:I "
                       "slCostPrice:R"),
               {TextKey("slLocationCode")},
               "slStockCode"});
  // Lists of an item, in entry order.
  t.push_back({"StockAltCodes",
               Columns("OwnerCode:T EntryNo:I ascAcCode:T ascAltCode:T ascAltDesc:T ascUseReorderPrice:I "
                       "ascReorderCurrency:I ascReorderPrice:R ascUseReorderQty:I ascReorderQty:R "
                       "ascUseReplacementQty:I ascReplacementQty:R ascDisplayOrder:I ascLastDateUsed:T "
                       "ascLastTimeUsed:T"),
               {IntKey("EntryNo")},
               "OwnerCode"});
  // An item may use the same component twice, so the entry number is the key and not bmStockCode.
  // It is an integer key because text order would put entry 10 ahead of entry 2.
  t.push_back(
      {"StockBOM",
       Columns("OwnerCode:T EntryNo:I bmStockCode:T bmQuantityUsed:R bmUnitCostCurrency:I bmUnitCost:R"),
       {IntKey("EntryNo")},
       "OwnerCode"});
  // One row carries both the incoming and the outgoing side of a serial number or batch, so a sale
  // fills further columns of the row instead of adding another. Quantities are real, which leaves
  // room for part of a batch.
  t.push_back(
      {"StockSerialBatch",
       Columns("OwnerCode:T EntryNo:I snBatchNo:T snBatchQuantity:R snBatchQuantitySold:R "
               "snBatchReturnedQty:R snBinCode:T snCompanyRate:R snCostPrice:R snCostPriceCurrency:I "
               "snDailyRate:R snInDate:T snInDocRef:T snInDocLine:I snInLocation:T snInOrderRef:T "
               "snInOrderLine:I snOutDate:T snOutDocRef:T snOutDocLine:I snOutLocation:T snOutOrderRef:T "
               "snOutOrderLine:I snReturned:I snReturnOurRef:T snReturnLineNo:I snSalesPrice:R "
               "snSalesPriceCurrency:I snSerialNo:T snSold:I snType:I snUseByDate:T"),
       {IntKey("EntryNo")},
       "OwnerCode"});
  // Both ends of the quantity range are stored in the row, so a break can be judged without
  // reading its neighbours.
  t.push_back(
      {"StockQtyBreaks",
       Columns("OwnerCode:T EntryNo:I qbQuantityFrom:R qbQuantityTo:R qbType:I qbCurrency:I qbPrice:R "
               "qbPriceBand:T qbDiscPercent:R qbDiscValue:R qbMarkupMarginPercent:R qbUseEffectiveDates:I "
               "qbDateEffectiveFrom:T qbDateEffectiveTo:T qbFolio:I"),
       {IntKey("EntryNo")},
       "OwnerCode"});
  // The key has the same form as in the other item lists: numbered entries under the item's code.
  t.push_back(
      {"StockMultiBuys",
       Columns("OwnerCode:T EntryNo:I mbdType:I mbdBuyQty:R mbdApplyQty:I mbdCurrency:I mbdRewardValue:R "
               "mbdUseEffectiveDates:I mbdDateEffectiveFrom:T mbdDateEffectiveTo:T"),
       {IntKey("EntryNo")},
       "OwnerCode"});
}

// Neither table names an owner column: jobs and job types are lists of their own, each found
// directly by its code.
void AddJobTables(std::vector<TTableDef>& t) {
  // jrJobType is text, like the code of the JobTypes table, while jrType is a separate integer
  // column; the two are easily confused.
  t.push_back(
      {"Jobs",
       Columns("jrCode:T jrAcCode:T jrAltCode:T jrChargeType:I jrCompleted:I jrContact:T jrCostCentre:T "
               "jrDepartment:T jrDesc:T jrEndDate:T jrFolio:I jrJobType:T jrManager:T jrParent:T jrQSCode:T "
               "jrQuotePriceCurr:I jrQuotePrice:R jrRevisedEndDate:T jrSORNumber:T jrStartDate:T jrStatus:I "
               "jrType:I jrUserField1-10:T jrVATCode:T"),
       {TextKey("jrCode")}});
  t.push_back({"JobTypes", Columns("jtCode:T jtName:T"), {TextKey("jtCode")}});
}

}  // namespace ledgerbeam::standin
