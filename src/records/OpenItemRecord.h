#pragma once
// Open items: the flat record of one outstanding transaction of the sales or purchase ledger, with
// its values in the transaction's currency and in base currency.
#include <string>

#include "exchequer/Toolkit.h"
#include "records/JsonValue.h"

namespace ledgerbeam {

// The transaction `transaction` stands on; the record ends with the company's ID.
void OpenItemToJSON(IToolkit& toolkit, ITable& transaction, TJsonObject& o, const std::string& companyID);

}  // namespace ledgerbeam
