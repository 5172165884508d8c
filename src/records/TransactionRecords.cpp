/*
 * Turns the transaction a toolkit table stands on into one JSON object, with its account, lines,
 * order payments and, on request, links, notes and matching entries. TransactionToJSON writes the
 * header members in order and calls the helpers at the points where their members belong. The
 * toolkit's tables are shared and hold a current position, which shapes the code: texts needed
 * after a move are copied first, and the matching step puts the transaction table back because
 * later members are still read from it. AddLines returns the sum of the line quantities, which a
 * timesheet needs near the end. Members that depend on a toolkit interface are left out when it is
 * not supported, while those that depend on a setup switch are written as null.
 */
#include "records/TransactionRecords.h"

#include <array>
#include <string>

#include "common/Conventions.h"
#include "exchequer/Lookups.h"
#include "records/LinksNotesRecords.h"
#include "records/RecordValues.h"

namespace ledgerbeam {
namespace {

// Some identifiers, such as fAcCode and fCurrency, also exist in TransactionLineRecord.cpp with
// the line's own member names. The unnamed namespace keeps the two sets apart, so these must not
// be moved to a shared header as they are.
const TFieldName fAcCode("thAcCode"), fAmountSettled("thAmountSettled"), fAnalysisCode("thAnalysisCode"),
    fAutoTransaction("thAutoTransaction"), fBatchDiscAmount("thBatchDiscAmount"), fCISDate("thCISDate"),
    fCISEmployee("thCISEmployee"), fCISManualTax("thCISManualTax"), fCISSource("thCISSource"),
    fCISTaxDeclared("thCISTaxDeclared"), fCISTaxDue("thCISTaxDue"), fCISTotalGross("thCISTotalGross"),
    fCompanyRate("thCompanyRate"), fControlGL("thControlGL"), fCreationDate("thCreationDate"),
    fCreationTime("thCreationTime"), fCreditCardAuthorisationNo("thCreditCardAuthorisationNo"),
    fCreditCardExpiry("thCreditCardExpiry"), fCreditCardNumber("thCreditCardNumber"),
    fCreditCardReferenceNo("thCreditCardReferenceNo"), fCreditCardType("thCreditCardType"),
    fCurrency("thCurrency"), fCustomData1("thCustomData1"), fDailyRate("thDailyRate"),
    fDeliveryNoteRef("thDeliveryNoteRef"), fDeliveryCountryCode("thDeliveryCountryCode"),
    fDeliveryPostcode("thDeliveryPostcode"), fDeliveryRunNo("thDeliveryRunNo"), fDocType("thDocType"),
    fDeliveryTerms("thDeliveryTerms"), fDueDate("thDueDate"), fEmployeeCode("thEmployeeCode"),
    fExported("thExported"), fExternal("thExternal"), fFixedRate("thFixedRate"), fFolioNum("thFolioNum"),
    fJobCode("thJobCode"), fHoldFlag("thHoldFlag"), fLastDebtChaseLetter("thLastDebtChaseLetter"),
    fLongYourRef("thLongYourRef"), fManualVAT("thManualVAT"), fNetValue("thNetValue"),
    fNoLabels("thNoLabels"), fOperator("thOperator"), fOrderPaymentElement("thOrderPaymentElement"),
    fOrderPaymentFlags("thOrderPaymentFlags"), fOrderPaymentOrderRef("thOrderPaymentOrderRef"),
    fOriginator("thOriginator"), fOurRef("thOurRef"), fOutstanding("thOutstanding"),
    fOverrideLocation("thOverrideLocation"), fPeriod("thPeriod"), fPickingRunNo("thPickingRunNo"),
    fPORPickSOR("thPORPickSOR"), fPostDailyRate("thPostDailyRate"), fPostCompanyRate("thPostCompanyRate"),
    fPostDiscAmount("thPostDiscAmount"), fPostDiscTaken("thPostDiscTaken"), fPPDCreditNote("thPPDCreditNote"),
    fPPDDays("thPPDDays"), fPPDGoodsValue("thPPDGoodsValue"), fPPDPercentage("thPPDPercentage"),
    fPPDTaken("thPPDTaken"), fPPDVATValue("thPPDVATValue"), fPrePost("thPrePost"),
    fPostedDate("thPostedDate"), fPrinted("thPrinted"), fProcess("thProcess"), fRunNo("thRunNo"),
    fSettleDiscAmount("thSettleDiscAmount"), fSettleDiscDays("thSettleDiscDays"),
    fSettleDiscPerc("thSettleDiscPerc"), fSettledVAT("thSettledVAT"), fSettleDiscTaken("thSettleDiscTaken"),
    fSource("thSource"), fTagged("thTagged"), fTagNo("thTagNo"), fTotalCost("thTotalCost"),
    fTotalCostApport("thTotalCostApport"), fTotalLineDiscount("thTotalLineDiscount"),
    fTotalOrderOS("thTotalOrderOS"), fTotalVAT("thTotalVAT"), fTotalWeight("thTotalWeight"),
    fTransportMode("thTransportMode"), fTransDate("thTransDate"), fTransportNature("thTransportNature"),
    fVATClaimed("thVATClaimed"), fVATCompanyRate("thVATCompanyRate"), fVATPostDate("thVATPostDate"),
    fVATDailyRate("thVATDailyRate"), fWeekMonth("thWeekMonth"), fWorkflowState("thWorkflowState"),
    fYourRef("thYourRef"), fYear("thYear"), fAutoReversing("tnAutoReversing"), fVatIO("tnVatIO");
// Paired by index with kDelAddressKeys, whose texts are the same. The loop takes its bound from
// this list.
const TFieldName kDelAddress[] = {TFieldName("thDelAddressLine1"), TFieldName("thDelAddressLine2"),
                                  TFieldName("thDelAddressLine3"), TFieldName("thDelAddressLine4"),
                                  TFieldName("thDelAddressLine5")};
const TJsonKey kDelAddressKeys[] = {"thDelAddressLine1", "thDelAddressLine2", "thDelAddressLine3",
                                    "thDelAddressLine4", "thDelAddressLine5"};
const TFieldName kTotals[] = {TFieldName("thTotals0"), TFieldName("thTotals1"),  TFieldName("thTotals2"),
                              TFieldName("thTotals3"), TFieldName("thTotals4"),  TFieldName("thTotals5"),
                              TFieldName("thTotals6"), TFieldName("thTotals7"),  TFieldName("thTotals8"),
                              TFieldName("thTotals9"), TFieldName("thTotals10"), TFieldName("thTotals11")};
// Gives names to the numbered totals by position: thTotals0 becomes thTotals_TransTotInCcy and
// thTotals3 becomes thTotals_TransTotOutstandingInCcy. The order must follow kTotals exactly.
const TJsonKey kTotalKeys[] = {"thTotals_TransTotInCcy",
                               "thTotals_TransTotInBase",
                               "thTotals_TransTotSettledInBase",
                               "thTotals_TransTotOutstandingInCcy",
                               "thTotals_TransTotOutstandingInBase",
                               "thTotals_TransTotNetInCcy",
                               "thTotals_TransTotNetInBase",
                               "thTotals_TransTotCostInBase",
                               "thTotals_TransTotSignedInCcy",
                               "thTotals_TransTotSignedInBase",
                               "thTotals_TransTotVarianceSignedInBase",
                               "thTotals_TransTotRevalAdjustSignedInBase"};
// The last two entries are used only when the transaction supports the interface for user fields
// 11 and 12, so they have to stay at the end of the list.
const TFieldName kUserFields[] = {
    TFieldName("thUserField1"),  TFieldName("thUserField2"),  TFieldName("thUserField3"),
    TFieldName("thUserField4"),  TFieldName("thUserField5"),  TFieldName("thUserField6"),
    TFieldName("thUserField7"),  TFieldName("thUserField8"),  TFieldName("thUserField9"),
    TFieldName("thUserField10"), TFieldName("thUserField11"), TFieldName("thUserField12")};
const TJsonKey kUserFieldKeys[] = {"thUserField1", "thUserField2",  "thUserField3",  "thUserField4",
                                   "thUserField5", "thUserField6",  "thUserField7",  "thUserField8",
                                   "thUserField9", "thUserField10", "thUserField11", "thUserField12"};
// Indexed by the position of a caption in the list that ReadHeaderUserFieldCaptions returns. The
// loop runs to the size of that list, so there must be at least as many keys here and in
// kHeaderEnabledKeys.
const TJsonKey kHeaderCaptionKeys[] = {
    "thUserField1Caption", "thUserField2Caption",  "thUserField3Caption",  "thUserField4Caption",
    "thUserField5Caption", "thUserField6Caption",  "thUserField7Caption",  "thUserField8Caption",
    "thUserField9Caption", "thUserField10Caption", "thUserField11Caption", "thUserField12Caption"};
const TJsonKey kHeaderEnabledKeys[] = {
    "thUserField1Enabled", "thUserField2Enabled",  "thUserField3Enabled",  "thUserField4Enabled",
    "thUserField5Enabled", "thUserField6Enabled",  "thUserField7Enabled",  "thUserField8Enabled",
    "thUserField9Enabled", "thUserField10Enabled", "thUserField11Enabled", "thUserField12Enabled"};
// The line captions have their own ten keys, matching the ten user fields a line record writes;
// the header has twelve.
const TJsonKey kLineCaptionKeys[] = {"tlUserField1Caption", "tlUserField2Caption", "tlUserField3Caption",
                                     "tlUserField4Caption", "tlUserField5Caption", "tlUserField6Caption",
                                     "tlUserField7Caption", "tlUserField8Caption", "tlUserField9Caption",
                                     "tlUserField10Caption"};
const TJsonKey kLineEnabledKeys[] = {"tlUserField1Enabled", "tlUserField2Enabled", "tlUserField3Enabled",
                                     "tlUserField4Enabled", "tlUserField5Enabled", "tlUserField6Enabled",
                                     "tlUserField7Enabled", "tlUserField8Enabled", "tlUserField9Enabled",
                                     "tlUserField10Enabled"};

// The trader account.
const TFieldName fAccCode("acCode"), fAccCompany("acCompany"), fAccPostCode("acPostCode"),
    fAccCountryCode("acCountryCode"), fAccContact("acContact"), fAccPhone("acPhone"), fAccPhone2("acPhone2"),
    fAccFax("acFax"), fAccEmailAddr("acEmailAddr"), fAccCurrency("acCurrency"),
    fAccCostCentre("acCostCentre"), fAccDepartment("acDepartment"), fAccVATCode("acVATCode"),
    fAccInclusiveVATCode("acInclusiveVATCode"), fAccLocation("acLocation"), fAccCOSGL("acCOSGL"),
    fAccSalesGL("acSalesGL");
const TFieldName kAccAddress[] = {TFieldName("acAddressLine1"), TFieldName("acAddressLine2"),
                                  TFieldName("acAddressLine3"), TFieldName("acAddressLine4"),
                                  TFieldName("acAddressLine5")};
const TJsonKey kAccAddressKeys[] = {"acAddressLine1", "acAddressLine2", "acAddressLine3", "acAddressLine4",
                                    "acAddressLine5"};

// Matching entries and order payment details.
const TFieldName fMaBaseValue("maBaseValue"), fMaCustomRef("maCustomRef"), fMaDocCurrency("maDocCurrency"),
    fMaDocRef("maDocRef"), fMaDocValue("maDocValue"), fMaDocYourRef("maDocYourRef"),
    fMaPayCurrency("maPayCurrency"), fMaPayRef("maPayRef"), fMaPayValue("maPayValue"), fMaType("maType");
const TFieldName fOpCurrency("opCurrency"), fOpDateCreated("opDateCreated"), fOpDescription("opDescription"),
    fOpGoodsValue("opGoodsValue"), fOpLineOrderNo("opLineOrderNo"), fOpOrderRef("opOrderRef"),
    fOpReceiptRef("opReceiptRef"), fOpSORABSLineNo("opSORABSLineNo"), fOpTimeCreated("opTimeCreated"),
    fOpTransRef("opTransRef"), fOpType("opType"), fOpUserName("opUserName"), fOpVATCode("opVATCode"),
    fOpVATValue("opVATValue");

// Lines, employees, the system setup.
const TFieldName fTlFolioNum("tlFolioNum"), fTlBOMKitLink("tlBOMKitLink"), fTlQty("tlQty"),
    fTlStockCode("tlStockCode"), fTlPayment("tlPayment"), fTlDescr("tlDescr"), fStFolioNum("stFolioNum");
const TFieldName fEmName("emName");
const TFieldName fScDesc("scDesc"), fScSymbol("scSymbol"), fScPrintSymb("scPrintSymb");
const TFieldName fJobCostingModule("ssJobCostingModule"), fUseLocations("ssUseLocations");

// The document types with members of their own: a sales order has its payment details read, a
// journal its two tn members, and a timesheet its employee and the sum of its quantities.
constexpr std::int64_t kSalesOrderDocType = 8, kJournalDocType = 22, kTimesheetDocType = 24;

// A member whose value is null when a system setup switch is off.
void AddSwitchedText(TJsonObject& o, TJsonKey key, IToolkitObject& src, const TFieldName& f, bool on) {
  // The key stays in the object with the switch off, so null tells a reader that the feature is
  // off, while an empty text can come from a field that is blank.
  if (on)
    AddTextValue(o, key, src, f);
  else
    o.AddNull(key);
}

// Writes "account" as an object with the trader's details, or as null when there is no account to
// show. The key is present in each case.
void AddAccount(ITable& transaction, TJsonObject& o) {
  // Checked before the related record is asked for, so a transaction without an account code
  // causes no access to the account.
  if (TrimText(transaction.Text(fAcCode)).empty()) {
    o.AddNull("account");
    return;
  }
  IToolkitObject& account = transaction.Related("Account");
  // A related record whose own code is blank counts as no account. Without this test the JSON
  // would carry an account object made of empty values.
  if (TrimText(account.Text(fAccCode)).empty()) {
    o.AddNull("account");
    return;
  }
  TJsonObject& a = o.AddObject("account");
  AddTextValue(a, "acCompany", account, fAccCompany);
  for (std::size_t i = 0; i < std::size(kAccAddress); ++i)
    AddTextValue(a, kAccAddressKeys[i], account, kAccAddress[i]);
  AddTextValue(a, "acPostCode", account, fAccPostCode);
  // The country code belongs to a later address interface, so it is asked for only when the
  // account object supports it. The same interface is checked on the transaction for the delivery
  // country.
  if (account.Supports(kAddressInterface2)) AddTextValue(a, "acCountryCode", account, fAccCountryCode);
  AddTextValue(a, "acContact", account, fAccContact);
  AddTextValue(a, "acPhone", account, fAccPhone);
  AddTextValue(a, "acPhone2", account, fAccPhone2);
  AddTextValue(a, "acFax", account, fAccFax);
  AddTextValue(a, "acEmailAddr", account, fAccEmailAddr);
  AddNumber(a, "acCurrency", account, fAccCurrency);
  AddTextValue(a, "acCostCentre", account, fAccCostCentre);
  AddTextValue(a, "acDepartment", account, fAccDepartment);
  AddTextValue(a, "acVATCode", account, fAccVATCode);
  AddTextValue(a, "acInclusiveVATCode", account, fAccInclusiveVATCode);
  AddTextValue(a, "acLocation", account, fAccLocation);
  AddNumber(a, "acCOSGL", account, fAccCOSGL);
  AddNumber(a, "acSalesGL", account, fAccSalesGL);
}

// Writes the employee's name as an object, or null when no employee has this code. The caller
// skips the call for a blank code, so in that case there is no "employee" key at all.
void AddEmployee(IToolkit& toolkit, std::string_view employeeCode, TJsonObject& o) {
  ITable& employees = toolkit.Table(TToolkitTable::ttEmployees);
  // The search goes by the table's current index, and the table is shared, so the index is set
  // here instead of relying on what an earlier user left.
  employees.SetIndexNumber(0);
  if (!ReadFound(employees, employees.ReadEqual(employees.BuildKey(TrimText(employeeCode))),
                 "the employee")) {
    o.AddNull("employee");
    return;
  }
  AddTextValue(o.AddObject("employee"), "emName", employees, fEmName);
}

// The stock folio of the last line written: 0 for a line without a stock item (or a payment line),
// else the folio number of its stock item. The item is read only when a later line needs it.
class TLastStockFolio {
 public:
  // To be called right after a line is written, while the table still stands on it. It replaces
  // what was known about the previous line, so the folio always belongs to the line that a
  // continuation would extend.
  void LineWritten(ITransactionLines& line) {
    // A line without a stock code and a payment line have their answer at once, which is 0. Any
    // other line leaves the answer open until Folio is called.
    FKnown = TrimText(line.Text(fTlStockCode)).empty() || line.Int(fTlPayment) != 0;
    FFolio = 0;
    // The code is copied because the line table will have moved on to a later line by the time
    // Folio looks up the item.
    if (!FKnown) FCode.assign(line.Text(fTlStockCode));
  }
  // Reads the stock item on the first call after a line was written and keeps the result, so a run
  // of continuation lines costs one read. A stock item that is not found gives 0, and that answer
  // is kept as well. The read moves the shared stock table.
  std::int64_t Folio(IToolkit& toolkit) {
    if (!FKnown) {
      ITable& stock = toolkit.Table(TToolkitTable::ttStock);
      stock.SetIndexNumber(0);
      FFolio = ReadFound(stock, stock.ReadEqual(stock.BuildKey(FCode)), "the stock item")
                   ? stock.Int(fStFolioNum)
                   : 0;
      FKnown = true;
    }
    return FFolio;
  }

 private:
  std::string FCode;
  // AddLines does not see this start value: it asks for the folio only from the second record on,
  // and by then the first has been written and LineWritten has set 0 or left the lookup open.
  std::int64_t FFolio = -1;
  bool FKnown = true;
};

// The line objects of the transaction, continuation lines adding to the description of the line
// before them. Answers the sum of the written lines' quantities, each rounded to `qtyDecimals`.
double AddLines(IToolkit& toolkit, std::int64_t folio, const std::string& ourRef, int qtyDecimals,
                TJsonValue& lines) {
  // This is the toolkit's shared line table. Its index and position are changed here and not
  // restored, so a caller must not count on where it stood before.
  ITransactionLines& line = toolkit.TransactionLines();
  line.SetIndexNumber(0);
  TLastStockFolio lastStock;
  // `read` counts the records of this transaction and `position` the objects written. With one
  // continuation line among three records, read ends at 3 and position at 2.
  int position = 0, read = 0;
  double quantities = 0;
  // Starts at the folio's first line numbered 1 or higher; for folio 500 the search key is (500,
  // 1), so records with a lower second key part are passed over. If the folio has no such line,
  // the read can land on a later folio, which the loop condition catches.
  TReadStatus status = line.ReadGreaterOrEqual(line.BuildKey({TKeyPart(folio), TKeyPart(std::int64_t{1})}));
  for (; status == rsOK && line.Int(fTlFolioNum) == folio; status = line.ReadNext()) {
    ++read;
    const std::int64_t kitLink = line.Int(fTlBOMKitLink);
    // A continuation line has quantity 0 and a link to either the transaction's folio or the stock
    // item of the line last written. Say folio 500 has a line for a stock item with folio 77, then
    // a record with quantity 0 and link 77: the second adds its text to the first. The first
    // record is never a continuation, since nothing stands before it. The comparison with `folio`
    // comes first, so the stock table is read only when that one fails.
    if (read > 1 && kitLink != 0 && line.Float(fTlQty) == 0 &&
        (kitLink == folio || kitLink == lastStock.Folio(toolkit))) {
      // A continuation line only carries more description for the line before it.
      if (TJsonValue* current = lines.LastItem())
        AppendJsonTextValue(current->Find("tlDescr")->AppendStringText(), line.Text(fTlDescr));
      // Leaves lastStock, position and the sum untouched, so several continuation lines in a row
      // all attach to the same written line.
      continue;
    }
    TransactionLineToJSON(toolkit, line, ourRef, lines.AppendObject(), ++position);
    lastStock.LineWritten(line);
    // Each quantity is rounded before it is added, so the sum agrees with the tlQty values in the
    // JSON. With 2 decimals, three lines of 1.004 add up to 3.00, whereas rounding the plain sum
    // of 3.012 would give 3.01.
    quantities += RoundDecimals(line.Float(fTlQty), qtyDecimals);
  }
  // The loop also stops when a read does not succeed, and the last status tells whether that was
  // simply the end of the records or a failure. Without this check a failed read would pass for a
  // shorter list of lines.
  ThrowIfReadFailed(line, status, "the transaction lines");
  return quantities;
}

// The matching entries of the transaction, each with the dates of both sides. The other side is
// looked up on the transaction table, which is put back where it stood.
void AddMatching(ITable& transaction, const std::string& ourRef, TJsonObject& o) {
  // The object is created before any entry is read, so a transaction without matching entries
  // still gets an empty "items" array and a LatestFinanceMatchingDate.
  TJsonObject& matching = o.AddObject("thMatching");
  TJsonValue& items = matching.AddArray("items");
  const std::string ownRef(TrimText(ourRef));
  // Taken before the loop, as a copy, because the lookups below move the transaction table to
  // other records.
  const std::string ownDate(TrimText(transaction.Text(fTransDate)));
  std::string latest;
  ITable& entries = transaction.Child("Matching");
  TReadStatus status = entries.ReadFirst();
  for (; status == rsOK; status = entries.ReadNext()) {
    const std::string docRef(TrimText(entries.Text(fMaDocRef)));
    // An entry names two transactions, a document and a payment, and ours may be either. If ours
    // is B and the entry has document A and payment B, the references differ, so ours is the
    // payment side and A is looked up. If the document is B, the payment reference is looked up
    // instead.
    const bool paymentSide = ownRef != docRef;
    const std::string otherRef = paymentSide ? docRef : std::string(TrimText(entries.Text(fMaPayRef)));
    const bool financeMatch = entries.Int(fMaType) == 0;
    // Our own date goes to our side at once. The other side starts empty and stays so when its
    // transaction is not found.
    std::string docDate = paymentSide ? std::string() : ownDate;
    std::string payDate = paymentSide ? ownDate : std::string();
    // The lookup changes the index and the record of the transaction table, and the entries are a
    // child of that table, so the index and both positions are saved for each entry.
    const int index = transaction.IndexNumber();
    transaction.RememberPosition();
    entries.RememberPosition();
    // The index is restored before the position, so that the table returns to its record under the
    // index it was remembered with. Shared by the normal path and the error path below.
    auto putBack = [&] {
      transaction.SetIndexNumber(index);
      transaction.ReturnToPosition();
      entries.ReturnToPosition();
    };
    try {
      // Index 0 is the one searched by transaction reference here; the caller may have been using
      // another.
      transaction.SetIndexNumber(0);
      if (ReadFound(transaction, transaction.ReadEqual(transaction.BuildKey(otherRef)),
                    "the matched transaction")) {
        std::string found(TrimText(transaction.Text(fTransDate)));
        // Only entries of type 0 count towards the latest date, and only with the date of the
        // other transaction, not our own. Dates are compared as texts, which orders them correctly
        // as long as they are stored year first at a fixed width. This has to come before `found`
        // is moved from in the next statement.
        if (financeMatch && found > latest) latest = found;
        (otherRef == docRef ? docDate : payDate) = std::move(found);
      }
    } catch (...) {
      // The table belongs to the caller, so it is put back even when the lookup throws; the
      // original exception then goes on unchanged.
      putBack();
      throw;
    }
    // Must come before the members below, which are read from the current matching entry, and
    // before the loop's next ReadNext, which goes on from that entry.
    putBack();
    TJsonObject& item = items.AppendObject();
    AddAmount(item, "maBaseValue", entries, fMaBaseValue);
    AddTextValue(item, "maCustomRef", entries, fMaCustomRef);
    AddNumber(item, "maDocCurrency", entries, fMaDocCurrency);
    AddTextValue(item, "maDocRef", entries, fMaDocRef);
    AddAmount(item, "maDocValue", entries, fMaDocValue);
    AddTextValue(item, "maDocYourRef", entries, fMaDocYourRef);
    item.AddString("maDocTransDate", ExchDateToText(docDate));
    AddNumber(item, "maPayCurrency", entries, fMaPayCurrency);
    AddTextValue(item, "maPayRef", entries, fMaPayRef);
    AddAmount(item, "maPayValue", entries, fMaPayValue);
    item.AddString("maPayTransDate", ExchDateToText(payDate));
    AddNumber(item, "maType", entries, fMaType);
  }
  ThrowIfReadFailed(entries, status, "the matching entries");
  // When no entry of type 0 had its other side found, `latest` is still empty here, and the empty
  // text is what gets converted.
  matching.AddString("LatestFinanceMatchingDate", ExchDateToText(latest));
}

// Adds the array for each document type, but reads entries only for a sales order; other types get
// an empty array.
void AddOrderPayments(ITable& transaction, bool salesOrder, TJsonObject& o) {
  TJsonValue& details = o.AddArray("thOrderPaymentDetails");
  if (!salesOrder) return;
  ITable& entries = transaction.Child("OrderPayments");
  // Declared outside the try block because the loop continues with the status of the first read.
  TReadStatus status;
  try {
    status = entries.ReadFirst();
  } catch (const EToolkitError&) {
    // A list the toolkit cannot give counts as empty; a read of it that fails is an error.
    return;
  }
  // Runs outside the try block on purpose: an exception from ReadNext reaches the caller, so a
  // list that breaks off halfway is not passed on as complete.
  for (; status == rsOK; status = entries.ReadNext()) {
    TJsonObject& d = details.AppendObject();
    AddNumber(d, "opCurrency", entries, fOpCurrency);
    AddDateText(d, "opDateCreated", entries, fOpDateCreated);
    AddTextValue(d, "opDescription", entries, fOpDescription);
    AddAmount(d, "opGoodsValue", entries, fOpGoodsValue);
    AddNumber(d, "opLineOrderNo", entries, fOpLineOrderNo);
    AddTextValue(d, "opOrderRef", entries, fOpOrderRef);
    AddTextValue(d, "opReceiptRef", entries, fOpReceiptRef);
    AddNumber(d, "opSORABSLineNo", entries, fOpSORABSLineNo);
    AddTextValue(d, "opTimeCreated", entries, fOpTimeCreated);
    AddTextValue(d, "opTransRef", entries, fOpTransRef);
    AddNumber(d, "opType", entries, fOpType);
    AddTextValue(d, "opUserName", entries, fOpUserName);
    AddTextValue(d, "opVATCode", entries, fOpVATCode);
    AddAmount(d, "opVATValue", entries, fOpVATValue);
  }
  ThrowIfReadFailed(entries, status, "the order payment details");
}

// Writes a caption and an enabled flag for each user field, first the header's and then the
// lines'. The captions are read by document type and go on the transaction object once, rather
// than being repeated on each line.
void AddUserFieldCaptions(IToolkit& toolkit, int docType, TJsonObject& o) {
  const auto header = ReadHeaderUserFieldCaptions(toolkit, docType);
  for (std::size_t i = 0; i < header.size(); ++i) {
    o.AddString(kHeaderCaptionKeys[i], header[i].Caption);
    o.AddBool(kHeaderEnabledKeys[i], header[i].Enabled);
  }
  const auto line = ReadLineUserFieldCaptions(toolkit, docType);
  // The size comes from ReadLineUserFieldCaptions, and kLineCaptionKeys and kLineEnabledKeys hold
  // ten keys each, so a longer list would need more keys in both.
  for (std::size_t i = 0; i < line.size(); ++i) {
    o.AddString(kLineCaptionKeys[i], line[i].Caption);
    o.AddBool(kLineEnabledKeys[i], line[i].Enabled);
  }
}

}  // namespace

// Expects `transaction` to stand on the record to write and fills `o` with its members. The three
// include flags decide whether thNotes, thLinks and thMatching appear: with a flag off the key is
// missing, with it on and nothing to list the container is still created.
void TransactionToJSON(IToolkit& toolkit, ITable& transaction, TJsonObject& o,
                       const std::string& companyDataDirectory, bool includeNotes, bool includeLinks,
                       bool includeMatching) {
  ISystemSetup& setup = toolkit.SystemSetup();
  const bool jobCosting = setup.Int(fJobCostingModule) != 0;
  const bool useLocations = setup.Int(fUseLocations) != 0;
  const int qtyDecimals = ReadCompanyDecimals(toolkit).Quantity;
  // Each flag stands for a group of members that the toolkit offers only through a later
  // interface. They are asked once here, and each group below is read only under its flag, since
  // the members cannot be counted on without the interface.
  const bool v10 = transaction.Supports(kTransactionInterface10);
  const bool v11 = transaction.Supports(kTransactionInterface11);
  const bool v12 = transaction.Supports(kTransactionInterface12);
  const bool v13 = transaction.Supports(kTransactionInterface13);
  const bool userFields11And12 = transaction.Supports(kTransactionUserFields11And12);
  // Copied: the matching lookups move the table, which ends views of its texts.
  const std::string ourRef(transaction.Text(fOurRef));
  const std::int64_t docType = transaction.Int(fDocType);
  const std::int64_t folio = transaction.Int(fFolioNum);

  AddTextValue(o, "thAcCode", transaction, fAcCode);
  AddAccount(transaction, o);
  AddAmount(o, "thAmountSettled", transaction, fAmountSettled);
  AddSwitchedText(o, "thAnalysisCode", transaction, fAnalysisCode, jobCosting);
  AddBoolean(o, "thAutoTransaction", transaction, fAutoTransaction);
  AddAmount(o, "thBatchDiscAmount", transaction, fBatchDiscAmount);
  AddDateText(o, "thCISDate", transaction, fCISDate);
  AddTextValue(o, "thCISEmployee", transaction, fCISEmployee);
  AddBoolean(o, "thCISManualTax", transaction, fCISManualTax);
  AddNumber(o, "thCISSource", transaction, fCISSource);
  AddAmount(o, "thCISTaxDeclared", transaction, fCISTaxDeclared);
  AddAmount(o, "thCISTaxDue", transaction, fCISTaxDue);
  AddAmount(o, "thCISTotalGross", transaction, fCISTotalGross);
  AddRate(o, "thCompanyRate", transaction, fCompanyRate);
  AddNumber(o, "thControlGL", transaction, fControlGL);
  // Members behind an interface flag are left out when it is missing, so a reader has to treat
  // these keys as optional.
  if (v11) {
    AddDateText(o, "thCreationDate", transaction, fCreationDate);
    AddTextValue(o, "thCreationTime", transaction, fCreationTime);
  }
  if (v13) {
    AddTextValue(o, "thCreditCardAuthorisationNo", transaction, fCreditCardAuthorisationNo);
    AddTextValue(o, "thCreditCardExpiry", transaction, fCreditCardExpiry);
    AddTextValue(o, "thCreditCardNumber", transaction, fCreditCardNumber);
    AddTextValue(o, "thCreditCardReferenceNo", transaction, fCreditCardReferenceNo);
    AddTextValue(o, "thCreditCardType", transaction, fCreditCardType);
  }
  // The number is written as it is and also selects the currency entry in the system setup, from
  // which the description and both symbols come.
  const std::int64_t currency = transaction.Int(fCurrency);
  o.AddInteger("thCurrency", currency);
  IToolkitObject& currencyEntry = setup.Currency(static_cast<int>(currency));
  AddTextValue(o, "thCurrencyDescription", currencyEntry, fScDesc);
  AddCurrencySymbol(o, "thCurrencyScreenSymbol", currencyEntry, fScSymbol);
  AddCurrencySymbol(o, "thCurrencyPrintSymbol", currencyEntry, fScPrintSymb);
  if (v13) AddTextValue(o, "thCustomData1", transaction, fCustomData1);
  AddRate(o, "thDailyRate", transaction, fDailyRate);
  AddTextValue(o, "thDeliveryNoteRef", transaction, fDeliveryNoteRef);
  for (std::size_t i = 0; i < std::size(kDelAddress); ++i)
    AddTextValue(o, kDelAddressKeys[i], transaction, kDelAddress[i]);
  if (transaction.Supports(kAddressInterface2))
    AddTextValue(o, "thDeliveryCountryCode", transaction, fDeliveryCountryCode);
  if (v10) AddTextValue(o, "thDeliveryPostcode", transaction, fDeliveryPostcode);
  AddTextValue(o, "thDeliveryRunNo", transaction, fDeliveryRunNo);
  o.AddInteger("thDocType", docType);
  AddTextValue(o, "thDeliveryTerms", transaction, fDeliveryTerms);
  AddDateText(o, "thDueDate", transaction, fDueDate);
  // Only a timesheet has its employee code read. For it, a blank code gives no "employee" key, an
  // unknown code gives null and a known one gives an object; other documents get an empty
  // thEmployeeCode and no "employee" key.
  if (docType == kTimesheetDocType) {
    const std::string employeeCode(transaction.Text(fEmployeeCode));
    AppendJsonTextValue(o.AddStringText("thEmployeeCode"), employeeCode);
    if (!TrimText(employeeCode).empty()) AddEmployee(toolkit, employeeCode, o);
  } else {
    o.AddString("thEmployeeCode", std::string());
  }
  AddBoolean(o, "thExported", transaction, fExported);
  AddBoolean(o, "thExternal", transaction, fExternal);
  AddBoolean(o, "thFixedRate", transaction, fFixedRate);
  o.AddInteger("thFolioNum", folio);
  AddSwitchedText(o, "thJobCode", transaction, fJobCode, jobCosting);
  AddNumber(o, "thHoldFlag", transaction, fHoldFlag);
  AddNumber(o, "thLastDebtChaseLetter", transaction, fLastDebtChaseLetter);
  // Writes thLines and keeps the sum of the quantities, which is needed further down for a
  // timesheet's thTotalInvoiced. The lines are therefore read even for a document type that does
  // not use the sum.
  const double quantities = AddLines(toolkit, folio, ourRef, qtyDecimals, o.AddArray("thLines"));
  if (includeLinks) LinksToJSONArray(transaction.Child("Links"), companyDataDirectory, o.AddArray("thLinks"));
  if (includeNotes) NotesToJSONArray(ourRef, transaction.Child("Notes"), o.AddArray("thNotes"));
  AddTextValue(o, "thLongYourRef", transaction, fLongYourRef);
  // The members after this point are read from the same table again, so they depend on AddMatching
  // having returned it to our record. Otherwise thManualVAT and what follows would come from a
  // matched transaction.
  if (includeMatching) AddMatching(transaction, ourRef, o);
  AddBoolean(o, "thManualVAT", transaction, fManualVAT);
  AddAmount(o, "thNetValue", transaction, fNetValue);
  AddNumber(o, "thNoLabels", transaction, fNoLabels);
  AddTextValue(o, "thOperator", transaction, fOperator);
  if (v13) {
    // The type check is passed as an argument instead of guarding the call, so that the
    // thOrderPaymentDetails key exists for other documents too.
    AddOrderPayments(transaction, docType == kSalesOrderDocType, o);
    AddNumber(o, "thOrderPaymentElement", transaction, fOrderPaymentElement);
    AddNumber(o, "thOrderPaymentFlags", transaction, fOrderPaymentFlags);
    AddTextValue(o, "thOrderPaymentOrderRef", transaction, fOrderPaymentOrderRef);
  }
  if (v11) AddTextValue(o, "thOriginator", transaction, fOriginator);
  AppendJsonTextValue(o.AddStringText("thOurRef"), ourRef);
  AddTextValue(o, "thOutstanding", transaction, fOutstanding);
  AddSwitchedText(o, "thOverrideLocation", transaction, fOverrideLocation, useLocations);
  AddNumber(o, "thPeriod", transaction, fPeriod);
  AddNumber(o, "thPickingRunNo", transaction, fPickingRunNo);
  AddBoolean(o, "thPORPickSOR", transaction, fPORPickSOR);
  AddRate(o, "thPostDailyRate", transaction, fPostDailyRate);
  AddRate(o, "thPostCompanyRate", transaction, fPostCompanyRate);
  AddAmount(o, "thPostDiscAmount", transaction, fPostDiscAmount);
  AddBoolean(o, "thPostDiscTaken", transaction, fPostDiscTaken);
  if (v12) {
    AddBoolean(o, "thPPDCreditNote", transaction, fPPDCreditNote);
    AddNumber(o, "thPPDDays", transaction, fPPDDays);
    AddAmount(o, "thPPDGoodsValue", transaction, fPPDGoodsValue);
    AddUnrounded(o, "thPPDPercentage", transaction, fPPDPercentage);
    AddNumber(o, "thPPDTaken", transaction, fPPDTaken);
    AddAmount(o, "thPPDVATValue", transaction, fPPDVATValue);
  }
  AddNumber(o, "thPrePost", transaction, fPrePost);
  AddDateText(o, "thPostedDate", transaction, fPostedDate);
  AddBoolean(o, "thPrinted", transaction, fPrinted);
  // Set to 0 before the read, so a toolkit error leaves that value in place and the rest of the
  // record is still written. Other kinds of exception are not caught here.
  std::int64_t process = 0;
  try {
    process = transaction.Int(fProcess);
  } catch (const EToolkitError&) {
    // An unreadable process flag is written as 0.
  }
  o.AddInteger("thProcess", process);
  AddNumber(o, "thRunNo", transaction, fRunNo);
  AddAmount(o, "thSettleDiscAmount", transaction, fSettleDiscAmount);
  AddNumber(o, "thSettleDiscDays", transaction, fSettleDiscDays);
  AddUnrounded(o, "thSettleDiscPerc", transaction, fSettleDiscPerc);
  AddAmount(o, "thSettledVAT", transaction, fSettledVAT);
  AddBoolean(o, "thSettleDiscTaken", transaction, fSettleDiscTaken);
  AddNumber(o, "thSource", transaction, fSource);
  AddBoolean(o, "thTagged", transaction, fTagged);
  AddNumber(o, "thTagNo", transaction, fTagNo);
  AddAmount(o, "thTotalCost", transaction, fTotalCost);
  AddAmount(o, "thTotalCostApport", transaction, fTotalCostApport);
  AddAmount(o, "thTotalLineDiscount", transaction, fTotalLineDiscount);
  for (std::size_t i = 0; i < std::size(kTotals); ++i) AddAmount(o, kTotalKeys[i], transaction, kTotals[i]);
  // Uses the sum returned by AddLines: a timesheet with quantities 7.5 and 2 gets 9.5. Other
  // document types do not get this key.
  if (docType == kTimesheetDocType) o.AddFloat("thTotalInvoiced", quantities);
  AddAmount(o, "thTotalOrderOS", transaction, fTotalOrderOS);
  AddAmount(o, "thTotalVAT", transaction, fTotalVAT);
  AddUnrounded(o, "thTotalWeight", transaction, fTotalWeight);
  AddNumber(o, "thTransportMode", transaction, fTransportMode);
  AddDateText(o, "thTransDate", transaction, fTransDate);
  AddNumber(o, "thTransportNature", transaction, fTransportNature);
  // The bound follows the interface, so the names of fields 11 and 12 are not read from a
  // transaction object that lacks them.
  for (std::size_t i = 0; i < (userFields11And12 ? 12u : 10u); ++i)
    AddTextValue(o, kUserFieldKeys[i], transaction, kUserFields[i]);
  // This asks the system setup, not the transaction, so the captions can be missing while the user
  // field values above are present, and the other way round.
  if (setup.Supports(kUserFieldsInterface5)) AddUserFieldCaptions(toolkit, static_cast<int>(docType), o);
  AddAmount(o, "thVATClaimed", transaction, fVATClaimed);
  AddRate(o, "thVATCompanyRate", transaction, fVATCompanyRate);
  AddDateText(o, "thVATPostDate", transaction, fVATPostDate);
  AddRate(o, "thVATDailyRate", transaction, fVATDailyRate);
  AddNumber(o, "thWeekMonth", transaction, fWeekMonth);
  AddNumber(o, "thWorkflowState", transaction, fWorkflowState);
  AddTextValue(o, "thYourRef", transaction, fYourRef);
  o.AddInteger("thYear", TransactionYear(transaction.Int(fYear)));
  // Both tn members are read for a journal only. Other documents still get the keys, with null, so
  // the set of keys does not vary with the document type here.
  if (docType == kJournalDocType) {
    AddBoolean(o, "tnAutoReversing", transaction, fAutoReversing);
    AddNumber(o, "tnVatIO", transaction, fVatIO);
  } else {
    o.AddNull("tnAutoReversing");
    o.AddNull("tnVatIO");
  }
}

}  // namespace ledgerbeam
