#pragma once
// The lists of a stock item's record: alternate codes, bill of materials components, serial and
// batch records, quantity breaks and multi-buy deals. Each element carries the item's code as
// "stCode", so that it stays attributable as a CSV row of its own.
#include <string_view>

#include "exchequer/Lookups.h"
#include "exchequer/Toolkit.h"
#include "records/JsonValue.h"

namespace ledgerbeam {

void AddStockAltCodes(IToolkit& toolkit, ITable& codes, std::string_view stockCode,
                      const TCompanyDecimals& decimals, TJsonValue& array);
void AddStockBillOfMaterials(IToolkit& toolkit, ITable& components, std::string_view stockCode,
                             const TCompanyDecimals& decimals, TJsonValue& array);
void AddStockSerialBatch(ITable& records, std::string_view stockCode, const TCompanyDecimals& decimals,
                         TJsonValue& array);
void AddStockQtyBreaks(IToolkit& toolkit, ITable& breaks, std::string_view stockCode,
                       const TCompanyDecimals& decimals, TJsonValue& array);
void AddStockMultiBuys(IToolkit& toolkit, ITable& deals, std::string_view stockCode,
                       const TCompanyDecimals& decimals, TJsonValue& array);

}  // namespace ledgerbeam
