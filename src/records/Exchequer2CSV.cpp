/*
 * Turns JSON records into CSV text by constant column lists, one for each kind of record, each
 * column pairing a path into the record with a header. AppendCSVRow finds the value for each
 * column, directly for plain member names and through LookUpPath for nested or indexed paths, and
 * hands it to AppendField, which writes it according to its JSON kind. A value that is not found
 * leaves an empty field, so the rows of one list have the same number of fields. Places found in
 * earlier rows are remembered per thread, but serve only as starting points for the search.
 */
#include "records/Exchequer2CSV.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <system_error>
#include <utility>
#include <vector>

#include "common/CSVText.h"
#include "common/NumberText.h"
#include "common/RegionalSettings.h"
#include "records/PricingRecords.h"

namespace ledgerbeam {
namespace {

// The owner's leading columns followed by the columns of a list element that several owners share.
template <std::size_t N, std::size_t M, std::size_t... I>
constexpr std::array<TCSVColumn, N + M> JoinColumns(const TCSVColumn (&lead)[N], const TCSVColumn (&rest)[M],
                                                    std::index_sequence<I...>) {
  return {(I < N ? lead[I] : rest[I - N])...};
}
template <std::size_t N, std::size_t M>
constexpr std::array<TCSVColumn, N + M> JoinColumns(const TCSVColumn (&lead)[N],
                                                    const TCSVColumn (&rest)[M]) {
  // The generated sequence selects the overload above through its third argument, so callers pass
  // just the two arrays and both sizes are deduced from them.
  return JoinColumns(lead, rest, std::make_index_sequence<N + M>());
}

// The column lists. Each entry is {path, header}, or {name} when the header is the path. Runs of
// user-defined fields put each caption column before its value column.

// clang-format off
// 0: Transaction headers
constexpr TCSVColumn kList0[] = {
    {"thFolioNum"}, {"thOurRef"}, {"thAcCode"}, {"account.acCompany", "thAcCompanyName"}, {"thEmployeeCode"},
    {"thTransDate"}, {"thDueDate"}, {"thPeriod"}, {"thYear"}, {"thWeekMonth"}, {"thYourRef"},
    {"thLongYourRef"}, {"thJobCode"}, {"thAnalysisCode"}, {"thCurrency"}, {"thCurrencyDescription"},
    {"thCurrencyScreenSymbol"}, {"thCompanyRate"}, {"thDailyRate"}, {"thDelAddressLine1"},
    {"thDelAddressLine2"}, {"thDelAddressLine3"}, {"thDelAddressLine4"}, {"thDelAddressLine5"},
    {"thDeliveryPostcode"}, {"thDeliveryCountryCode"}, {"thTotals_TransTotNetInCcy"}, {"thTotalVAT"},
    {"thTotals_TransTotInCcy"}, {"thTotals_TransTotInBase"}, {"thOriginator"}, {"thOperator"},
    {"thCreationDate"}, {"thCreationTime"}, {"thWorkflowState"}, {"thUserField1Caption"}, {"thUserField1"},
    {"thUserField2Caption"}, {"thUserField2"}, {"thUserField3Caption"}, {"thUserField3"},
    {"thUserField4Caption"}, {"thUserField4"}, {"thUserField5Caption"}, {"thUserField5"},
    {"thUserField6Caption"}, {"thUserField6"}, {"thUserField7Caption"}, {"thUserField7"},
    {"thUserField8Caption"}, {"thUserField8"}, {"thUserField9Caption"}, {"thUserField9"},
    {"thUserField10Caption"}, {"thUserField10"}, {"thUserField11Caption"}, {"thUserField11"},
    {"thUserField12Caption"}, {"thUserField12"}, {"tnAutoReversing"}, {"tnVatIO"},
};

// 1: Transaction lines
constexpr TCSVColumn kList1[] = {
    {"tlFolioNum"}, {"tlOurRef"}, {"tlLinePos"}, {"tlStockCode"}, {"tlGLCode"}, {"tlQty"},
    {"tlDescr[0]", "tlDescr1"}, {"tlDescr[1]", "tlDescr2"}, {"tlDescr[2]", "tlDescr3"},
    {"tlDescr[3]", "tlDescr4"}, {"tlDescr[4]", "tlDescr5"}, {"tlDescr[5]", "tlDescr6"}, {"tlLocation"},
    {"tlNetValue"}, {"tlDiscFlag"}, {"tlDiscount"}, {"tlVATCode"}, {"tlTotals_LineTotNet"}, {"tlVATAmount"},
    {"tlTotals_LineTotGross"}, {"tlTotals_LineTotTotalDiscounts"}, {"tlTotals_LineTotTotalCost"},
    {"tlCostCentre"}, {"tlCostCentreDescription"}, {"tlDepartment"}, {"tlDepartmentDescription"},
    {"tlJobCode"}, {"tlAnalysisCode"}, {"tlLineType"}, {"tlLineDate"}, {"tlUserField1"}, {"tlUserField2"},
    {"tlUserField3"}, {"tlUserField4"}, {"tlUserField5"}, {"tlUserField6"}, {"tlUserField7"},
    {"tlUserField8"}, {"tlUserField9"}, {"tlUserField10"},
};

// 2: Traders (customers and suppliers)
constexpr TCSVColumn kList2[] = {
    {"acCode"}, {"acAltCode"}, {"acCompany"}, {"acContact"}, {"acAddressLine1"}, {"acAddressLine2"},
    {"acAddressLine3"}, {"acAddressLine4"}, {"acAddressLine5"}, {"acPostCode"}, {"acCountryCode"},
    {"acEmailAddr"}, {"acPhone"}, {"acFax"}, {"acPhone2"}, {"acAccStatus"}, {"acAccStatusCaption"},
    {"acPayTerms"}, {"acBalance"}, {"acCreditLimit"}, {"acDelAddressLine1"}, {"acDelAddressLine2"},
    {"acDelAddressLine3"}, {"acDelAddressLine4"}, {"acDelAddressLine5"}, {"acDeliveryPostCode"},
    {"acDeliveryCountryCode"}, {"acOrderConsolidationMode"}, {"acLocation"}, {"acLocationName"},
    {"acSOPAutoWOff"}, {"acFormSet"}, {"acTheirAcc"}, {"acInvoiceTo"}, {"acOfficeType"}, {"acStatement"},
    {"acStatementTo"}, {"acCurrency"}, {"acCurrencyDescription"}, {"acCurrencyScreenSymbol"}, {"acDiscount"},
    {"acDiscountBand"}, {"acCostCentre"}, {"acCostCentreDescription"}, {"acDepartment"},
    {"acDepartmentDescription"}, {"acDrCrGL"}, {"acSalesGL"}, {"acCOSGL"}, {"acArea"}, {"acDefTagNo"},
    {"acAccType"}, {"acTradeTerms1"}, {"acTradeTerms2"}, {"acPPDMode"}, {"acDefSettleDisc"},
    {"acDefSettleDays"}, {"acVATCode"}, {"acVATCodeDescription"}, {"acECMember"}, {"acVATRegNo"},
    {"acSSDDeliveryTerms"}, {"acSSDModeOfTransport"}, {"acDefaultToQR"}, {"acLastUsed"}, {"acTimeStamp"},
    {"acUserDef1Caption"}, {"acUserDef1"}, {"acUserDef2Caption"}, {"acUserDef2"}, {"acUserDef3Caption"},
    {"acUserDef3"}, {"acUserDef4Caption"}, {"acUserDef4"}, {"acUserDef5Caption"}, {"acUserDef5"},
    {"acUserDef6Caption"}, {"acUserDef6"}, {"acUserDef7Caption"}, {"acUserDef7"}, {"acUserDef8Caption"},
    {"acUserDef8"}, {"acUserDef9Caption"}, {"acUserDef9"}, {"acUserDef10Caption"}, {"acUserDef10"},
    {"acUserDef11Caption"}, {"acUserDef11"}, {"acUserDef12Caption"}, {"acUserDef12"}, {"acUserDef13Caption"},
    {"acUserDef13"}, {"acUserDef14Caption"}, {"acUserDef14"}, {"acUserDef15Caption"}, {"acUserDef15"},
    {"acPayType"}, {"acDirDebMode"}, {"acBankAcc"}, {"acBankSort"}, {"acMandateID"}, {"acMandateDate"},
    {"acBankRef"}, {"acStateDeliveryMode"}, {"acDocDeliveryMode"}, {"acSendReader"}, {"acSendHTML"},
    {"acZIPAttachments"}, {"acUseForEbus"},
};

// 3: Stock items
constexpr TCSVColumn kList3[] = {
    {"stCode"}, {"stDescLine1"}, {"stDescLine2"}, {"stDescLine3"}, {"stDescLine4"}, {"stDescLine5"},
    {"stDescLine6"}, {"stType"}, {"stTypeCaption"}, {"stParentCode"}, {"stPricingMethod"},
    {"stSalesBands.A.stCurrency", "stPrice_A_Currency"},
    {"stSalesBands.A.stCurrencyDescription", "stPrice_A_CurrencyName"},
    {"stSalesBands.A.stCurrencyScreenSymbol", "stPrice_A_CurrencySymbol"},
    {"stSalesBands.A.stPrice", "stPrice_A_Price"}, {"stSalesBands.B.stCurrency", "stPrice_B_Currency"},
    {"stSalesBands.B.stCurrencyDescription", "stPrice_B_CurrencyName"},
    {"stSalesBands.B.stCurrencyScreenSymbol", "stPrice_B_CurrencySymbol"},
    {"stSalesBands.B.stPrice", "stPrice_B_Price"}, {"stSalesBands.C.stCurrency", "stPrice_C_Currency"},
    {"stSalesBands.C.stCurrencyDescription", "stPrice_C_CurrencyName"},
    {"stSalesBands.C.stCurrencyScreenSymbol", "stPrice_C_CurrencySymbol"},
    {"stSalesBands.C.stPrice", "stPrice_C_Price"}, {"stSalesBands.D.stCurrency", "stPrice_D_Currency"},
    {"stSalesBands.D.stCurrencyDescription", "stPrice_D_CurrencyName"},
    {"stSalesBands.D.stCurrencyScreenSymbol", "stPrice_D_CurrencySymbol"},
    {"stSalesBands.D.stPrice", "stPrice_D_Price"}, {"stSalesBands.E.stCurrency", "stPrice_E_Currency"},
    {"stSalesBands.E.stCurrencyDescription", "stPrice_E_CurrencyName"},
    {"stSalesBands.E.stCurrencyScreenSymbol", "stPrice_E_CurrencySymbol"},
    {"stSalesBands.E.stPrice", "stPrice_E_Price"}, {"stSalesBands.F.stCurrency", "stPrice_F_Currency"},
    {"stSalesBands.F.stCurrencyDescription", "stPrice_F_CurrencyName"},
    {"stSalesBands.F.stCurrencyScreenSymbol", "stPrice_F_CurrencySymbol"},
    {"stSalesBands.F.stPrice", "stPrice_F_Price"}, {"stSalesBands.G.stCurrency", "stPrice_G_Currency"},
    {"stSalesBands.G.stCurrencyDescription", "stPrice_G_CurrencyName"},
    {"stSalesBands.G.stCurrencyScreenSymbol", "stPrice_G_CurrencySymbol"},
    {"stSalesBands.G.stPrice", "stPrice_G_Price"}, {"stSalesBands.H.stCurrency", "stPrice_H_Currency"},
    {"stSalesBands.H.stCurrencyDescription", "stPrice_H_CurrencyName"},
    {"stSalesBands.H.stCurrencyScreenSymbol", "stPrice_H_CurrencySymbol"},
    {"stSalesBands.H.stPrice", "stPrice_H_Price"}, {"stCostPriceCur", "stCostPriceCurrency"},
    {"stCostPriceCurrencyDescription", "stCostPriceCurrencyName"},
    {"stCostPriceCurrencyScreenSymbol", "stCostPriceCurrencySymbol"}, {"stCostPrice"},
    {"stReorderCur", "stReorderPriceCurrency"},
    {"stReorderCurrencyDescription", "stReorderPriceCurrencyName"},
    {"stReorderCurrencyScreenSymbol", "stReorderPriceCurrencySymbol"}, {"stReorderPrice"},
    {"stValuationMethod"}, {"stQtyMin"}, {"stQtyMax"}, {"stQtyInStock"}, {"stQtyPosted"}, {"stQtyAllocated"},
    {"stQtyFree"}, {"stQtyOnOrder"}, {"stShowQtyAsPacks"}, {"stSupplier", "stSupplierCode"},
    {"supplier.acCompany", "stSupplierCompany"}, {"stCostCentre"}, {"stCostCentreDescription"},
    {"stDepartment"}, {"stDepartmentDescription"}, {"stLocation"}, {"stLocationName"}, {"stBinLocation"},
    {"stBarCode"}, {"stUnitOfStock"}, {"stUnitOfSale"}, {"stUnitOfPurch"}, {"stSalesUnits"}, {"stPurchUnits"},
    {"stSalesGL"}, {"stCOSGL"}, {"stPandLGL"}, {"stBalSheetGL"}, {"stWIPGL"}, {"stAnalysisCode"},
    {"analysis.anDescription", "stAnalysisDescription"}, {"stVATCode"}, {"stVATCodeDescription"},
    {"stSSDCommodityCode"}, {"stSSDUnitDesc"}, {"stSSDStockUnits"}, {"stSSDSalesUnitWeight"},
    {"stSSDPurchaseUnitWeight"}, {"stUseForEbus", "stIncludeOnWeb"}, {"stWebLiveCatalog"},
    {"stWebPrevCatalog"}, {"stImageFile"}, {"stDefaultLineType"}, {"stLastUsed"}, {"stUserField1Caption"},
    {"stUserField1"}, {"stUserField2Caption"}, {"stUserField2"}, {"stUserField3Caption"}, {"stUserField3"},
    {"stUserField4Caption"}, {"stUserField4"}, {"stUserField5Caption"}, {"stUserField5"},
    {"stUserField6Caption"}, {"stUserField6"}, {"stUserField7Caption"}, {"stUserField7"},
    {"stUserField8Caption"}, {"stUserField8"}, {"stUserField9Caption"}, {"stUserField9"},
    {"stUserField10Caption"}, {"stUserField10"}, {"stWOPAssemblyDays"}, {"stWOPAssemblyHours"},
    {"stWOPAssemblyMins"}, {"stWOPAutoCalcTime"}, {"stWOPRoLeadTime"}, {"stWOPMinEconBuild"},
    {"stWOPIssuedWIPGL"}, {"stQtyAllocWOR"}, {"stQtyIssuedWOR"}, {"stQtyPickedWOR"},
    {"stSalesWarrantyLength"}, {"stSalesWarrantyUnits"}, {"stManufacturerWarrantyLength"},
    {"stManufacturerWarrantyUnits"}, {"stSalesReturnGL"}, {"stPurchaseReturnGL"}, {"stRestockCharge"},
    {"stSalesReturnQty"}, {"stPurchaseReturnQty"},
};

// 4: Jobs
constexpr TCSVColumn kList4[] = {
    {"jrCode"}, {"jrAltCode"}, {"jrFolio"}, {"jrDesc"}, {"jrJobType"}, {"jrJobTypeName"}, {"jrAcCode"},
    {"jrAcCompanyName"}, {"jrContact"}, {"jrManager"}, {"jrChargeType"}, {"jrChargeTypeCaption"},
    {"jrQuotePriceCurr"}, {"jrQuotePriceCurrDescription"}, {"jrQuotePriceCurrSymbol"}, {"jrQuotePrice"},
    {"jrStartDate"}, {"jrEndDate"}, {"jrRevisedEndDate"}, {"jrQSCode"}, {"jrStatus"}, {"jrStatusCaption"},
    {"jrSORNumber"}, {"jrCostCentre"}, {"jrCostCentreDescription"}, {"jrDepartment"},
    {"jrDepartmentDescription"}, {"jrUserField1Caption"}, {"jrUserField1"}, {"jrUserField2Caption"},
    {"jrUserField2"}, {"jrUserField3Caption"}, {"jrUserField3"}, {"jrUserField4Caption"}, {"jrUserField4"},
    {"jrUserField5Caption"}, {"jrUserField5"}, {"jrUserField6Caption"}, {"jrUserField6"},
    {"jrUserField7Caption"}, {"jrUserField7"}, {"jrUserField8Caption"}, {"jrUserField8"},
    {"jrUserField9Caption"}, {"jrUserField9"}, {"jrUserField10Caption"}, {"jrUserField10"},
};

// 5: Open items
constexpr TCSVColumn kList5[] = {
    {"OurRef"}, {"AccountNo"}, {"AccountName"}, {"TranDate"}, {"DueDate"}, {"YourRef"}, {"AltRef"},
    {"Currency"}, {"CurrencyDescription"}, {"TotalInCurr"}, {"OutstandingInCurr"}, {"TotalInBase"},
    {"OutstandingInBase"}, {"DelAddr1"}, {"DelAddr2"}, {"DelAddr3"}, {"DelAddr4"}, {"DelAddr5"},
    {"DelPostCode"}, {"DelCountry"}, {"UDF1"}, {"UDF2"}, {"UDF3"}, {"UDF4"}, {"UDF5"}, {"UDF6"}, {"UDF7"},
    {"UDF8"}, {"UDF9"}, {"UDF10"}, {"CompanyID"},
};

// 6: Stock item/location balances
constexpr TCSVColumn kList6[] = {
    {"StockCode"}, {"AltCode"}, {"Description1"}, {"Description2"}, {"Description3"}, {"Description4"},
    {"Description5"}, {"Description6"}, {"Type"}, {"Location"}, {"Bin"}, {"QtyInStock"}, {"UnitOfStock"},
    {"Currency"}, {"CostPrice"}, {"StockValue"}, {"ValuationMethod"},
};

// 7: Cost centres and departments
constexpr TCSVColumn kList7[] = {
    {"cdCode"}, {"cdName"}, {"cdInactive"},
};

// 8: G/L accounts
constexpr TCSVColumn kList8[] = {
    {"glCode"}, {"glAltCode"}, {"glParent"}, {"glName"}, {"glType"}, {"glTypeCaption"}, {"glClass"},
    {"glClassCaption"}, {"glCurrency"}, {"glCurrencyDescription"}, {"glCurrencySymbol"}, {"glCarryFwd"},
    {"glPage"}, {"glInactive"}, {"glRevalue"}, {"glForceJobCode"}, {"glSubtotal"}, {"glTotal"},
};

// 9: Locations
constexpr TCSVColumn kList9[] = {
    {"loCode"}, {"loName"}, {"loAddressLine1"}, {"loAddressLine2"}, {"loAddressLine3"}, {"loAddressLine4"},
    {"loAddressLine5"}, {"loContact"}, {"loPhone"}, {"loFax"}, {"loModem"}, {"loEmailAddr"},
    {"loOverrideSalesPrice"}, {"loOverrideCostPrice"}, {"loOverrideReorderPrice"}, {"loOverrideCCDept"},
    {"loCostCentre"}, {"loDepartment"}, {"loOverrideSupplier"}, {"loOverrideGLCodes"}, {"loSalesGL"},
    {"loCostOfSalesGL"}, {"loPandLGL"}, {"loBalSheetGL"}, {"loWIPGL"}, {"loWOPFinishedWIPGL"},
    {"loSalesReturnGL"}, {"loPurchaseReturnGL"},
};

// 10: VAT rates
constexpr TCSVColumn kList10[] = {
    {"svCode"}, {"svDesc"}, {"svRate"}, {"svInclude"},
};

// 11: Currencies
constexpr TCSVColumn kList11[] = {
    {"scCode"}, {"scDesc"}, {"scSymbol"}, {"scPrintSymb"}, {"scDailyRate"}, {"scCompanyRate"},
    {"scTriInvert"}, {"scTriFloating"}, {"scTriEuroCcy"}, {"scTriRate"},
};

// 12: Employees
constexpr TCSVColumn kList12[] = {
    {"emCode"}, {"emName"}, {"emType"}, {"emTypeCaption"}, {"emSupplier"}, {"emAddressLine1"},
    {"emAddressLine2"}, {"emAddressLine3"}, {"emAddressLine4"}, {"emAddressLine5"}, {"emPhone"}, {"emFax"},
    {"emMobile"}, {"emEmailAddress"}, {"emPayrollNumber"}, {"emCertificateType"},
    {"emCertificateTypeCaption"}, {"emCertificateNumber"}, {"emContractorType"}, {"emContractorTypeCaption"},
    {"emLabourViaPL"}, {"emNISerialNo"}, {"emUTRCode"}, {"emVerificationNo"}, {"emCostCentre"},
    {"emDepartment"}, {"emUserField1"}, {"emUserField2"}, {"emUserField3"}, {"emUserField4"}, {"emTagged"},
};

// 13: Analysis codes
constexpr TCSVColumn kList13[] = {
    {"anCode"}, {"anDescription"}, {"anType"}, {"anTypeCaption"}, {"anCategory"}, {"anCategoryCaption"},
    {"anRevenueType"}, {"anRevenueTypeCaption"}, {"anPandLGL"}, {"anWIPGL"}, {"anLineType"},
    {"anLineTypeCaption"}, {"anPayrollCode"}, {"anUplift"}, {"anUpliftGL"},
};

// 14: System settings
constexpr TCSVColumn kList14[] = {
    {"ssCompanyName"}, {"ssCompanyAddressLine1"}, {"ssCompanyAddressLine2"}, {"ssCompanyAddressLine3"},
    {"ssCompanyAddressLine4"}, {"ssCompanyAddressLine5"}, {"ssCompanyPhone"}, {"ssCompanyFax"},
    {"ssCompanyVATRegNo"}, {"ssCompanyCountryCode"}, {"ssPeriodsInYear"}, {"ssYearStartDate"},
    {"ssLastAuditDate"}, {"ssPaymentTerms"}, {"ssDefaultVATCode"}, {"ssDirectCustomer"}, {"ssDirectSupplier"},
    {"ssDebtChaseMode"}, {"ssDebtChaseOverdue"}, {"ssDebtChaseDays1"}, {"ssDebtChaseDays2"},
    {"ssDebtChaseDays3"}, {"ssBankName"}, {"ssBankAccountNo"}, {"ssBankSortCode"}, {"ssBankAccountRef"},
    {"ssTradeTerm"}, {"ssTermsOfTrade1"}, {"ssTermsOfTrade2"}, {"ssExternalCustomers"},
    {"ssNumericAccountCodes"}, {"ssExternalSINEntry"}, {"ssUseDosKeys"}, {"ssHideEnterpriseLogo"},
    {"ssConserveMemory"}, {"ssUsePasswords"}, {"ssHideMenuOpt"}, {"ssDisablePostingToPreviousPeriods"},
    {"ssSetTransPeriodByDate"}, {"ssUseCCDept"}, {"ssBudgetByCCDeptEx"}, {"ssAutoClearPayments"},
    {"ssSplitDiscountsInGL"}, {"ssVATReturnCurrency"}, {"ssCurrencyToleranceMode"}, {"ssCurrencyTolerance"},
    {"ssEnforceGLClasses"}, {"ssECSalesThreshold"}, {"ssECServicesEnabled"}, {"ssDoCreditLimitCheck"},
    {"ssDoCreditStatusCheck"}, {"ssStopOverCreditLimit"}, {"ssLiveOldestDebt"}, {"ssStatementIncNotDue"},
    {"ssStatementNoteEntry"}, {"ssStatementUseInvoiceDateEx"}, {"ssKeepQuoteDate"},
    {"ssSeparateDirectTransCounter"}, {"ssWarnDupliYourRef"}, {"ssProtectYourRef"},
    {"ssPromptToPrintReciept"}, {"ssUseSRCPayInRef"}, {"ssAutoChequeNo"}, {"ssBatchPPY"},
    {"ssForceBatchTotalBalancing"}, {"ssUpdateBalanceOnPosting"}, {"ssPercDiscounts"},
    {"ssAuthorisationMethod"}, {"ssCostDecimals"}, {"ssSalesDecimals"}, {"ssQtyDecimals"},
    {"ssDefaultStockValMethod"}, {"ssUseLocations"}, {"ssLiveStockCOSVal"}, {"ssDisplayStockLevelWarning"},
    {"ssDisplayUpdateCosts"}, {"ssAnalyseDescOnly"}, {"ssSetBOMSerNo"}, {"ssDeductBOMComponents"},
    {"ssQuotesAllocateStock"}, {"ssFreeStockExcludesSOR"}, {"ssPickingOrderAllocatesStock"},
    {"ssSDNShowPickedOnly"}, {"ssSDNDateIsTaxPointDate"}, {"ssShowStkPriceAsMargin"}, {"ssManUpdReorderCost"},
    {"ssAutoPostUplift"}, {"ssKeepBinHistory"}, {"ssFilterByBinLocation"}, {"ssBinMask"},
    {"ssEnableOverrideLocations"}, {"ssCheckJobBudget"}, {"ssUsePPIsForTimeSheets"}, {"ssPPISupAccount"},
    {"ssSplitJobBudgetsByPeriod"}, {"ssIncludeUnpostedPurchasesInCommitted"}, {"ssProtectApplicationYourRef"},
    {"ssUseApplicationDateForInvoice"}, {"ssDelayApplicationCommittedUntilCertified"},
    {"ssJobCategory_Revenue"}, {"ssJobCategory_Labour"}, {"ssJobCategory_DirectExpense1"},
    {"ssJobCategory_DirectExpense2"}, {"ssJobCategory_StockIssues"}, {"ssJobCategory_Overheads"},
    {"ssJobCategory_Receipts"}, {"ssJobCategory_WorkInProgress"}, {"ssJobCategory_RetentionsSL"},
    {"ssJobCategory_RetentionsPL"}, {"ssWORAllocStockOnPick"}, {"ssWOPDisableWIP"}, {"ssWORCopyStkNotes"},
    {"ssYourEmailName"}, {"ssYourEmailAddress"}, {"ssDefaultEmailPriority"}, {"ssAttachMethod"},
    {"ssEmailAttachmentPrinter"}, {"ssEmailUseMAPI"}, {"ssSMTPServer"}, {"ssSmtpPort"}, {"ssSmtpUseTLS"},
    {"ssFaxFromName"}, {"ssFaxFromTelNo"}, {"ssFaxUsing"}, {"ssFaxPrinter"}, {"ssFaxInterfacePath"},
    {"ssCompanyEmailSignature"}, {"ssCompanyFaxSignature"},
};

// 15: Stock bill-of-materials items
constexpr TCSVColumn kList15[] = {
    {"stCode", "stStockCode"}, {"bmStockCode"}, {"bmStockDescLine1"}, {"bmStockDescLine2"},
    {"bmStockDescLine3"}, {"bmStockDescLine4"}, {"bmStockDescLine5"}, {"bmStockDescLine6"},
    {"bmQuantityUsed"}, {"bmUnitCostCurrency"}, {"bmUnitCostCurrencyScreenSymbol"}, {"bmUnitCost"},
};

// 16: Stock serial/batch records
constexpr TCSVColumn kList16[] = {
    {"stCode", "stStockCode"}, {"snBatchNo"}, {"snBatchQuantity"}, {"snBatchQuantitySold"},
    {"snBatchReturnedQty"}, {"snBinCode"}, {"snCompanyRate"}, {"snCostPrice"}, {"snCostPriceCurrency"},
    {"snDailyRate"}, {"snInDate"}, {"snInDocRef"}, {"snInDocLine"}, {"snInLocation"}, {"snInOrderRef"},
    {"snInOrderLine"}, {"snOutDate"}, {"snOutDocRef"}, {"snOutDocLine"}, {"snOutLocation"}, {"snOutOrderRef"},
    {"snOutOrderLine"}, {"snReturned"}, {"snReturnOurRef"}, {"snReturnLineNo"}, {"snSalesPrice"},
    {"snSalesPriceCurrency"}, {"snSerialNo"}, {"snSold"}, {"snType"}, {"snTypeCaption"}, {"snUseByDate"},
};

// 17: Trader contacts
constexpr TCSVColumn kList17[] = {
    {"acCode"}, {"acoContactId"}, {"acoName"}, {"acoJobTitle"}, {"acoPhone"}, {"acoFax"}, {"acoEmail"},
    {"acoHasOwnAddress"}, {"acoAddressLine1"}, {"acoAddressLine2"}, {"acoAddressLine3"}, {"acoAddressLine4"},
    {"acoAddressLine5"}, {"acoPostCode"}, {"acoCountryCode"}, {"acoRoles"},
};

// 18: Trader discounts
constexpr TCSVColumn kList18[] = {
    {"acCode"}, {"adStockCode"}, {"adType"}, {"adTypeCaption"}, {"adCurrency"}, {"adCurrencyDescription"},
    {"adPrice"}, {"adPriceBand"}, {"adDiscPercent"}, {"adDiscValue"}, {"adMarkupMarginPercent"},
    {"adUseEffectiveDates"}, {"adDateEffectiveFrom"}, {"adDateEffectiveTo"},
};

// 19: Trader discount quantity breaks
constexpr TCSVColumn kTraderQtyBreakLead[] = {{"acCode"}, {"adStockCode"}};
// Both lead columns are plain members of the same record as the break's own columns, so a record
// handed to this list must carry its owner's codes, or the first two fields stay empty.
constexpr auto kList19 = JoinColumns(kTraderQtyBreakLead, kQtyBreakColumns);

// 20: Trader multi-buy discounts
constexpr TCSVColumn kTraderMultiBuyLead[] = {{"acCode"}, {"mbdStockCode"}};
// The stock code is read from mbdStockCode here, where the quantity-break list reads adStockCode.
constexpr auto kList20 = JoinColumns(kTraderMultiBuyLead, kMultiBuyColumns);

// 21: Stock quantity breaks
constexpr TCSVColumn kStockListLead[] = {{"stCode"}};
// The single lead column is shared with the stock multi-buy list below, so adding a column to
// kStockListLead changes the header and the rows of both lists.
constexpr auto kList21 = JoinColumns(kStockListLead, kQtyBreakColumns);

// 22: Stock multi-buy discounts
constexpr auto kList22 = JoinColumns(kStockListLead, kMultiBuyColumns);

// 23: Stock alternate codes
constexpr TCSVColumn kList23[] = {
    {"stCode"}, {"ascAcCustSupp"}, {"ascAcCode"}, {"ascAcCompany"}, {"ascAltCode"}, {"ascAltDesc"},
    {"ascUseReorderPrice"}, {"ascReorderCurrency"}, {"ascReorderCurrencyScreenSymbol"}, {"ascReorderPrice"},
    {"ascUseReorderQty"}, {"ascReorderQty"}, {"ascUseReplacementQty"}, {"ascReplacementQty"},
    {"ascDisplayOrder"}, {"ascLastDateUsed"}, {"ascLastTimeUsed"},
};

// 24: Notes
constexpr TCSVColumn kList24[] = {
    {"Code"}, {"ntType"}, {"NoteTypeName"}, {"ntLineNo"}, {"ntShowDate"}, {"ntDate"}, {"ntText"},
    {"ntAlarmUser"}, {"ntAlarmSet"}, {"ntAlarmDate"}, {"ntAlarmDays"}, {"ntOperator"},
};

// clang-format on

constexpr TCSVColumnList kLists[kCSVColumnListCount] = {
    TCSVColumnList(kList0),  TCSVColumnList(kList1),  TCSVColumnList(kList2),  TCSVColumnList(kList3),
    TCSVColumnList(kList4),  TCSVColumnList(kList5),  TCSVColumnList(kList6),  TCSVColumnList(kList7),
    TCSVColumnList(kList8),  TCSVColumnList(kList9),  TCSVColumnList(kList10), TCSVColumnList(kList11),
    TCSVColumnList(kList12), TCSVColumnList(kList13), TCSVColumnList(kList14), TCSVColumnList(kList15),
    TCSVColumnList(kList16), TCSVColumnList(kList17), TCSVColumnList(kList18), TCSVColumnList(kList19),
    TCSVColumnList(kList20), TCSVColumnList(kList21), TCSVColumnList(kList22), TCSVColumnList(kList23),
    TCSVColumnList(kList24),
};

// The element an index ("[12]" at the start of `text`) selects in `value`, with `text` moved past
// the index; null when `value` is no array, the index is past its end or the index is malformed.
const TJsonValue* ApplyIndex(const TJsonValue& value, std::string_view& text) {
  // The closing bracket bounds the number: in "[12]" it is at position 3, so the digits are read
  // from positions 1 and 2.
  const std::size_t close = text.find(']');
  if (text.empty() || text.front() != '[' || close == std::string_view::npos) return nullptr;
  std::size_t index = 0;
  const char* last = text.data() + close;
  // Reading into an unsigned type takes digits only: "[]", "[-1]" and "[ 1]" give an error, and so
  // does a number too large for size_t. "[1x]" yields 1 but stops short of the bracket, which the
  // comparison of ptr with last catches.
  const auto [ptr, ec] = std::from_chars(text.data() + 1, last, index);
  if (ec != std::errc() || ptr != last) return nullptr;
  // The index is taken off before the value is looked at, so text has moved on even when null
  // comes back for a value that is no array. Indexes count from zero: with six items, 5 is the
  // last that selects an element.
  text.remove_prefix(close + 1);
  if (!value.IsArray() || index >= value.Items().size()) return nullptr;
  return &value.Items()[index];
}

// Where the last column's members of nested objects were found, by depth, so that the next column
// reading the same object looks there first.
struct TNestedHint {
  // The memory of one nesting depth: the object last searched there, known by its address, and the
  // position just after the member found in it.
  struct TLevel {
    const TJsonValue* Object = nullptr;
    std::size_t Hint = 0;
  };
  // Slot 0 serves the objects directly inside the record, since the record's own members use the
  // separate hint of LookUpPath. Paths that go deeper than the four slots are still followed, by a
  // search that remembers nothing.
  std::array<TLevel, 4> Levels;
};

// The value a column path selects in a record, or null. The record's members are searched from
// `hint`, the previous column's member: columns mostly follow the member order, and runs of columns
// read one nested object (searched from `nested` when it is the same object), so a row costs about
// one comparison per column.
const TJsonValue* LookUpPath(const TJsonValue& record, std::string_view path, std::size_t& hint,
                             TNestedHint& nested) {
  // Each pass of the loop takes one dotted segment off the path and steps into it.
  // "stSalesBands.A.stCurrency" takes three passes: the first finds stSalesBands in the record,
  // the second finds A using slot 0 of nested, the third finds stCurrency using slot 1, and its
  // value is returned because the path ends there.
  const TJsonValue* value = &record;
  std::size_t depth = 0;
  for (bool top = true;; top = false, ++depth) {
    std::size_t end = 0;
    std::size_t bracket = std::string_view::npos;
    // end stops at the next dot or at the end of the path, and bracket keeps the first "[" on the
    // way. For "tlDescr[0]" end is 10 and bracket is 7.
    for (; end < path.size() && path[end] != '.'; ++end)
      if (path[end] == '[' && bracket == std::string_view::npos) bracket = end;
    // An empty segment selects nothing. It arises from an empty path, a leading or doubled dot, or
    // a trailing dot, which leaves an empty rest for one more pass.
    if (end == 0) return nullptr;
    std::string_view segment = path.substr(0, end);
    // With the bracket at 0 the segment is a bare index, applied to the current value itself, so
    // no name is looked up. Without a bracket, npos makes substr take the whole segment as the
    // name, and nothing of the segment is left afterwards.
    if (bracket != 0) {
      const std::string_view name = segment.substr(0, bracket);
      segment.remove_prefix(name.size());
      if (top) {
        // hint is one past the member found last, so the search starts at that same member:
        // "tlDescr[1]" follows "tlDescr[0]" and needs it again. A hint of 0 means that nothing was
        // found yet, and the test keeps the subtraction from wrapping.
        std::size_t from = hint > 0 ? hint - 1 : 0;
        value = record.Find(name, from);
        // An absent member leaves hint where it was, so the next column still starts at the last
        // member that was found.
        if (value) hint = from;
      } else if (depth <= nested.Levels.size()) {
        // depth is at least 1 here, since top holds just for the first pass, which is depth 0.
        TNestedHint::TLevel& level = nested.Levels[depth - 1];
        // A different object at this depth voids the remembered position. Going from
        // stSalesBands.A.stPrice to stSalesBands.B.stCurrency, slot 0 keeps the stSalesBands
        // object and its position, while slot 1 switches from A to B and restarts at 0.
        if (level.Object != value) level = {value, 0};
        // The member found last is looked at first: runs of columns read one member's members.
        std::size_t from = level.Hint > 0 ? level.Hint - 1 : 0;
        value = value->Find(name, from);
        level.Hint = from;
      } else {
        value = value->Find(name);
      }
      if (!value) return nullptr;
    }
    // What is left of the segment after its name must be exactly one index. "tlDescr[0]" leaves
    // "[0]", which is used up whole; a second index or stray characters would remain in segment
    // and give null.
    if (!segment.empty()) {
      value = ApplyIndex(*value, segment);
      if (!value || !segment.empty()) return nullptr;
    }
    // Tested after name and index, so the value of the last segment is what comes back. Otherwise
    // the segment is dropped together with its dot, and the next pass starts at the following
    // name.
    if (end == path.size()) return value;
    path.remove_prefix(end + 1);
  }
}

// Whether number text is already what the general format makes of its value: plain decimal
// notation without superfluous zeros, at most 15 significant digits, and a magnitude for which the
// general format uses no exponent. Reading such text into a double and writing it back gives the
// same digits, so it is taken as it stands. `point` is set to the position of the decimal point, or
// npos.
bool IsGeneralFormDecimal(std::string_view text, std::size_t& point) {
  constexpr std::size_t npos = std::string_view::npos;
  // A leading minus is skipped here and left out of the digit counts below. A leading plus is not
  // skipped and fails the digit test.
  const std::size_t start = !text.empty() && text.front() == '-' ? 1 : 0;
  point = npos;
  // A second point fails as well, since the first branch no longer takes it and it is no digit. An
  // exponent, as in "1e5", is refused in the same way and left to the caller's parsing.
  for (std::size_t i = start; i < text.size(); ++i) {
    if (text[i] == '.' && point == npos)
      point = i;
    else if (text[i] < '0' || text[i] > '9')
      return false;
  }
  const std::size_t integerEnd = point == npos ? text.size() : point;
  // At least one digit must stand before the point: an empty text, "-" and ".5" end here, which
  // also guarantees that text[start] exists below.
  if (integerEnd == start) return false;
  // Refuses "5." and "1.50". A zero at the end is superfluous only behind a point, so "100"
  // passes.
  if (point != npos && (point + 1 == text.size() || text.back() == '0')) return false;
  // The sign and the point are taken off the length before it is compared: "-123.45" counts 7 - 1
  // - 1 = 5 digits. Fifteen significant decimal digits survive the way into a double and back;
  // sixteen need not.
  if (text[start] != '0') return text.size() - start - (point != npos ? 1 : 0) <= 15;
  // "0.000ddd": up to three zeros before the first significant digit. A bare zero, which may
  // carry a sign, and leading zeros take the long way.
  if (integerEnd - start > 1 || point == npos) return false;
  // A non-zero digit is certain to be found, because the text goes on after the point and does not
  // end in 0. In "0.00012" the point is at 1 and firstDigit is 5, so there are three zeros and the
  // text passes; "0.00001" has four and is refused.
  const std::size_t firstDigit = text.find_first_not_of('0', point + 1);
  return firstDigit - point - 1 <= 3 && text.size() - firstDigit <= 15;
}

// A number given as text (TJsonValue::NumberText). Long integer texts are kept exact; anything else
// is written as its value in the general format with the regional decimal separator. Text that is
// no number gives an empty field.
void AppendNumberTextField(std::string& out, std::string_view text, char decimalSeparator) {
  // Reused per thread, so that a row allocates nothing once it has warmed up.
  thread_local std::string scratch;
  std::size_t point = 0;
  if (IsGeneralFormDecimal(text, point)) {
    // The text can be copied unchanged when it has no point to replace, or when the regional
    // separator is a point as well. It then holds nothing but digits, a minus and a point, and is
    // written without quoting.
    if (point == std::string_view::npos || decimalSeparator == '.') {
      out.append(text);
    } else {
      // With a comma as the separator "12.5" becomes "12,5", which would read as two fields if it
      // stood bare, so it goes through the quoting.
      scratch.assign(text);
      scratch[point] = decimalSeparator;
      AppendCSVField(out, scratch, kExportCSVQuoting);
    }
    return;
  }
  const char* first = text.data();
  const char* last = first + text.size();
  // Integers of sixteen or more digits fail the test above for their length, and could lose their
  // last digits in a double, so they are read as 64-bit integers. "123456789012e3" stops at the e,
  // and a number beyond the 64-bit range gives an error; both go on to the double below.
  if (text.size() >= 12 && text.find('.') == std::string_view::npos) {
    std::int64_t integer = 0;
    const auto [ptr, ec] = std::from_chars(first, last, integer);
    if (ec == std::errc() && ptr == last) {
      AppendIntegerText(out, integer);
      return;
    }
  }
  double number = 0;
  const auto [ptr, ec] = std::from_chars(first, last, number);
  // Nothing is appended for text that is not used up whole, such as "12abc", nor for a magnitude
  // that a double cannot hold, such as "1e999".
  if (ec != std::errc() || ptr != last) return;
  // scratch still holds the text of an earlier call on this thread, and without the clearing the
  // new number would be added behind it.
  scratch.clear();
  AppendFloatText(scratch, number, decimalSeparator);
  AppendCSVField(out, scratch, kExportCSVQuoting);
}

// A number in the general format with the regional decimal separator, formatted into the row: a
// float shows the digits its JSON text shows. A separator that is a comma makes the field quoted.
void AppendNumberField(std::string& out, const TJsonValue& number, char decimalSeparator) {
  // Integers and floats are formatted in this stack buffer and then copied into the row. What the
  // write function returns marks how much of the buffer is filled.
  char text[kNumberTextMax];
  switch (number.NumberForm()) {
    case TJsonNumberForm::jnInteger:
      // An integer has no decimal separator, so it is copied without asking about quotes.
      out.append(text, WriteIntegerText(text, number.IntegerValue()));
      return;
    case TJsonNumberForm::jnFloat: {
      // The separator is already in the written text, and it alone decides about quoting: if the
      // quoting rules name it, the text goes through AppendCSVField, otherwise it is copied into
      // the row directly.
      const std::string_view written(text, WriteFloatText(text, number.FloatValue(), decimalSeparator));
      if (kExportCSVQuoting.Quotes(decimalSeparator))
        AppendCSVField(out, written, kExportCSVQuoting);
      else
        out.append(written);
      return;
    }
    case TJsonNumberForm::jnText:
      AppendNumberTextField(out, number.Text(), decimalSeparator);
      return;
  }
}

// Writes one value without the comma in front of it, which AppendCSVRow has already put there.
// Leaving at once for null therefore yields an empty field and keeps the later columns in their
// places. Strings go through the quoting, while true and false are fixed words that need none.
void AppendField(std::string& out, const TJsonValue* value, char decimalSeparator) {
  if (value == nullptr) return;
  switch (value->Kind()) {
    case TJsonKind::jkString:
      AppendCSVField(out, value->Text(), kExportCSVQuoting);
      break;
    case TJsonKind::jkNumber:
      AppendNumberField(out, *value, decimalSeparator);
      break;
    case TJsonKind::jkTrue:
      out.append("true");
      break;
    case TJsonKind::jkFalse:
      out.append("false");
      break;
    default:
      break;  // null, objects and arrays leave the field empty
  }
}

}  // namespace

// A number outside the table, negative ones included, gives null, which the functions below use as
// their test for a valid list. The pointer leads into the constant table kLists, so it stays valid
// for the whole run and is not the caller's to free. An entry's position in kLists is its list
// number, so reordering the entries would renumber the lists.
const TCSVColumnList* GetCSVColumnList(int listNo) {
  if (listNo < 0 || listNo >= kCSVColumnListCount) return nullptr;
  return &kLists[listNo];
}

// Joins the headers with commas and adds no line end: list 7 gives "cdCode,cdName,cdInactive". An
// unknown list gives an empty string. Headers are written as they stand, without quoting, so the
// result relies on their holding no comma or quote.
std::string GetCSVHeader(int listNo) {
  std::string header;
  const TCSVColumnList* list = GetCSVColumnList(listNo);
  if (list == nullptr) return header;
  for (const TCSVColumn& column : *list) {
    // An empty string stands for "first column" here, which works because the first header of each
    // list is not empty.
    if (!header.empty()) header.push_back(',');
    header.append(column.Header);
  }
  return header;
}

// For each list, which columns name a plain member (no nested object, no index): those are looked
// up directly, without taking the path apart for every row.
const std::vector<bool>& PlainMemberColumns(int listNo) {
  // Built on the first call and only read afterwards; a local static is initialised once even when
  // several threads arrive together. "cdCode" is marked true, "account.acCompany" and "tlDescr[0]"
  // false. An empty path is marked false too and so goes to LookUpPath, which answers it with
  // null.
  static const auto kPlainColumns = [] {
    std::array<std::vector<bool>, kCSVColumnListCount> plain;
    for (int n = 0; n < kCSVColumnListCount; ++n)
      for (const TCSVColumn& column : kLists[n])
        plain[n].push_back(!column.Path.empty() && column.Path.find_first_of(".[") == std::string_view::npos);
    return plain;
  }();
  // The number is not checked here: AppendCSVRow calls this after GetCSVColumnList has accepted
  // it, and any new caller has to do the same.
  return kPlainColumns[listNo];
}

// Adds one row, without a line end, behind what out already holds; an unknown list leaves out
// untouched. An object with none of the listed members still gives its commas: for the three
// columns of list 7 the row is ",,".
void AppendCSVRow(std::string& out, int listNo, const TJsonValue& record) {
  const TCSVColumnList* list = GetCSVColumnList(listNo);
  if (list == nullptr) return;
  const std::vector<bool>& plain = PlainMemberColumns(listNo);
  // Read once per row, so that the numbers of a row share one separator.
  const char decimalSeparator = RegionalSettings().DecimalSeparator;
  // Records of one kind hold their members in the same places: the place where a column's member
  // was found in the last row is looked at first.
  thread_local std::array<std::vector<std::size_t>, kCSVColumnListCount> lastPlaces;
  // Each thread keeps its own places for each list, so no lock is needed. A place is just a guess:
  // the member's name is compared before its value is used, so a record laid out differently costs
  // a search and does not put a value under the wrong header.
  std::vector<std::size_t>& places = lastPlaces[listNo];
  // The number of columns in a list is fixed, so this fills in zeros at the thread's first row of
  // the list and changes nothing afterwards.
  places.resize(list->Count(), 0);
  const auto members = record.Members();
  // hint and nested last for one row. nested keeps addresses of objects inside this record, which
  // would mean nothing for the next one.
  std::size_t hint = 0;
  TNestedHint nested;
  for (std::size_t i = 0; i < list->Count(); ++i) {
    if (i > 0) out.push_back(',');
    const TJsonValue* value;
    if (plain[i]) {
      const std::string_view path = (*list)[i].Path;
      // Records whose optional members differ hold the rest one place earlier or later.
      std::size_t place = places[i];
      // Names are mostly the same literal in the builder and in the column list: the same address.
      const auto at = [&](std::size_t p) {
        // A place remembered from a longer record can lie past the end of this one, and so can the
        // place after it.
        if (p >= members.size()) return false;
        const std::string_view name = members[p].Key.Text();
        // Sizes are compared first, so with equal addresses the names are equal too. The
        // characters are compared only when the addresses differ.
        return name.size() == path.size() && (name.data() == path.data() || name == path);
      };
      // Tries the remembered place, then the one after it, then the one before it, and moves place
      // along with the hit. The moves must also yield true: ++place gives at least 1, and place--
      // gives the old value, which the test before it has shown to be above 0. Written as --place,
      // a hit at member 0 would yield 0 and count as not found.
      const bool found = at(place) || (at(place + 1) && ++place) || (place > 0 && at(place - 1) && place--);
      if (found) {
        // Storing the moved place lets the next row of the same shape hit at the first look: if a
        // missing optional member shifts a column from 5 to 4, the following row starts at 4.
        places[i] = place;
        value = &members[place].Value;
        // Kept one past the member, the form that LookUpPath and the search below expect, so a
        // nested column that follows a plain one starts its search at this member.
        hint = place + 1;
      } else {
        // The member is at none of the three places, as happens for later columns in a thread's
        // first row, when the places are all still 0. The search starts at the member found last
        // in this row.
        std::size_t from = hint > 0 ? hint - 1 : 0;
        value = record.Find(path, from);
        // An absent member changes neither hint nor the remembered place, so one record without it
        // does not spoil the guess for the next.
        if (value) {
          hint = from;
          // from has come back one past the member found, while places are zero-based positions: a
          // member at 4 leaves from at 5.
          places[i] = from - 1;
        }
      }
    } else {
      value = LookUpPath(record, (*list)[i].Path, hint, nested);
    }
    AppendField(out, value, decimalSeparator);
  }
}

// Returns the number of rows added. An unknown list or a value that is no array gives 0 and leaves
// out untouched, as does an empty array. No line end is written before the first row or after the
// last, so a caller that puts a header in front or more rows behind has to add it.
int AppendCSVRows(std::string& out, int listNo, const TJsonValue& array) {
  if (GetCSVColumnList(listNo) == nullptr || !array.IsArray()) return 0;
  int rows = 0;
  for (const TJsonValue& element : array.Items()) {
    // The postfix increment compares the count before this element, so the first row gets no line
    // end and each later one gets it in front: three elements give two line ends.
    if (rows++ > 0) out.append("\r\n");
    AppendCSVRow(out, listNo, element);
  }
  return rows;
}

// Gives callers the quoting that the string fields of a row get, for text that they write into a
// row themselves.
void AppendCSVTextField(std::string& out, std::string_view text) {
  AppendCSVField(out, text, kExportCSVQuoting);
}

// Gives one row as a string of its own, with neither header nor line end, and an empty string for
// an unknown list. For many rows, AppendCSVRow on one shared string avoids building a separate
// string for each.
std::string JSONToCSV(int listNo, const TJsonValue& record) {
  std::string row;
  AppendCSVRow(row, listNo, record);
  return row;
}

}  // namespace ledgerbeam
