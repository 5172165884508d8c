#pragma once
// The price lists a trader's discounts and a stock item share: quantity breaks and multi-buy deals.
// The owner puts its own leading members (the account code and discount's stock code, or the stock
// code) and walks the list; the members of each element, and the CSV columns they become, are
// written here once.
#include <cstdint>

#include "exchequer/Lookups.h"
#include "exchequer/Toolkit.h"
#include "records/Exchequer2CSV.h"
#include "records/JsonValue.h"

namespace ledgerbeam {

// Interface identifiers of a quantity break: its effective dates and its folio number are members
// only when it offers them.
constexpr const char* kQtyBreakDatesInterface = "{C66F3584-5B29-40D4-9A86-D8239B59CADF}";
constexpr const char* kQtyBreakFolioInterface = "{9ED85776-CF04-47C9-BF21-17C0AA5D4C00}";

// A currency number read from `src` under `key`, and the description of that currency from the
// system setup under `descriptionKey`.
void AddCurrencyWithDescription(ISystemSetup& setup, TJsonObject& o, TJsonKey key, TJsonKey descriptionKey,
                                IToolkitObject& src, const TFieldName& f);

// The qb* members of the quantity break `qtyBreak` stands on.
void AddQtyBreakMembers(ISystemSetup& setup, IToolkitObject& qtyBreak, const TCompanyDecimals& decimals,
                        TJsonObject& o);
// The mbd* members of the multi-buy deal `multiBuy` stands on, from its type on.
void AddMultiBuyMembers(ISystemSetup& setup, IToolkitObject& multiBuy, const TCompanyDecimals& decimals,
                        TJsonObject& o);

// The CSV columns of those members, in the same order, to follow the owner's leading columns.
// clang-format off
inline constexpr TCSVColumn kQtyBreakColumns[] = {
    {"qbQuantityFrom"}, {"qbQuantityTo"}, {"qbType"}, {"qbTypeCaption"}, {"qbCurrency"},
    {"qbCurrencyDescription"}, {"qbPrice"}, {"qbPriceBand"}, {"qbDiscPercent"}, {"qbDiscValue"},
    {"qbMarkupMarginPercent"}, {"qbUseEffectiveDates"}, {"qbDateEffectiveFrom"}, {"qbDateEffectiveTo"},
    {"qbFolio"},
};
inline constexpr TCSVColumn kMultiBuyColumns[] = {
    {"mbdType"}, {"mbdTypeCaption"}, {"mbdBuyQty"}, {"mbdApplyQty"}, {"mbdCurrency"},
    {"mbdCurrencyDescription"}, {"mbdRewardValue"}, {"mbdUseEffectiveDates"}, {"mbdDateEffectiveFrom"},
    {"mbdDateEffectiveTo"},
};
// clang-format on

}  // namespace ledgerbeam
