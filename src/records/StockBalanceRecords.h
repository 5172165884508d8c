#pragma once
// Records of the stock item/location balances: how much of an item is in stock and what it is
// worth, either for the item as a whole or for one of its stock locations. Both shapes have the
// same members; the company's quantity and cost price decimals are read from the system setup on
// every call.
#include "exchequer/Toolkit.h"
#include "records/JsonValue.h"

namespace ledgerbeam {

// Captions of the stock types 0 to 4.
extern const char* const kStockTypeCaptions[5];

// The record of the item the stock object stands on ("Location" empty).
void StockItemBalanceToJSON(IToolkit& toolkit, IToolkitObject& stock, TJsonObject& o);
// The record of the location record the list stands on; the item-level members come from the
// stock item it belongs to.
void StockLocationBalanceToJSON(IToolkit& toolkit, ITable& locationRecord, TJsonObject& o);

// The quantity in stock of the item, or of the location record, rounded to the company's quantity
// decimals: a balance whose rounded quantity is zero is not written.
double StockItemBalanceQuantity(IToolkitObject& stock, int qtyDecimals);
double StockLocationBalanceQuantity(IToolkitObject& locationRecord, int qtyDecimals);

// Quantity times cost price (both already rounded), multiplied in extended precision and rounded
// to 2 decimals.
double StockValueOf(double qtyInStock, double costPrice);

}  // namespace ledgerbeam
