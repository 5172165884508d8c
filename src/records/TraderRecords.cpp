/*
 * Builds the JSON record of one customer or supplier from the toolkit account object, which must
 * already stand on the wanted row. TraderToJSON gathers the setup, the account code and the
 * company's decimals into a TTraderContext, does the description lookups, and then adds the
 * members one after another. Child lists go through AddListArray, which steps the list and hands
 * its current row to AddContact, AddDiscount or AddMultiBuy together with a new array element.
 * Keys that depend on a newer interface are written after a Supports check, while RequireInterface
 * ends the record with an error. Field names and keys are shared constants, kept in parallel
 * arrays for numbered fields.
 */
#include "records/TraderRecords.h"

#include <array>

#include "common/Conventions.h"
#include "exchequer/Lookups.h"
#include "records/LinksNotesRecords.h"
#include "records/PricingRecords.h"
#include "records/RecordValues.h"
#include "records/TransactionRecords.h"

namespace ledgerbeam {
namespace {

// Makes numbered field names at start-up. The index sequence counts from 0 and the fields from 1,
// hence the I + 1: the prefix acAddressLine with five indexes gives acAddressLine1 to
// acAddressLine5.
template <std::size_t... I>
std::array<TFieldName, sizeof...(I)> MakeNames(const char* prefix, std::index_sequence<I...>) {
  return {TFieldName(std::string(prefix) + std::to_string(I + 1))...};
}

// Interned once and shared by all records, so writing an account makes no new names. The prefix ac
// marks fields read from the account object.
const TFieldName fAccStatus("acAccStatus"), fAccType("acAccType"),
    fAllowOrderPayments("acAllowOrderPayments"), fAltCode("acAltCode"), fArea("acArea"),
    fBalance("acBalance"), fBankAcc("acBankAcc"), fBankRef("acBankRef"), fBankSort("acBankSort"),
    fBookOrdVal("acBookOrdVal"), fBudget("acBudget"), fCCName("acCCName"), fCCEnd("acCCEnd"),
    fCCNumber("acCCNumber"), fCCStart("acCCStart"), fCCSwitch("acCCSwitch"), fCode("acCode"),
    fCompany("acCompany"), fContact("acContact"), fCOSGL("acCOSGL"), fCostCentre("acCostCentre"),
    fCosts("acCosts"), fCountryCode("acCountryCode"), fCreditLimit("acCreditLimit"), fCredits("acCredits"),
    fCreditStatus("acCreditStatus"), fCurrency("acCurrency"), fDebits("acDebits"),
    fDefaultToQR("acDefaultToQR"), fDefSettleDays("acDefSettleDays"), fDefSettleDisc("acDefSettleDisc"),
    fDefTagNo("acDefTagNo"), fDeliveryCountryCode("acDeliveryCountryCode"),
    fDeliveryPostCode("acDeliveryPostCode"), fDepartment("acDepartment"), fDirDebMode("acDirDebMode"),
    fDiscount("acDiscount"), fDiscountBand("acDiscountBand"), fDocDeliveryMode("acDocDeliveryMode"),
    fDrCrGL("acDrCrGL"), fECMember("acECMember"), fEmailAddr("acEmailAddr"), fFax("acFax"),
    fFormSet("acFormSet"), fInclusiveVATCode("acInclusiveVATCode"), fInvoiceTo("acInvoiceTo"),
    fLastOperator("acLastOperator"), fLastUsed("acLastUsed"), fLocation("acLocation"),
    fLongACCode("acLongACCode"), fMandateDate("acMandateDate"), fMandateID("acMandateID"),
    fMargin("acMargin"), fOfficeType("acOfficeType"), fOrderConsolidationMode("acOrderConsolidationMode"),
    fOrderPaymentsGLCode("acOrderPaymentsGLCode"), fOwnTradTerm("acOwnTradTerm"), fPayTerms("acPayTerms"),
    fPayType("acPayType"), fPhone("acPhone"), fPhone2("acPhone2"), fPostCode("acPostCode"),
    fPPDMode("acPPDMode"), fSales("acSales"), fSalesGL("acSalesGL"), fSendHTML("acSendHTML"),
    fSendReader("acSendReader"), fSOPAutoWOff("acSOPAutoWOff"), fSSDDeliveryTerms("acSSDDeliveryTerms"),
    fSSDModeOfTransport("acSSDModeOfTransport"), fStateDeliveryMode("acStateDeliveryMode"),
    fStatement("acStatement"), fStatementTo("acStatementTo"), fSubType("acSubType"), fTheirAcc("acTheirAcc"),
    fTimeStamp("acTimeStamp"), fTradeTerms1("acTradeTerms1"), fTradeTerms2("acTradeTerms2"),
    fUseForEbus("acUseForEbus"), fVATCode("acVATCode"), fVATCountryCode("acVATCountryCode"),
    fVATRegNo("acVATRegNo"), fWebLiveCatalog("acWebLiveCatalog"), fWebPrevCatalog("acWebPrevCatalog"),
    fZIPAttachments("acZIPAttachments");
// The numbered names pair by index with the key arrays below. The loops take their bound from the
// name array, so a key array must have at least as many entries or the loop would read past its
// end.
const auto kAddress = MakeNames("acAddressLine", std::make_index_sequence<5>());
const auto kDelAddress = MakeNames("acDelAddressLine", std::make_index_sequence<5>());
// Ten names, not fifteen: user fields 11 to 15 have no acUserDef field here and are filled from
// the card fields in TraderToJSON.
const auto kUserDef = MakeNames("acUserDef", std::make_index_sequence<10>());
const TJsonKey kAddressKeys[] = {"acAddressLine1", "acAddressLine2", "acAddressLine3", "acAddressLine4",
                                 "acAddressLine5"};
const TJsonKey kDelAddressKeys[] = {"acDelAddressLine1", "acDelAddressLine2", "acDelAddressLine3",
                                    "acDelAddressLine4", "acDelAddressLine5"};
const TJsonKey kUserDefKeys[] = {"acUserDef1", "acUserDef2", "acUserDef3", "acUserDef4", "acUserDef5",
                                 "acUserDef6", "acUserDef7", "acUserDef8", "acUserDef9", "acUserDef10"};
// Fifteen entries, unlike kUserDefKeys, because the captions and enabled flags cover fields 11 to
// 15 as well.
const TJsonKey kCaptionKeys[] = {"acUserDef1Caption",  "acUserDef2Caption",  "acUserDef3Caption",
                                 "acUserDef4Caption",  "acUserDef5Caption",  "acUserDef6Caption",
                                 "acUserDef7Caption",  "acUserDef8Caption",  "acUserDef9Caption",
                                 "acUserDef10Caption", "acUserDef11Caption", "acUserDef12Caption",
                                 "acUserDef13Caption", "acUserDef14Caption", "acUserDef15Caption"};
const TJsonKey kEnabledKeys[] = {"acUserDef1Enabled",  "acUserDef2Enabled",  "acUserDef3Enabled",
                                 "acUserDef4Enabled",  "acUserDef5Enabled",  "acUserDef6Enabled",
                                 "acUserDef7Enabled",  "acUserDef8Enabled",  "acUserDef9Enabled",
                                 "acUserDef10Enabled", "acUserDef11Enabled", "acUserDef12Enabled",
                                 "acUserDef13Enabled", "acUserDef14Enabled", "acUserDef15Enabled"};
// Read from the user-field settings object, not from the account: HeaderCaption1 feeds
// acUserDef1Caption and HeaderCaption15 feeds acUserDef15Caption.
const auto kUserFieldCaptions = MakeNames("HeaderCaption", std::make_index_sequence<15>());
const auto kUserFieldEnabled = MakeNames("HeaderEnabled", std::make_index_sequence<15>());

// Contacts and their roles.
const TFieldName fAcoContactId("acoContactId"), fAcoName("acoName"), fAcoJobTitle("acoJobTitle"),
    fAcoPhone("acoPhone"), fAcoFax("acoFax"), fAcoEmail("acoEmail"), fAcoHasOwnAddress("acoHasOwnAddress"),
    fAcoPostCode("acoPostCode"), fAcoCountryCode("acoCountryCode"), fRoleDesc("crRoleDesc");
const auto kContactAddress = MakeNames("acoAddressLine", std::make_index_sequence<5>());
const TJsonKey kContactAddressKeys[] = {"acoAddressLine1", "acoAddressLine2", "acoAddressLine3",
                                        "acoAddressLine4", "acoAddressLine5"};

// Discounts, quantity breaks, multi-buys.
const TFieldName fAdStockCode("adStockCode"), fAdType("adType"), fAdCurrency("adCurrency"),
    fAdPrice("adPrice"), fAdPriceBand("adPriceBand"), fAdDiscPercent("adDiscPercent"),
    fAdDiscValue("adDiscValue"), fAdMarkupMarginPercent("adMarkupMarginPercent"),
    fAdUseEffectiveDates("adUseEffectiveDates"), fAdDateEffectiveFrom("adDateEffectiveFrom"),
    fAdDateEffectiveTo("adDateEffectiveTo");
const TFieldName fMbdStockCode("mbdStockCode");

// System setup entries.
const TFieldName fScDesc("scDesc"), fScSymbol("scSymbol"), fScPrintSymb("scPrintSymb"), fSvDesc("svDesc"),
    fSvRate("svRate");

// The discount type that carries a list of quantity breaks. It equals the index of "Qty Break" in
// the captions below, so the two must change together.
constexpr std::int64_t kQtyBreakDiscountType = 4;
// Ordered by discount type from 0: type 0 is "Special Price" and type 5 is "Value Based". An entry
// inserted in the middle would shift the captions after it.
const char* const kDiscountTypeCaptions[] = {"Special Price", "Band Discount", "Margin %",
                                             "Markup %",      "Qty Break",     "Value Based"};

// What every element of the trader's lists needs.
struct TTraderContext {
  // Borrowed from the toolkit; the context lives for one TraderToJSON call and must not outlast
  // it.
  ISystemSetup& Setup;
  std::string AccountCode;  // as read
  // Read once per account and reused for its list elements; SalePrice sets the places of discount
  // prices and values.
  TCompanyDecimals Decimals;
};

// Repeats the account code in a list element, so that the element still names its trader when it
// is taken out of the record.
void AddAccountCode(const TTraderContext& c, TJsonObject& o) {
  AppendJsonTextValue(o.AddStringText("acCode"), c.AccountCode);
}

// Writes one contact from the list's current row and joins its roles into a single text. It moves
// the contact's own Roles list but leaves the contact list where it stands, as AddListArray needs.
void AddContact(TTraderContext& c, ITable& contact, TJsonObject& o) {
  AddAccountCode(c, o);
  AddNumber(o, "acoContactId", contact, fAcoContactId);
  AddTextValue(o, "acoName", contact, fAcoName);
  AddTextValue(o, "acoJobTitle", contact, fAcoJobTitle);
  AddTextValue(o, "acoPhone", contact, fAcoPhone);
  AddTextValue(o, "acoFax", contact, fAcoFax);
  AddTextValue(o, "acoEmail", contact, fAcoEmail);
  AddBoolean(o, "acoHasOwnAddress", contact, fAcoHasOwnAddress);
  for (std::size_t i = 0; i < kContactAddress.size(); ++i)
    AddTextValue(o, kContactAddressKeys[i], contact, kContactAddress[i]);
  AddTextValue(o, "acoPostCode", contact, fAcoPostCode);
  // The contact's address is used through IAddress2 without asking.
  RequireInterface(contact, kAddressInterface2);
  AddTextValue(o, "acoCountryCode", contact, fAcoCountryCode);
  // The text is built in place inside the record. A contact without roles keeps the key with an
  // empty text.
  std::string& roles = o.AddStringText("acoRoles");
  ITable& roleList = contact.Child("Roles");
  TReadStatus status = roleList.ReadFirst();
  for (; status == rsOK; status = roleList.ReadNext()) {
    // The separator goes in front of a role once the text holds something, so there is none before
    // the first: Sales followed by Accounts gives "Sales, Accounts".
    if (!roles.empty()) roles.append(", ");
    roles.append(PlainText(TrimRightText(roleList.Text(fRoleDesc))));
  }
  // The loop stops at any status other than rsOK, so a failed read would look like the end of the
  // list without this check, and a shortened role text would pass for a complete one.
  ThrowIfReadFailed(roleList, status, "the contact's roles");
}

// Needs both objects because the stock code is read from the discount that owns the break, while
// the break supplies the rest through AddQtyBreakMembers.
void AddQtyBreak(TTraderContext& c, ITable& discount, ITable& qtyBreak, TJsonObject& o) {
  AddAccountCode(c, o);
  AddTextValue(o, "adStockCode", discount, fAdStockCode);
  AddQtyBreakMembers(c.Setup, qtyBreak, c.Decimals, o);
}

// Writes one discount row. The quantity breaks come last, behind an early return, so a member
// meant for all discount types has to be added above that return.
void AddDiscount(TTraderContext& c, ITable& discount, TJsonObject& o) {
  AddAccountCode(c, o);
  AddTextValue(o, "adStockCode", discount, fAdStockCode);
  // Held in a local because it serves three times: as the number, for the caption and to decide
  // whether breaks are written.
  const std::int64_t type = discount.Int(fAdType);
  o.AddInteger("adType", type);
  AddCaption(o, "adTypeCaption", type, kDiscountTypeCaptions);
  AddCurrencyWithDescription(c.Setup, o, "adCurrency", "adCurrencyDescription", discount, fAdCurrency);
  // Prices and discount values use the company's sale price decimals, while the two percentages go
  // through AddAmount.
  AddRounded(o, "adPrice", discount, fAdPrice, c.Decimals.SalePrice);
  AddTextValue(o, "adPriceBand", discount, fAdPriceBand);
  AddAmount(o, "adDiscPercent", discount, fAdDiscPercent);
  AddRounded(o, "adDiscValue", discount, fAdDiscValue, c.Decimals.SalePrice);
  AddAmount(o, "adMarkupMarginPercent", discount, fAdMarkupMarginPercent);
  // The flag and both dates belong to one interface, so they appear together or not at all.
  if (discount.Supports(kDiscountEffectiveDates)) {
    AddBoolean(o, "adUseEffectiveDates", discount, fAdUseEffectiveDates);
    AddDateText(o, "adDateEffectiveFrom", discount, fAdDateEffectiveFrom);
    AddDateText(o, "adDateEffectiveTo", discount, fAdDateEffectiveTo);
  }
  // Other types get no adQtyBreaks key, whereas a type 4 discount without breaks gets an empty
  // array.
  if (type != kQtyBreakDiscountType) return;
  TJsonValue& breaks = o.AddArray("adQtyBreaks");
  ITable& qtyBreaks = discount.Child("QtyBreaks");
  TReadStatus status = qtyBreaks.ReadFirst();
  // Stepping the breaks leaves the discount on its own row, from which AddQtyBreak reads the stock
  // code again for each element.
  for (; status == rsOK; status = qtyBreaks.ReadNext())
    AddQtyBreak(c, discount, qtyBreaks, breaks.AppendObject());
  // Tells a list that ended from one that broke off, so that missing breaks are not taken for a
  // full list.
  ThrowIfReadFailed(qtyBreaks, status, "the discount's quantity breaks");
}

// Unlike a quantity break, a multi-buy row holds its own stock code. The shared pricing helper
// adds the remaining members.
void AddMultiBuy(TTraderContext& c, ITable& multiBuy, TJsonObject& o) {
  AddAccountCode(c, o);
  AddTextValue(o, "mbdStockCode", multiBuy, fMbdStockCode);
  AddMultiBuyMembers(c.Setup, multiBuy, c.Decimals, o);
}

// Each element of a list of the account (walked with ReadFirst and ReadNext).
template <typename TBuild>
void AddListArray(ITable& list, std::string_view what, TJsonValue& array, TBuild build) {
  // An empty list ends the loop at once and leaves the array empty. The build callback receives
  // the list itself, standing on the current row, not a copy, so it must read what it needs
  // without moving the list.
  TReadStatus status = list.ReadFirst();
  // The element is appended before it is filled, so an error thrown while building leaves a
  // partial last element behind.
  for (; status == rsOK; status = list.ReadNext()) build(list, array.AppendObject());
  ThrowIfReadFailed(list, status, what);
}

}  // namespace

// Any value outside 0 to 2 falls to "Closed", so 3 and an unexpected 7 read the same. TraderToJSON
// writes the number beside the caption, which keeps such values apart.
std::string AccountStatusCaption(std::int64_t status) {
  switch (status) {
    case 0:
      return "Active";
    case 1:
      return "See Notes";
    case 2:
      return "On Hold";
    default:
      return "Closed";
  }
}

// Adds the members of the current account to o without clearing it and without stepping the
// account itself. IsCustomer must match the ledger the account comes from, since the account is
// not asked which one that is.
void TraderToJSON(IToolkit& toolkit, ITable& account, TJsonObject& o, const TTraderOptions& options) {
  ISystemSetup& setup = toolkit.SystemSetup();
  // The account code is copied here because the nested elements need it long after other fields
  // have been read.
  TTraderContext c{setup, std::string(account.Text(fCode)), ReadCompanyDecimals(toolkit)};
  // Asked once and used at two distant places, for acAllowOrderPayments and acOrderPaymentsGLCode,
  // so both keys appear or neither does.
  const bool orderPayments = account.Supports(kAccountOrderPayments);
  const bool address2 = account.Supports(kAddressInterface2);
  // Asked one by one; a higher version is not taken to imply a lower one.
  const bool v5 = account.Supports(kAccountInterface5), v6 = account.Supports(kAccountInterface6),
             v7 = account.Supports(kAccountInterface7);
  // The lookups move their tables, not the account: their names are read at once.
  const std::string costCentre(account.Text(fCostCentre)), department(account.Text(fDepartment)),
      location(account.Text(fLocation));
  // Done before the first member is added, so a lookup that throws leaves o as the caller passed
  // it. The names are written further down, next to their codes.
  const std::string costCentreName = CostCentreDescription(toolkit, costCentre).Text();
  const std::string departmentName = DepartmentDescription(toolkit, department).Text();
  const std::string locationName = LocationName(toolkit, location).Text();

  // One read serves both members, so the number and its caption cannot disagree.
  const std::int64_t status = account.Int(fAccStatus);
  o.AddInteger("acAccStatus", status);
  o.AddString("acAccStatusCaption", AccountStatusCaption(status));
  AddTextValue(o, "acAccType", account, fAccType);
  for (std::size_t i = 0; i < kAddress.size(); ++i) AddTextValue(o, kAddressKeys[i], account, kAddress[i]);
  if (orderPayments) AddBoolean(o, "acAllowOrderPayments", account, fAllowOrderPayments);
  AddTextValue(o, "acAltCode", account, fAltCode);
  AddTextValue(o, "acArea", account, fArea);
  AddAmount(o, "acBalance", account, fBalance);
  AddTextValue(o, "acBankAcc", account, fBankAcc);
  AddTextValue(o, "acBankRef", account, fBankRef);
  AddTextValue(o, "acBankSort", account, fBankSort);
  AddAmount(o, "acBookOrdVal", account, fBookOrdVal);
  AddAmount(o, "acBudget", account, fBudget);
  AddTextValue(o, "acCCName", account, fCCName);
  AddTextValue(o, "acCCEnd", account, fCCEnd);
  AddTextValue(o, "acCCNumber", account, fCCNumber);
  AddTextValue(o, "acCCStart", account, fCCStart);
  AddTextValue(o, "acCCSwitch", account, fCCSwitch);
  AppendJsonTextValue(o.AddStringText("acCode"), c.AccountCode);
  AddTextValue(o, "acCompany", account, fCompany);
  AddTextValue(o, "acContact", account, fContact);
  // Both the caller's option and the account's interface are needed. Without either the key is
  // missing altogether, while an account with no contacts gets an empty array.
  if (options.IncludeContacts && account.Supports(kAccountContacts))
    AddListArray(account.Child("Contacts"), "the contacts", o.AddArray("acContacts"),
                 [&](ITable& contact, TJsonObject& e) { AddContact(c, contact, e); });
  AddNumber(o, "acCOSGL", account, fCOSGL);
  AppendJsonTextValue(o.AddStringText("acCostCentre"), costCentre);
  o.AddString("acCostCentreDescription", costCentreName);
  AddAmount(o, "acCosts", account, fCosts);
  if (address2) AddTextValue(o, "acCountryCode", account, fCountryCode);
  AddAmount(o, "acCreditLimit", account, fCreditLimit);
  AddAmount(o, "acCredits", account, fCredits);
  AddNumber(o, "acCreditStatus", account, fCreditStatus);
  // The same number is written and then used to fetch the currency entry, which supplies the
  // description and both symbols.
  const std::int64_t currency = account.Int(fCurrency);
  o.AddInteger("acCurrency", currency);
  IToolkitObject& currencyEntry = setup.Currency(static_cast<int>(currency));
  AddTextValue(o, "acCurrencyDescription", currencyEntry, fScDesc);
  AddCurrencySymbol(o, "acCurrencyPrintSymbol", currencyEntry, fScPrintSymb);
  AddCurrencySymbol(o, "acCurrencyScreenSymbol", currencyEntry, fScSymbol);
  // Comes from the options, not from an account field. The same flag picks the user-field category
  // near the end.
  o.AddString("acCustSupp", options.IsCustomer ? "C" : "S");
  AddAmount(o, "acDebits", account, fDebits);
  if (account.Supports(kAccountQR)) AddBoolean(o, "acDefaultToQR", account, fDefaultToQR);
  AddNumber(o, "acDefSettleDays", account, fDefSettleDays);
  // The settlement discount, like acDiscount and acMargin below, is passed on without rounding.
  AddUnrounded(o, "acDefSettleDisc", account, fDefSettleDisc);
  AddNumber(o, "acDefTagNo", account, fDefTagNo);
  for (std::size_t i = 0; i < kDelAddress.size(); ++i)
    AddTextValue(o, kDelAddressKeys[i], account, kDelAddress[i]);
  // The delivery country depends on the address interface and the delivery post code on IAccount6,
  // so one can be present without the other.
  if (address2) AddTextValue(o, "acDeliveryCountryCode", account, fDeliveryCountryCode);
  if (v6) AddTextValue(o, "acDeliveryPostCode", account, fDeliveryPostCode);
  AppendJsonTextValue(o.AddStringText("acDepartment"), department);
  o.AddString("acDepartmentDescription", departmentName);
  AddNumber(o, "acDirDebMode", account, fDirDebMode);
  AddUnrounded(o, "acDiscount", account, fDiscount);
  AddTextValue(o, "acDiscountBand", account, fDiscountBand);
  // The same option also controls acMultiBuy further down. There is no interface check here: the
  // Discounts list is opened whenever the caller asks for it.
  if (options.IncludeDiscounts)
    AddListArray(account.Child("Discounts"), "the discounts", o.AddArray("acDiscounts"),
                 [&](ITable& discount, TJsonObject& e) { AddDiscount(c, discount, e); });
  AddNumber(o, "acDocDeliveryMode", account, fDocDeliveryMode);
  AddNumber(o, "acDrCrGL", account, fDrCrGL);
  AddBoolean(o, "acECMember", account, fECMember);
  AddTextValue(o, "acEmailAddr", account, fEmailAddr);
  AddTextValue(o, "acFax", account, fFax);
  AddNumber(o, "acFormSet", account, fFormSet);
  AddTextValue(o, "acInclusiveVATCode", account, fInclusiveVATCode);
  AddTextValue(o, "acInvoiceTo", account, fInvoiceTo);
  AddTextValue(o, "acLastOperator", account, fLastOperator);
  AddDateText(o, "acLastUsed", account, fLastUsed);
  // Links and notes are written by their own helpers. The child list is fetched only if its option
  // is set, so a plain record does not touch it.
  if (options.IncludeLinks)
    LinksToJSONArray(account.Child("Links"), options.CompanyDataFolder, o.AddArray("acLinks"));
  if (options.IncludeNotes) NotesToJSONArray(c.AccountCode, account.Child("Notes"), o.AddArray("acNotes"));
  AppendJsonTextValue(o.AddStringText("acLocation"), location);
  o.AddString("acLocationName", locationName);
  if (v7) AddTextValue(o, "acLongACCode", account, fLongACCode);
  // The mandate's date and reference come with one interface and are written as a pair.
  if (v5) {
    AddDateText(o, "acMandateDate", account, fMandateDate);
    AddTextValue(o, "acMandateID", account, fMandateID);
  }
  AddUnrounded(o, "acMargin", account, fMargin);
  if (options.IncludeDiscounts)
    AddListArray(account.Child("MultiBuys"), "the multi-buy discounts", o.AddArray("acMultiBuy"),
                 [&](ITable& multiBuy, TJsonObject& e) { AddMultiBuy(c, multiBuy, e); });
  AddNumber(o, "acOfficeType", account, fOfficeType);
  AddNumber(o, "acOrderConsolidationMode", account, fOrderConsolidationMode);
  if (orderPayments) AddNumber(o, "acOrderPaymentsGLCode", account, fOrderPaymentsGLCode);
  AddBoolean(o, "acOwnTradTerm", account, fOwnTradTerm);
  AddNumber(o, "acPayTerms", account, fPayTerms);
  AddTextValue(o, "acPayType", account, fPayType);
  AddTextValue(o, "acPhone", account, fPhone);
  AddTextValue(o, "acPhone2", account, fPhone2);
  AddTextValue(o, "acPostCode", account, fPostCode);
  if (account.Supports(kAccountPPD)) AddNumber(o, "acPPDMode", account, fPPDMode);
  AddAmount(o, "acSales", account, fSales);
  AddNumber(o, "acSalesGL", account, fSalesGL);
  AddBoolean(o, "acSendHTML", account, fSendHTML);
  AddBoolean(o, "acSendReader", account, fSendReader);
  AddBoolean(o, "acSOPAutoWOff", account, fSOPAutoWOff);
  AddTextValue(o, "acSSDDeliveryTerms", account, fSSDDeliveryTerms);
  AddNumber(o, "acSSDModeOfTransport", account, fSSDModeOfTransport);
  AddNumber(o, "acStateDeliveryMode", account, fStateDeliveryMode);
  AddBoolean(o, "acStatement", account, fStatement);
  AddTextValue(o, "acStatementTo", account, fStatementTo);
  if (v7) {
    const std::int64_t subType = account.Int(fSubType);
    // 0 gives C, 1 gives U and any other value, such as 2, gives S. This C is a sub-type and is
    // separate from the C of acCustSupp.
    o.AddString("acSubType", subType == 0 ? "C" : subType == 1 ? "U" : "S");
  }
  AddTextValue(o, "acTheirAcc", account, fTheirAcc);
  AddTextValue(o, "acTimeStamp", account, fTimeStamp);
  AddTextValue(o, "acTradeTerms1", account, fTradeTerms1);
  AddTextValue(o, "acTradeTerms2", account, fTradeTerms2);
  AddNumber(o, "acUseForEbus", account, fUseForEbus);
  for (std::size_t i = 0; i < kUserDef.size(); ++i) AddTextValue(o, kUserDefKeys[i], account, kUserDef[i]);
  // User fields 11 to 15 are the card fields under other names.
  AddTextValue(o, "acUserDef11", account, fCCNumber);
  // The card values therefore appear twice in the record, this one as acCCStart and as
  // acUserDef12. The order is number, start, end, name, switch, which differs from the order of
  // the acCC members above.
  AddTextValue(o, "acUserDef12", account, fCCStart);
  AddTextValue(o, "acUserDef13", account, fCCEnd);
  AddTextValue(o, "acUserDef14", account, fCCName);
  AddTextValue(o, "acUserDef15", account, fCCSwitch);
  // Kept as a string because it is used twice: written to the record and, trimmed, as the key of
  // the rate lookup, so a padded "S " is looked up as "S".
  const std::string vatCode(account.Text(fVATCode));
  AppendJsonTextValue(o.AddStringText("acVATCode"), vatCode);
  IToolkitObject& vatEntry = setup.VATRate(TrimText(vatCode));
  AddTextValue(o, "acVATCodeDescription", vatEntry, fSvDesc);
  // Rounded to a fixed five places, not to a company setting, so a rate of 0.175 keeps its digits.
  AddRounded(o, "acVATCodeRate", vatEntry, fSvRate, 5);
  AddTextValue(o, "acVATCountryCode", account, fVATCountryCode);
  AddTextValue(o, "acVATRegNo", account, fVATRegNo);
  AddTextValue(o, "acWebLiveCatalog", account, fWebLiveCatalog);
  AddTextValue(o, "acWebPrevCatalog", account, fWebPrevCatalog);
  AddNumber(o, "acZIPAttachments", account, fZIPAttachments);
  // Category 20 for customers and 21 for suppliers. A wrong IsCustomer would attach the other
  // ledger's captions to this account's values.
  IToolkitObject& userFields =
      setup.UserFields(options.IsCustomer ? kCustomerUserFieldCategory : kSupplierUserFieldCategory);
  // Version 4 is demanded even though the reads below depend on version 5. A failure here comes
  // after nearly the whole record has been written, so the caller must drop the partial object.
  RequireInterface(userFields, kUserFieldsInterface4);
  // Without version 5 the 30 caption and enabled keys are left out, but the fifteen user field
  // values above remain.
  if (userFields.Supports(kUserFieldsInterface5)) {
    for (std::size_t i = 0; i < kUserFieldCaptions.size(); ++i) {
      AddTextValue(o, kCaptionKeys[i], userFields, kUserFieldCaptions[i]);
      AddBoolean(o, kEnabledKeys[i], userFields, kUserFieldEnabled[i]);
    }
  }
  // A null pointer leaves the key out, while a set pointer writes it even for an empty text. The
  // string is borrowed from the caller and must live through the call.
  if (options.CreationDate != nullptr) o.AddString("CreationDate", *options.CreationDate);
}

}  // namespace ledgerbeam
