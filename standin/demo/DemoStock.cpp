/*
 * Fills a demo company's stock and job tables with invented rows, mixing seeded random draws with
 * patterns computed from each item's index. For stock, the caller starts a row, Item completes it
 * and writes its dependent records through SalesBands and Lists, and the caller inserts it; Finish
 * then adds edge items the same way and returns the record count. The stock methods share one
 * generator, so adding, removing or moving a draw changes the values after it. FillDemoJobs works
 * separately with a generator of its own. Rare and invalid values are planted at fixed indexes, so
 * changing a remainder test moves or removes those cases.
 */
#include "standin/demo/DemoStock.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

namespace ledgerbeam::standin {
namespace {

// "yyyymmdd" of a day in the given years; now and then blank, as in real data.
std::string DemoDate(TRandom& r, int fromYear, int toYear) {
  // A blank date returns before the other draws, so it also shifts what the generator gives next.
  if (r.Chance(4)) return "";
  char text[16];
  // Days stop at 28 so that each month, February included, gets a valid date. The + 1 makes toYear
  // inclusive.
  std::snprintf(text, sizeof text, "%04d%02d%02d", fromYear + r.Below(toYear - fromYear + 1), 1 + r.Below(12),
                1 + r.Below(28));
  return text;
}

// A ledger without codes gives 0 and makes no draw, since there is nothing to pick from.
int GLCode(TRandom& r, const TDemoLedger& ledger) {
  return ledger.GLCodes.empty() ? 0 : r.Pick(ledger.GLCodes);
}

// Eight letters, matching the loop bound in SalesBands and the draw for qbPriceBand; the three
// must change together.
const char* const kBandLetters = "ABCDEFGH";
const char* const kWebCatalogs[] = {"", "SPRING", "SUMMER", "TRADE"};
const char* const kUnits[] = {"Each", "Box", "Pack", "Pallet"};

// The captions of a record kind's user fields; the later ones are switched off.
void UserFieldCaptions(TCompanyDatabase& db, int category, const std::vector<std::string>& captions) {
  TRowInserter udf(db, "UserFieldSetup");
  udf.Set("Category", category);
  for (int i = 1; i <= 10; ++i) {
    // Fields beyond the given captions get a blank caption and are disabled. The third is disabled
    // even when it has one: four captions leave 1, 2 and 4 enabled.
    const bool named = i <= static_cast<int>(captions.size());
    udf.Set("HeaderCaption" + std::to_string(i), named ? captions[i - 1] : "");
    udf.Set("HeaderEnabled" + std::to_string(i), named && i != 3 ? 1 : 0);
  }
  udf.Insert();
}

// The settings categories of the user fields of stock items and jobs.
constexpr int kStockUserFields = 22, kJobUserFields = 23;

}  // namespace

// The ledger must already hold its customers and suppliers, because the body searches them. The
// constant mixed into the seed differs from the one in FillDemoJobs, so the same seed starts the
// two generators differently.
TDemoStock::TDemoStock(TCompanyDatabase& db, const TDemoCompanyProfile& profile, TDemoLedger& ledger,
                       std::uint64_t seed)
    : FProfile(profile),
      FLedger(ledger),
      R(seed ^ 0x57'0C4'17E3ULL),
      FAltCodes(db, "StockAltCodes"),
      FBOM(db, "StockBOM"),
      FSerial(db, "StockSerialBatch"),
      FQtyBreaks(db, "StockQtyBreaks"),
      FMultiBuys(db, "StockMultiBuys"),
      FNotes(db, "StockNotes"),
      FLinks(db, "StockLinks") {
  UserFieldCaptions(db, kStockUserFields, {"Colour", "Size", "Material (old)", "Pack barcode"});
  ++FRecords;
  // An alternate code's account may be both a customer's and a supplier's code.
  const std::set<std::string> customers(ledger.Customers.begin(), ledger.Customers.end());
  // Takes the first supplier code that is also a customer code. Lists uses it as an alternate
  // code's account.
  for (const std::string& code : ledger.Suppliers)
    if (customers.count(code) != 0) {
      FBothCode = code;
      break;
    }
  // Without a shared code, the first customer's code is added to the Suppliers table. The ledger's
  // own supplier list is not extended, so code that reads the ledger does not see this supplier.
  if (FBothCode.empty() && !ledger.Customers.empty()) {
    FBothCode = ledger.Customers.front();
    TRowInserter(db, "Suppliers")
        .Set("acCode", FBothCode)
        .Set("acCompany", "Same-code supplier of a customer")
        .Insert();
    ++FRecords;
  }
}

void TDemoStock::SalesBands(TRowInserter& row, int index) {
  for (int band = 0; band < 8; ++band) {
    const std::string prefix = std::string("stBand") + kBandLetters[band] + "_";
    row.Set(prefix + "stCurrency", 1 + R.Below(FProfile.Currencies));
    // The later bands are often unused: a zero price.
    const bool zero = band >= 4 && (index + band) % 3 != 0;
    // Bands A to D are always priced. E to H are priced only where index + band is a multiple of
    // 3: index 10 prices just F (10 + 5 = 15), index 2 prices E and H.
    row.Set(prefix + "stPrice", zero ? 0.0 : R.Amount(0.5, 400, 5));
  }
}

// Adds to a row whose code, type and descriptions the caller sets, and leaves the Insert to the
// caller. The ledger's customers, suppliers, cost centres, departments and locations must not be
// empty, because their sizes are used as divisors.
void TDemoStock::Item(TRowInserter& row, const std::string& code, int index, int type, int valuationMethod) {
  // Neighbouring items mostly share their codes, as items of one range do. Items are numbered
  // across the letters (A, B, ..., Z, A-0001, B-0001, ...), so neighbours in code order are 26 apart.
  const int run = index / (26 * 8);
  // `run` grows by one every 208 items, so indexes 0, 26, 52 up to 182 share run 0. `gaps` blanks
  // the codes of one block of 26 in every 13: indexes 156 to 181, then 494 to 519.
  const bool gaps = (index / 26) % 13 == 6;
  row.Set("stAnalysisCode", gaps ? "" : Code("AN", 1 + run % 30, 4));
  row.Set("stBalSheetGL", GLCode(R, FLedger))
      .Set("stBarCode", R.Chance(60) ? Code("50", 1000000 + index, 10) : "");
  // Type 3 is the one Lists gives a bill of materials; other types get zero for the build fields.
  // The conditional also skips the draw, so an item's type affects later random values.
  row.Set("stBelowMinLevel", R.Chance(10)).Set("stBOMProductionTime", type == 3 ? R.Below(600) : 0);
  row.Set("stCOSGL", GLCode(R, FLedger)).Set("stDefaultLineType", R.Below(5));
  row.Set("stCostCentre", gaps ? "" : FLedger.CostCentres[run % FLedger.CostCentres.size()]);
  row.Set("stDepartment", gaps ? "" : FLedger.Departments[run % FLedger.Departments.size()]);
  row.Set("stImageFile", R.Chance(20) ? "images\\" + code + ".jpg" : "")
      .Set("stInclusiveVATCode", R.Chance(10) ? "S" : "");
  row.Set("stSSDArrivalUplift", R.Chance(20) ? R.Amount(0, 15, 4) : 0.0)
      .Set("stSSDCommodityCode", Code("8471", run, 4));
  row.Set("stSSDCountry", R.Chance(70) ? "GB" : "DE").Set("stSSDDespatchUplift", R.Chance(10) ? 2.5 : 0.0);
  row.Set("stSSDPurchaseUnitWeight", R.Amount(0, 30, 4)).Set("stSSDSalesUnitWeight", R.Amount(0, 30, 4));
  row.Set("stSSDStockUnits", R.Amount(1, 12, 4)).Set("stSSDUnitDesc", "kg");
  row.Set("stIsService", type == 2 && index % 2 == 0).Set("stLastUsed", DemoDate(R, 2019, 2026));
  // Halving the run makes a location last twice as long as a cost centre or department, 416
  // indexes instead of 208.
  row.Set("stLocation", gaps ? "" : FLedger.Locations[(run / 2) % FLedger.Locations.size()]);
  row.Set("stManufacturerWarrantyLength", R.Below(4)).Set("stManufacturerWarrantyUnits", R.Below(3));
  row.Set("stOperator", R.Chance(50) ? "MANAGER" : "SYSTEM").Set("stPandLGL", GLCode(R, FLedger));
  // The first 26 items are the roots. Later ones hang under the first letter of their code, so
  // A-0001 gets parent A.
  row.Set("stParentCode", index >= 26 ? std::string(1, code[0]) : "").Set("stPricingMethod", R.Below(4));
  row.Set("stPurchaseReturnGL", GLCode(R, FLedger))
      .Set("stPurchaseReturnQty", R.Chance(10) ? R.Amount(0, 10, 3) : 0.0);
  row.Set("stPurchUnits", R.Chance(70) ? 1.0 : 12.0);
  // Each quantity is drawn on its own, so the figures need not add up: free stock has no fixed
  // relation to allocated or posted stock.
  for (const char* qty :
       {"stQtyAllocated", "stQtyAllocWOR", "stQtyFree", "stQtyFreeze", "stQtyIssuedWOR", "stQtyMax",
        "stQtyMin", "stQtyOnOrder", "stQtyPicked", "stQtyPickedWOR", "stQtyPosted", "stQtyStockTake"})
    row.Set(qty, R.Chance(40) ? R.Amount(0, 500, 4) : 0.0);
  // One place further on than stCostCentre, so the two differ whenever the ledger has more than
  // one cost centre.
  row.Set("stReorderCostCentre", gaps ? "" : FLedger.CostCentres[(run + 1) % FLedger.CostCentres.size()]);
  row.Set("stReorderCur", 1 + R.Below(FProfile.Currencies)).Set("stReorderPrice", R.Amount(0, 200, 5));
  row.Set("stReorderDate", DemoDate(R, 2022, 2026)).Set("stReorderDepartment", gaps ? "" : "DA0");
  row.Set("stReorderQty", R.Amount(0, 100, 4)).Set("stRestockCharge", R.Chance(10) ? 12.5 : 0.0);
  row.Set("stRestockFlag", R.Below(2))
      .Set("stSalesGL", GLCode(R, FLedger))
      .Set("stSalesReturnGL", GLCode(R, FLedger));
  row.Set("stSalesReturnQty", R.Chance(10) ? R.Amount(0, 10, 3) : 0.0)
      .Set("stSalesUnits", R.Chance(80) ? 1.0 : 6.0);
  row.Set("stSalesWarrantyLength", R.Below(24)).Set("stSalesWarrantyUnits", R.Below(3));
  row.Set("stShowKitOnPurchase", type == 3).Set("stShowKitOnSales", type == 3 && R.Chance(50));
  row.Set("stShowQtyAsPacks", R.Chance(10)).Set("stStockTakeQtyChanged", R.Chance(5));
  // Every fifth item, at indexes 4, 9, 14 and so on, has no supplier; the others share one within
  // a run.
  row.Set("stSupplier", index % 5 == 4 ? "" : FLedger.Suppliers[run % FLedger.Suppliers.size()]);
  // Adding 10 keeps the last part at two digits, so the text always has six: 103010 to 103059.
  row.Set("stSuppTemp", "").Set("stTimeChange", "1030" + std::to_string(10 + index % 50));
  row.Set("stUnitOfPurch", kUnits[R.Below(4)]).Set("stUnitOfSale", kUnits[R.Below(4)]);
  row.Set("stUseForEbus", R.Chance(30)).Set("stUseKitPrice", type == 3 && R.Chance(50));
  for (int u = 1; u <= 10; ++u)
    row.Set("stUserField" + std::to_string(u),
            u <= 3 && R.Chance(40) ? "Attr " + std::to_string(R.Below(90)) : "");
  row.Set("stUsesBins", R.Chance(30)).Set("stVATCode", R.Chance(85) ? "S" : index % 2 ? "Z" : "1");
  row.Set("stWebLiveCatalog", kWebCatalogs[R.Below(4)]).Set("stWebPrevCatalog", kWebCatalogs[R.Below(4)]);
  row.Set("stWIPGL", GLCode(R, FLedger)).Set("stWOPAssemblyDays", type == 3 ? R.Below(5) : 0);
  row.Set("stWOPAssemblyHours", type == 3 ? R.Below(24) : 0)
      .Set("stWOPAssemblyMins", type == 3 ? R.Below(60) : 0);
  row.Set("stWOPAutoCalcTime", type == 3).Set("stWOPIssuedWIPGL", type == 3 ? GLCode(R, FLedger) : 0);
  row.Set("stWOPMinEconBuild", type == 3 ? R.Amount(1, 50, 0) : 0.0).Set("stWOPRoLeadTime", R.Below(30));
  // The bands go into the row still being built, while Lists inserts into other tables. In Finish,
  // an item's dependent records are therefore stored before the item itself.
  SalesBands(row, index);
  Lists(code, index, valuationMethod, type);
  // Stays one past the highest index used, which is where Finish continues.
  FNextIndex = std::max(FNextIndex, index + 1);
}

// Each block picks its items by a remainder of the index, so an item may get several kinds of
// record or none. Dependent rows are tied to the item by OwnerCode, and each one inserted is
// counted in FRecords.
void TDemoStock::Lists(const std::string& code, int index, int valuationMethod, int type) {
  if (index % 5 == 0) {
    // The account of an alternate code: a customer, a supplier, both, none, or a code of neither.
    // Alternate codes name a company's main trading partners.
    const std::size_t partners = 40;
    // The smaller of 40 and the list size keeps the index in range for short lists. Only multiples
    // of 5 get here, so a list of 40 or more supplies just eight different accounts.
    const std::string accounts[] = {FLedger.Customers[index % std::min(partners, FLedger.Customers.size())],
                                    FLedger.Suppliers[index % std::min(partners, FLedger.Suppliers.size())],
                                    FBothCode, "", "NOSUCH01"};
    for (int n = 0; n < 1 + index % 2; ++n) {
      // Walks through the five kinds of account. Index 15 starts at 15 / 5 = 3, so its first entry
      // has a blank account and its second the unknown code.
      FAltCodes.Set("OwnerCode", code).Set("EntryNo", n + 1).Set("ascAcCode", accounts[(index / 5 + n) % 5]);
      FAltCodes.Set("ascAltCode", "ALT-" + std::to_string(index) + "-" + std::to_string(n + 1));
      FAltCodes.Set("ascAltDesc", "Alternative for " + code).Set("ascUseReorderPrice", n == 0);
      FAltCodes.Set("ascReorderCurrency", 1 + R.Below(FProfile.Currencies))
          .Set("ascReorderPrice", R.Amount(0, 90, 5));
      FAltCodes.Set("ascUseReorderQty", R.Chance(50)).Set("ascReorderQty", R.Amount(0, 40, 4));
      FAltCodes.Set("ascUseReplacementQty", R.Chance(30)).Set("ascReplacementQty", R.Amount(0, 40, 4));
      FAltCodes.Set("ascDisplayOrder", n + 1).Set("ascLastDateUsed", DemoDate(R, 2023, 2026));
      FAltCodes.Set("ascLastTimeUsed", "0915" + std::to_string(10 + n)).Insert();
      ++FRecords;
    }
  }
  if (type == 3 && FLedger.Stock.size() > 3) {
    for (int n = 0; n < 2 + index % 3; ++n) {
      // Assemblies are built mostly from a small set of common parts.
      const int parts = std::min(60, static_cast<int>(FLedger.Stock.size()) - 1);
      // Draws from the first 60 stock items at most and leaves out the last one in the list. Draws
      // are independent, so a component may appear twice in one assembly, told apart by EntryNo.
      const std::string& component = FLedger.Stock[R.Below(parts)].first;
      FBOM.Set("OwnerCode", code).Set("EntryNo", n + 1).Set("bmStockCode", component);
      FBOM.Set("bmQuantityUsed", R.Chance(80) ? static_cast<double>(1 + R.Below(6)) : R.Amount(0, 3, 6));
      FBOM.Set("bmUnitCostCurrency", 1 + R.Below(FProfile.Currencies))
          .Set("bmUnitCost", R.Amount(0, 80, 5))
          .Insert();
      ++FRecords;
    }
  }
  // Serial and batch records, also on items whose valuation method does not show them.
  if (index % 4 == 1 || valuationMethod == 5) {
    // Multiples of 3 get no records although they passed the test above, as index 9 does; the
    // others get two or three.
    const int count = index % 3 == 0 ? 0 : 1 + index % 3;
    for (int n = 0; n < count; ++n) {
      // Type 0 carries a serial number and other types a batch number. Items with index % 7 == 1
      // get 5, outside the usual 0 to 2; index 5 gets types 2, 0 and 1.
      const int snType = index % 7 == 1 ? 5 : (index + n) % 3;
      // The second record is the sold one and the out fields are filled only there. The third,
      // where there is one, is the returned one.
      const bool sold = n % 2 == 1;
      FSerial.Set("OwnerCode", code).Set("EntryNo", n + 1).Set("snType", snType);
      // There are at most three records, so multiplying the index by 10 keeps serial numbers of
      // different items from colliding. Batch records of one item share a batch number.
      FSerial.Set("snSerialNo", snType == 0 ? Code("SN", index * 10 + n, 7) : "");
      FSerial.Set("snBatchNo", snType == 0 ? "" : Code("BATCH", index, 5));
      FSerial.Set("snBatchQuantity", snType == 0 ? 1.0 : R.Amount(1, 500, 4));
      FSerial.Set("snBatchQuantitySold", sold ? R.Amount(0, 10, 4) : 0.0)
          .Set("snBatchReturnedQty", n == 2 ? 1.0 : 0.0);
      FSerial.Set("snBinCode", R.Chance(50) ? "A-" + std::to_string(R.Below(40)) : "");
      FSerial.Set("snCompanyRate", 1.0).Set("snDailyRate", R.Amount(0.8, 1.3, 7));
      FSerial.Set("snCostPrice", R.Amount(0, 120, 5)).Set("snCostPriceCurrency", 1);
      FSerial.Set("snInDate", DemoDate(R, 2021, 2024)).Set("snInDocRef", Code("PIN", 100 + index, 6));
      FSerial.Set("snInDocLine", 1 + n)
          .Set("snInLocation", "MAI")
          .Set("snInOrderRef", Code("POR", 50 + index, 6));
      FSerial.Set("snInOrderLine", 1 + n).Set("snOutDate", sold ? DemoDate(R, 2024, 2026) : "");
      FSerial.Set("snOutDocRef", sold ? Code("SIN", 200 + index, 6) : "").Set("snOutDocLine", sold ? 1 : 0);
      FSerial.Set("snOutLocation", sold ? "MAI" : "")
          .Set("snOutOrderRef", sold ? Code("SOR", 80 + index, 6) : "");
      FSerial.Set("snOutOrderLine", sold ? 1 : 0)
          .Set("snReturned", n == 2)
          .Set("snReturnOurRef", n == 2 ? "SRN000011" : "");
      FSerial.Set("snReturnLineNo", n == 2 ? 1 : 0).Set("snSalesPrice", sold ? R.Amount(0, 200, 5) : 0.0);
      FSerial.Set("snSalesPriceCurrency", sold ? 1 : 0).Set("snSold", sold);
      FSerial.Set("snUseByDate", snType == 1 ? DemoDate(R, 2026, 2028) : "").Insert();
      ++FRecords;
    }
  }
  if (index % 6 == 2) {
    for (int n = 0; n < 3; ++n) {
      // The third break of indexes 2, 38, 74 and so on gets type 6, outside the usual 0 to 3.
      // Index 2 gives types 0, 1 and 6; index 8 gives 1, 2 and 3.
      const int qbType = index % 36 == 2 && n == 2 ? 6 : (index / 6 + n) % 4;
      // The three ranges join without overlap: 0 to 10, 11 to 20, and 21 to 999999.
      FQtyBreaks.Set("OwnerCode", code).Set("EntryNo", n + 1).Set("qbQuantityFrom", 10.0 * n + (n ? 1 : 0));
      FQtyBreaks.Set("qbQuantityTo", n == 2 ? 999999.0 : 10.0 * (n + 1)).Set("qbType", qbType);
      FQtyBreaks.Set("qbCurrency", 1 + R.Below(FProfile.Currencies))
          .Set("qbPrice", qbType == 0 ? R.Amount(0, 90, 5) : 0.0);
      // Only the fields that belong to the type are filled: a price for 0, a band and discount for
      // 1, a markup or margin for 2 and above, including 6.
      FQtyBreaks.Set("qbPriceBand", qbType == 1 ? std::string(1, kBandLetters[R.Below(8)]) : "");
      FQtyBreaks.Set("qbDiscPercent", qbType == 1 ? R.Amount(0, 25, 3) : 0.0).Set("qbDiscValue", 0.0);
      FQtyBreaks.Set("qbMarkupMarginPercent", qbType >= 2 ? R.Amount(0, 60, 3) : 0.0);
      FQtyBreaks.Set("qbUseEffectiveDates", n == 1).Set("qbDateEffectiveFrom", n == 1 ? "20250101" : "");
      // Three folio numbers are reserved per index, so they stay unique across items: index 2 uses
      // 5006 to 5008.
      FQtyBreaks.Set("qbDateEffectiveTo", n == 1 ? "20261231" : "")
          .Set("qbFolio", 5000 + index * 3 + n)
          .Insert();
      ++FRecords;
    }
  }
  // Indexes that pass this test are odd, so the loop always writes two offers.
  if (index % 8 == 3) {
    for (int n = 0; n < 1 + index % 2; ++n) {
      // Indexes 3, 43, 83 and so on get type 4 on both offers; elsewhere the type runs through 0
      // to 2, so index 11 gives 1 and 2.
      const int mbdType = index % 40 == 3 ? 4 : (index / 8 + n) % 3;
      FMultiBuys.Set("OwnerCode", code).Set("EntryNo", n + 1).Set("mbdType", mbdType);
      FMultiBuys.Set("mbdBuyQty", 3.0 + n).Set("mbdApplyQty", 1 + n).Set("mbdCurrency", 1);
      FMultiBuys.Set("mbdRewardValue", mbdType == 0 ? 0.0 : R.Amount(0, 50, 5))
          .Set("mbdUseEffectiveDates", n == 0);
      // Only the first offer is limited in time, to March 2025; the second has blank dates.
      FMultiBuys.Set("mbdDateEffectiveFrom", n == 0 ? "20250301" : "");
      FMultiBuys.Set("mbdDateEffectiveTo", n == 0 ? "20250331" : "").Insert();
      ++FRecords;
    }
  }
  if (index % 10 == 4) {
    FNotes.Set("OwnerCode", code).Set("ntType", 1).Set("ntLineNo", 1).Set("ntDate", DemoDate(R, 2024, 2026));
    FNotes.Set("ntText", "Check stock level before the next order").Set("ntAlarmUser", "MANAGER");
    FNotes.Set("ntAlarmSet", 1)
        .Set("ntAlarmDate", "20260115")
        .Set("ntAlarmDays", 7)
        .Set("ntOperator", "SYSTEM")
        .Insert();
    // This note has its alarm flag set but no alarm date or user, so a reader cannot take the flag
    // to mean that a date exists. Its text holds a comma and double quotes, which matter to code
    // that writes delimited output.
    FNotes.Set("OwnerCode", code).Set("ntType", 0).Set("ntLineNo", 1).Set("ntDate", "");
    FNotes.Set("ntText", "Fragile: pack with care, \"this way up\"")
        .Set("ntAlarmUser", "")
        .Set("ntAlarmSet", 1);
    FNotes.Set("ntAlarmDate", "").Set("ntAlarmDays", 0).Set("ntOperator", "SYSTEM").Insert();
    FRecords += 2;
  }
  // Two links of different object types: 0 with a relative file path that leaves the folder, 2
  // with a web address.
  if (index % 40 == 7) {
    FLinks.Set("OwnerCode", code).Set("EntryNo", 1).Set("lkType", 1).Set("lkObjectType", 0);
    FLinks.Set("lkDate", "20250610").Set("lkTime", "101500").Set("lkUser", "MANAGER");
    FLinks.Set("lkFileName", "..\\Shared\\terms.pdf").Set("lkDescription", "Conditions of sale").Insert();
    FLinks.Set("OwnerCode", code).Set("EntryNo", 2).Set("lkType", 1).Set("lkObjectType", 2);
    FLinks.Set("lkDate", "20250611").Set("lkTime", "090000").Set("lkUser", "MANAGER");
    FLinks.Set("lkFileName", "www.example.com/datasheets/" + code)
        .Set("lkDescription", "Data sheet")
        .Insert();
    FRecords += 2;
  }
}

// Call it after the main items, because its indexes continue from FNextIndex. The total covers the
// setup row, an added supplier, the dependent records and the edge items; Item does not count the
// row it fills, so main item rows are not included.
std::uint64_t TDemoStock::Finish(TRowInserter& row) {
  // Codes around range ends (C1 after C; lower-case codes sort after every upper-case letter) and a
  // stock type without a caption.
  struct TEdgeItem {
    const char* Code;
    int Type, Valuation;
  };
  const TEdgeItem items[] = {
      {"C1", 1, 5}, {"c-lower", 1, 0}, {"b-lower", 2, 6}, {"TYPE5", 5, 2}, {"Z9", 3, 1}};
  for (const TEdgeItem& item : items) {
    // Not in the ledger's stock: the transactions refer to the items of the main list only.
    const int index = FNextIndex++;
    // These are fields Item leaves alone, so they must be set here before the Insert. The folio
    // follows the index, one higher.
    row.Set("stCode", item.Code).Set("stFolioNum", index + 1).Set("stAltCode", "");
    row.Set("stDescLine1", std::string("Edge item ") + item.Code).Set("stType", item.Type);
    row.Set("stQtyInStock", 5.0)
        .Set("stUnitOfStock", "Each")
        .Set("stCostPriceCur", 1)
        .Set("stCostPrice", 1.23456);
    row.Set("stValuationMethod", item.Valuation);
    // The edge items get dependent records by the same rules: Z9, being type 3, gets a bill of
    // materials if the ledger has more than three stock items.
    Item(row, item.Code, index, item.Type, item.Valuation);
    row.Insert();
    ++FRecords;
  }
  return FRecords;
}

// Writes the job types, jobs and job notes and returns how many records it inserted, the caption
// row included. Customers, cost centres and departments must not be empty, since their sizes are
// used as divisors.
std::uint64_t FillDemoJobs(TCompanyDatabase& db, const TDemoCompanyProfile& profile,
                           const TDemoLedger& ledger, std::uint64_t seed, int scale) {
  TRandom r(seed ^ 0x10B5'10B5ULL);
  std::uint64_t records = 0;
  UserFieldCaptions(db, kJobUserFields, {"Site reference", "Permit number", "Retired field"});
  ++records;
  TRowInserter types(db, "JobTypes");
  const char* typeCodes[] = {"CON", "MNT", "DES", "INS"};
  const char* typeNames[] = {"Construction", "Maintenance", "Design & drawings", "Installation"};
  for (int i = 0; i < 4; ++i) types.Set("jtCode", typeCodes[i]).Set("jtName", typeNames[i]).Insert();
  records += 4;

  // A job whose account is a supplier's code and no customer's.
  std::string supplierOnly;
  // Stays blank if all suppliers are customers too; the job at i == 4 then has no account.
  for (const std::string& code : ledger.Suppliers)
    if (std::find(ledger.Customers.begin(), ledger.Customers.end(), code) == ledger.Customers.end()) {
      supplierOnly = code;
      break;
    }
  TRowInserter jobs(db, "Jobs");
  TRowInserter notes(db, "JobNotes");
  // The two extra jobs carry the unusual values: at scale 1, i == 20 gets status 7 and charge type
  // 6, and i == 21 gets type 3.
  const int count = 20 * scale + 2;
  for (int i = 0; i < count; ++i) {
    const std::string code = Code("JOB", i + 1, 3);
    const int type = i == count - 1 ? 3 : i % 3;
    jobs.Set("jrCode", code).Set("jrType", type).Set("jrStatus", i == count - 2 ? 7 : i % 5);
    jobs.Set("jrChargeType", i == count - 2 ? 6 : i % 4).Set("jrCompleted", i % 5 == 3);
    // The supplier's code is tested first; then i == 8, 17 and so on get no account, and the rest
    // cycle through the customers.
    jobs.Set("jrAcCode", i == 4       ? supplierOnly
                         : i % 9 == 8 ? ""
                                      : ledger.Customers[i % ledger.Customers.size()]);
    jobs.Set("jrAltCode", r.Chance(30) ? "ALTJ" + std::to_string(i) : "");
    jobs.Set("jrContact", r.Chance(70) ? "Site manager " + std::to_string(1 + r.Below(9)) : "");
    jobs.Set("jrCostCentre", ledger.CostCentres[(i / 4) % ledger.CostCentres.size()]);
    jobs.Set("jrDepartment", i % 6 == 5 ? "" : ledger.Departments[(i / 4) % ledger.Departments.size()]);
    // Types 2 and 3 both read "Phase". All descriptions contain a comma, and every seventh an
    // accented letter, which tests quoting and character encoding.
    jobs.Set("jrDesc", std::string(type == 0   ? "Contract"
                                   : type == 1 ? "Job"
                                               : "Phase") +
                           " " + std::to_string(i + 1) +
                           (i % 7 == 0 ? ", Café extension" : ", warehouse works"));
    jobs.Set("jrStartDate", DemoDate(r, 2020, 2024)).Set("jrEndDate", DemoDate(r, 2024, 2027));
    jobs.Set("jrRevisedEndDate", r.Chance(30) ? DemoDate(r, 2025, 2028) : "").Set("jrFolio", 9000 + i);
    // One job without a type, one of a type that does not exist.
    jobs.Set("jrJobType", i == 1 ? "" : i == 2 ? "ZZZ" : typeCodes[i % 4]);
    jobs.Set("jrManager", r.Pick(std::vector<std::string>{"A. Patel", "J. Murphy", "S. Nowak"}));
    // Jobs come in threes under the first of each group: i == 4 and i == 5 both get 1 + 3 = 4, the
    // job created at i == 3.
    jobs.Set("jrParent", type == 0 ? "" : Code("JOB", 1 + (i / 3) * 3, 3))
        .Set("jrQSCode", r.Chance(40) ? "QS1" : "");
    jobs.Set("jrQuotePriceCurr", 1 + r.Below(profile.Currencies))
        .Set("jrQuotePrice", r.Amount(500, 250000, 3));
    jobs.Set("jrSORNumber", r.Chance(40) ? Code("SOR", 100 + i, 6) : "");
    for (int u = 1; u <= 10; ++u)
      jobs.Set("jrUserField" + std::to_string(u), u == 1 ? "Ref " + std::to_string(i) : "");
    jobs.Set("jrVATCode", i % 4 == 0 ? "Z" : "S").Insert();
    ++records;
    // Every third job gets two notes with the same line number, told apart by ntType; only the
    // second has an alarm.
    if (i % 3 == 1) {
      notes.Set("OwnerCode", code)
          .Set("ntType", 0)
          .Set("ntLineNo", 1)
          .Set("ntText", "Access via the rear gate");
      notes.Set("ntOperator", "MANAGER").Insert();
      notes.Set("OwnerCode", code).Set("ntType", 1).Set("ntLineNo", 1).Set("ntDate", DemoDate(r, 2024, 2026));
      notes.Set("ntText", "Site meeting").Set("ntAlarmUser", "MANAGER").Set("ntAlarmSet", 1);
      notes.Set("ntAlarmDate", "20260201").Set("ntAlarmDays", 3).Set("ntOperator", "MANAGER").Insert();
      records += 2;
    }
  }
  return records;
}

}  // namespace ledgerbeam::standin
