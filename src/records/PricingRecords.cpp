/*
 * Writes the pricing members of one quantity break or one multi-buy deal into a JSON object the
 * caller supplies. Values go from a field of the toolkit object through a helper that rounds,
 * formats or captions them, and land under a fixed key. Neither builder moves the toolkit object,
 * so the caller must have it standing on the wanted entry before the call.
 */
#include "records/PricingRecords.h"

#include "records/RecordValues.h"

namespace ledgerbeam {
namespace {

const TFieldName fQbQuantityFrom("qbQuantityFrom"), fQbQuantityTo("qbQuantityTo"), fQbType("qbType"),
    fQbCurrency("qbCurrency"), fQbPrice("qbPrice"), fQbPriceBand("qbPriceBand"),
    fQbDiscPercent("qbDiscPercent"), fQbDiscValue("qbDiscValue"),
    fQbMarkupMarginPercent("qbMarkupMarginPercent"), fQbUseEffectiveDates("qbUseEffectiveDates"),
    fQbDateEffectiveFrom("qbDateEffectiveFrom"), fQbDateEffectiveTo("qbDateEffectiveTo"), fQbFolio("qbFolio");
const TFieldName fMbdType("mbdType"), fMbdBuyQty("mbdBuyQty"), fMbdApplyQty("mbdApplyQty"),
    fMbdCurrency("mbdCurrency"), fMbdRewardValue("mbdRewardValue"),
    fMbdUseEffectiveDates("mbdUseEffectiveDates"), fMbdDateEffectiveFrom("mbdDateEffectiveFrom"),
    fMbdDateEffectiveTo("mbdDateEffectiveTo");
const TFieldName fScDesc("scDesc");

// The type code is the index, counted from 0: type 2 gives "Margin %", while 4 or -1 falls outside
// the table and gives an empty caption.
const char* const kQtyBreakTypeCaptions[] = {"Special Price", "Band Discount", "Margin %", "Markup %"};
const char* const kMultiBuyTypeCaptions[] = {"Buy X Get Y Free", "Buy X For Specific Price",
                                             "Buy X Get Y% Off"};

}  // namespace

// Reads the number once and uses it both as the member and to look up the setup entry, so the
// description belongs to the number written.
void AddCurrencyWithDescription(ISystemSetup& setup, TJsonObject& o, TJsonKey key, TJsonKey descriptionKey,
                                IToolkitObject& src, const TFieldName& f) {
  const std::int64_t currency = src.Int(f);
  o.AddInteger(key, currency);
  AddTextValue(o, descriptionKey, setup.Currency(static_cast<int>(currency)), fScDesc);
}

void AddQtyBreakMembers(ISystemSetup& setup, IToolkitObject& qtyBreak, const TCompanyDecimals& decimals,
                        TJsonObject& o) {
  AddRounded(o, "qbQuantityFrom", qtyBreak, fQbQuantityFrom, decimals.Quantity);
  AddRounded(o, "qbQuantityTo", qtyBreak, fQbQuantityTo, decimals.Quantity);
  const std::int64_t type = qtyBreak.Int(fQbType);
  o.AddInteger("qbType", type);
  AddCaption(o, "qbTypeCaption", type, kQtyBreakTypeCaptions);
  AddCurrencyWithDescription(setup, o, "qbCurrency", "qbCurrencyDescription", qtyBreak, fQbCurrency);
  AddRounded(o, "qbPrice", qtyBreak, fQbPrice, decimals.SalePrice);
  AddTextValue(o, "qbPriceBand", qtyBreak, fQbPriceBand);
  // Percentages keep 2 places whatever the company's decimals are; the discount value after it
  // follows the sale price decimals.
  AddAmount(o, "qbDiscPercent", qtyBreak, fQbDiscPercent);
  AddRounded(o, "qbDiscValue", qtyBreak, fQbDiscValue, decimals.SalePrice);
  AddAmount(o, "qbMarkupMarginPercent", qtyBreak, fQbMarkupMarginPercent);
  // Without the interface the three date members are left out, not written empty, so a reader of
  // the record must allow for their absence.
  if (qtyBreak.Supports(kQtyBreakDatesInterface)) {
    AddBoolean(o, "qbUseEffectiveDates", qtyBreak, fQbUseEffectiveDates);
    AddDateText(o, "qbDateEffectiveFrom", qtyBreak, fQbDateEffectiveFrom);
    AddDateText(o, "qbDateEffectiveTo", qtyBreak, fQbDateEffectiveTo);
  }
  if (qtyBreak.Supports(kQtyBreakFolioInterface)) AddNumber(o, "qbFolio", qtyBreak, fQbFolio);
}

void AddMultiBuyMembers(ISystemSetup& setup, IToolkitObject& multiBuy, const TCompanyDecimals& decimals,
                        TJsonObject& o) {
  const std::int64_t type = multiBuy.Int(fMbdType);
  o.AddInteger("mbdType", type);
  AddCaption(o, "mbdTypeCaption", type, kMultiBuyTypeCaptions);
  AddRounded(o, "mbdBuyQty", multiBuy, fMbdBuyQty, decimals.Quantity);
  // Read and written as a whole number, unlike mbdBuyQty, which is rounded to the company's
  // quantity decimals.
  AddNumber(o, "mbdApplyQty", multiBuy, fMbdApplyQty);
  AddCurrencyWithDescription(setup, o, "mbdCurrency", "mbdCurrencyDescription", multiBuy, fMbdCurrency);
  AddRounded(o, "mbdRewardValue", multiBuy, fMbdRewardValue, decimals.SalePrice);
  AddBoolean(o, "mbdUseEffectiveDates", multiBuy, fMbdUseEffectiveDates);
  AddDateText(o, "mbdDateEffectiveFrom", multiBuy, fMbdDateEffectiveFrom);
  AddDateText(o, "mbdDateEffectiveTo", multiBuy, fMbdDateEffectiveTo);
}

}  // namespace ledgerbeam
