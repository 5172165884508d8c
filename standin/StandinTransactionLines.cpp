/*
 * Values the transaction line on which the FLines cursor stands, working from its quantity, net
 * value and discounts. The caller must have read a line first; the calculation only reads fields
 * and does not move the cursor.
 */
#include "standin/StandinTransactionLines.h"

namespace ledgerbeam::standin {
namespace {

const TFieldName fQty("tlQty"), fQtyMul("tlQtyMul"), fUseQtyMul("tlUseQtyMul"), fNetValue("tlNetValue"),
    fPayment("tlPayment"), fDiscount("tlDiscount"), fDiscFlag("tlDiscFlag"), fMultiBuy("tlMultiBuyDiscount"),
    fMultiBuyFlag("tlMultiBuyDiscountFlag"), fTransDiscount("tlTransValueDiscount"),
    fTransDiscountFlag("tlTransValueDiscountFlag");

// A discount given as a percentage of the value ("%" flag) or as an amount per unit.
double Discount(double value, double units, double discount, std::string_view flag) {
  // With a value of 200 for 10 units, a discount of 5 is 10 when flagged "%" and 50 otherwise.
  return flag == "%" ? value * discount / 100.0 : units * discount;
}

}  // namespace

TStandinTransactionLines::TStandinTransactionLines(TStandinCompany& company)
    : FLines(company, *FindStandinTable("TransactionLines")) {}

double TStandinTransactionLines::entLineTotal(bool afterLineDiscounts, int settlementMode,
                                              double settlementPercent) {
  // A payment line's value is its net value as it stands.
  if (FLines.Int(fPayment) != 0) return FLines.Float(fNetValue);
  // The multiplier counts only when its flag is set; otherwise a stored multiplier is ignored.
  const double units = FLines.Float(fQty) * (FLines.Int(fUseQtyMul) != 0 ? FLines.Float(fQtyMul) : 1.0);
  const double value = units * FLines.Float(fNetValue);
  double total = value;
  if (afterLineDiscounts) {
    // All three discounts are worked out on the full value, not on what the previous one left: 100
    // with 10% twice gives 80, not 81.
    total -= Discount(value, units, FLines.Float(fDiscount), FLines.Text(fDiscFlag));
    total -= Discount(value, units, FLines.Float(fMultiBuy), FLines.Text(fMultiBuyFlag));
    total -= Discount(value, units, FLines.Float(fTransDiscount), FLines.Text(fTransDiscountFlag));
  }
  // Settlement comes off the already reduced total: 5% of 80 leaves 76.
  if (settlementMode == 1) total -= total * settlementPercent / 100.0;
  return total;
}

}  // namespace ledgerbeam::standin
