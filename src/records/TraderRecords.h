#pragma once
// Customers and suppliers: the record of one trader account with its contacts, prices and
// discounts (with their quantity breaks), multi-buy deals, links and notes. A failing toolkit read
// raises EToolkitError and leaves the record partly filled.
#include <string>

#include "exchequer/Toolkit.h"
#include "records/JsonValue.h"
#include "records/PricingRecords.h"  // the quantity breaks' interface identifiers

namespace ledgerbeam {

// Capabilities of the account objects, asked for by interface version or identifier; the keys that
// depend on one are left out when the object does not offer it.
constexpr const char* kAccountOrderPayments = "{5FD76D55-DD32-491E-A721-7D1AA71387E9}";
constexpr const char* kAccountContacts = "{668A5C93-6392-4091-8442-1DBFACD367D7}";
constexpr const char* kAccountQR = "{11300117-B60B-4AE1-966F-5C9A1EB4AFEE}";
constexpr const char* kAccountInterface5 = "IAccount5";  // direct-debit mandate
constexpr const char* kAccountInterface6 = "IAccount6";  // delivery post code
constexpr const char* kAccountInterface7 = "IAccount7";  // long code and sub-type
constexpr const char* kAccountPPD = "{9FE8B82A-1E54-4FB5-8CD3-ECBB019D4CBC}";
constexpr const char* kDiscountEffectiveDates = "{3AF9A146-8C42-4FF4-81C9-1B12F1DFDF73}";
// The user-field settings are used through version 4 (without asking); version 5 carries the
// captions of the account user fields.
constexpr const char* kUserFieldsInterface4 = "ISystemSetupUserFields4";

// The user-field categories of the customer and the supplier ledger (15 fields each).
constexpr int kCustomerUserFieldCategory = 20;
constexpr int kSupplierUserFieldCategory = 21;

struct TTraderOptions {
  bool IsCustomer = true;
  bool IncludeLinks = false, IncludeNotes = false, IncludeContacts = false, IncludeDiscounts = false;
  std::string CompanyDataFolder;  // link file names are resolved against it
  // The account's creation date (the SQL edition's created-since filter), written last when set.
  const std::string* CreationDate = nullptr;
};

// The trader `account` stands on.
void TraderToJSON(IToolkit& toolkit, ITable& account, TJsonObject& o, const TTraderOptions& options);

// The captions of the account status, discount, quantity break and multi-buy types.
std::string AccountStatusCaption(std::int64_t status);

}  // namespace ledgerbeam
