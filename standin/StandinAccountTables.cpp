/*
 * Defines the tables behind customer and supplier accounts, the same six for both kinds. An
 * account table stands alone and is searched by its code, while the others are lists whose rows
 * are picked by the owner key in OwnerCode and ordered by EntryNo. TStandinCursor joins them: its
 * link table maps an owner table and list name to one of the table names built here, so both
 * places must change together.
 */
#include "standin/StandinAccountTables.h"

namespace ledgerbeam::standin {

void AddAccountTables(std::vector<TTableDef>& t) {
  // The singular kind is the stem of each name: "Customer" gives "Customers", "CustomerContacts"
  // and so on.
  for (const char* kind : {"Customer", "Supplier"}) {
    const std::string k = kind;
    // No owner column here, so reads cover the whole table. Lists below take their owner key from
    // acCode, and a transaction's trader is looked up by it, first in Customers, then in
    // Suppliers.
    t.push_back(
        {k + "s",
         Columns(
             "acCode:T acCompany:T acAccStatus:I acAccType:T acAddressLine1-5:T acCountryCode:T "
             "acAllowOrderPayments:I acAltCode:T acArea:T acBalance:R acBankAcc:T acBankRef:T acBankSort:T "
             "acBookOrdVal:R acBudget:R acCCName:T acCCEnd:T acCCNumber:T acCCStart:T acCCSwitch:T "
             "acContact:T acCOSGL:I acCostCentre:T acCosts:R acCreditLimit:R acCredits:R acCreditStatus:I "
             "acCurrency:I acDebits:R acDefaultToQR:I acDefSettleDays:I acDefSettleDisc:R acDefTagNo:I "
             "acDelAddressLine1-5:T acDeliveryCountryCode:T acDeliveryPostCode:T acDepartment:T "
             "acDirDebMode:I acDiscount:R acDiscountBand:T acDocDeliveryMode:I acDrCrGL:I acECMember:I "
             "acEmailAddr:T acFax:T acFormSet:I acInclusiveVATCode:T acInvoiceTo:T acLastOperator:T "
             "acLastUsed:T acLocation:T acLongACCode:T acMandateDate:T acMandateID:T acMargin:R "
             "acOfficeType:I acOrderConsolidationMode:I acOrderPaymentsGLCode:I acOwnTradTerm:I "
             "acPayTerms:I acPayType:T acPhone:T acPhone2:T acPostCode:T acPPDMode:I acSales:R "
             "acSalesGL:I acSendHTML:I acSendReader:I acSOPAutoWOff:I acSSDDeliveryTerms:T "
             "acSSDModeOfTransport:I acStateDeliveryMode:I acStatement:I acStatementTo:T acSubType:I "
             "acTheirAcc:T acTimeStamp:T acTradeTerms1-2:T acUseForEbus:I acUserDef1-10:T acVATCode:T "
             "acVATCountryCode:T acVATRegNo:T acWebLiveCatalog:T acWebPrevCatalog:T acZIPAttachments:I"),
         {TextKey("acCode")}});
    // A contact's key ("code/number") names the list of its roles.
    t.push_back(
        {k + "Contacts",
         Columns("OwnerCode:T EntryNo:I ContactKey:T acoContactId:I acoName:T acoJobTitle:T "
                 "acoPhone:T acoFax:T acoEmail:T acoHasOwnAddress:I acoAddressLine1-5:T acoPostCode:T "
                 "acoCountryCode:T"),
         {IntKey("EntryNo")},
         "OwnerCode"});
    // OwnerCode holds the contact's ContactKey here, not the account code: roles of contact 2 of
    // account ABC are stored under "ABC/2".
    t.push_back({k + "ContactRoles",
                 Columns("OwnerCode:T EntryNo:I crRoleDesc:T"),
                 {IntKey("EntryNo")},
                 "OwnerCode"});
    // A discount's key ("code/number") names the list of its quantity breaks.
    t.push_back({k + "Discounts",
                 Columns("OwnerCode:T EntryNo:I DiscountKey:T adStockCode:T adType:I adCurrency:I adPrice:R "
                         "adPriceBand:T adDiscPercent:R adDiscValue:R adMarkupMarginPercent:R "
                         "adUseEffectiveDates:I adDateEffectiveFrom:T adDateEffectiveTo:T"),
                 {IntKey("EntryNo")},
                 "OwnerCode"});
    // Owned by DiscountKey in the same way. EntryNo is an integer key, so break 10 follows break
    // 9; as text it would come before it.
    t.push_back({k + "QtyBreaks",
                 Columns("OwnerCode:T EntryNo:I qbQuantityFrom:R qbQuantityTo:R qbType:I qbCurrency:I "
                         "qbPrice:R qbPriceBand:T qbDiscPercent:R qbDiscValue:R qbMarkupMarginPercent:R "
                         "qbUseEffectiveDates:I qbDateEffectiveFrom:T qbDateEffectiveTo:T qbFolio:I"),
                 {IntKey("EntryNo")},
                 "OwnerCode"});
    // Hangs directly off the account, so OwnerCode is the account code again.
    t.push_back({k + "MultiBuys",
                 Columns("OwnerCode:T EntryNo:I mbdStockCode:T mbdType:I mbdBuyQty:R mbdApplyQty:I "
                         "mbdCurrency:I mbdRewardValue:R mbdUseEffectiveDates:I mbdDateEffectiveFrom:T "
                         "mbdDateEffectiveTo:T"),
                 {IntKey("EntryNo")},
                 "OwnerCode"});
  }
}

}  // namespace ledgerbeam::standin
