/*
 * Writes one transaction as a flat JSON object, taking its values from the transaction row, the
 * related account and the currency record in the system setup. Members appear in the text in the
 * order they are added here, so moving a call changes the output. Values that cannot be found are
 * handled in two ways: the account name stays as an empty string, while two delivery members are
 * left out.
 */
#include "records/OpenItemRecord.h"

#include "common/Conventions.h"
#include "records/RecordValues.h"
#include "records/TransactionRecords.h"

namespace ledgerbeam {
namespace {

// The "th" fields are read from the transaction, the "ac" fields from its account and the "sc"
// fields from the currency record.
const TFieldName fOurRef("thOurRef"), fAcCode("thAcCode"), fTransDate("thTransDate"), fDueDate("thDueDate"),
    fYourRef("thYourRef"), fAltRef("thLongYourRef"), fCurrency("thCurrency"),
    fDeliveryPostcode("thDeliveryPostcode"), fDeliveryCountryCode("thDeliveryCountryCode"),
    fAccCode("acCode"), fAccCompany("acCompany"), fScDesc("scDesc"), fScSymbol("scSymbol");
// The toolkit's totals of kinds 0, 3, 1 and 4: total and outstanding, in the transaction's currency
// and in base currency.
const TFieldName fTotalInCurr("thTotals0"), fOutstandingInCurr("thTotals3"), fTotalInBase("thTotals1"),
    fOutstandingInBase("thTotals4");
// Fields and keys are paired by position, and the loop takes its length from the field table, so a
// line added here needs its key at the same place in kDelAddressKeys. The user fields below work
// the same way.
const TFieldName kDelAddress[] = {TFieldName("thDelAddressLine1"), TFieldName("thDelAddressLine2"),
                                  TFieldName("thDelAddressLine3"), TFieldName("thDelAddressLine4"),
                                  TFieldName("thDelAddressLine5")};
const TJsonKey kDelAddressKeys[] = {"DelAddr1", "DelAddr2", "DelAddr3", "DelAddr4", "DelAddr5"};
const TFieldName kUserFields[] = {TFieldName("thUserField1"), TFieldName("thUserField2"),
                                  TFieldName("thUserField3"), TFieldName("thUserField4"),
                                  TFieldName("thUserField5"), TFieldName("thUserField6"),
                                  TFieldName("thUserField7"), TFieldName("thUserField8"),
                                  TFieldName("thUserField9"), TFieldName("thUserField10")};
const TJsonKey kUserFieldKeys[] = {"UDF1", "UDF2", "UDF3", "UDF4", "UDF5",
                                   "UDF6", "UDF7", "UDF8", "UDF9", "UDF10"};

}  // namespace

void OpenItemToJSON(IToolkit& toolkit, ITable& transaction, TJsonObject& o, const std::string& companyID) {
  AddTextValue(o, "OurRef", transaction, fOurRef);
  const std::string accountCode(transaction.Text(fAcCode));
  AppendJsonTextValue(o.AddStringText("AccountNo"), accountCode);
  // Added before the account is looked at, so the member is present, though empty, when the code
  // is blank or the account found has no code. The reference points into the object's member
  // storage, so it must be filled before any other member is added.
  std::string& accountName = o.AddStringText("AccountName");
  if (!TrimText(accountCode).empty()) {
    // The account is asked for only when the transaction has a code that is not blank.
    IToolkitObject& account = transaction.Related("Account");
    if (!TrimText(account.Text(fAccCode)).empty())
      AppendJsonTextValue(accountName, account.Text(fAccCompany));
  }
  AddDateText(o, "TranDate", transaction, fTransDate);
  AddDateText(o, "DueDate", transaction, fDueDate);
  AddTextValue(o, "YourRef", transaction, fYourRef);
  AddTextValue(o, "AltRef", transaction, fAltRef);
  // The currency comes from the toolkit's setup by the number stored in the transaction, and gives
  // both the symbol and the description.
  IToolkitObject& currency = toolkit.SystemSetup().Currency(static_cast<int>(transaction.Int(fCurrency)));
  AddCurrencySymbol(o, "Currency", currency, fScSymbol);
  AddTextValue(o, "CurrencyDescription", currency, fScDesc);
  AddAmount(o, "TotalInCurr", transaction, fTotalInCurr);
  AddAmount(o, "OutstandingInCurr", transaction, fOutstandingInCurr);
  AddAmount(o, "TotalInBase", transaction, fTotalInBase);
  AddAmount(o, "OutstandingInBase", transaction, fOutstandingInBase);
  for (std::size_t i = 0; i < std::size(kDelAddress); ++i)
    AddTextValue(o, kDelAddressKeys[i], transaction, kDelAddress[i]);
  // Without the interface the member is missing altogether rather than empty, so the number of
  // members can differ between transactions. DelCountry depends on an interface of its own.
  if (transaction.Supports(kTransactionInterface10))
    AddTextValue(o, "DelPostCode", transaction, fDeliveryPostcode);
  if (transaction.Supports(kAddressInterface2))
    AddTextValue(o, "DelCountry", transaction, fDeliveryCountryCode);
  for (std::size_t i = 0; i < std::size(kUserFields); ++i)
    AddTextValue(o, kUserFieldKeys[i], transaction, kUserFields[i]);
  o.AddString("CompanyID", PlainText(companyID));
}

}  // namespace ledgerbeam
