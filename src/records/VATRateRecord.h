#pragma once
// The VAT rate record.
#include <string>

#include "exchequer/Toolkit.h"
#include "records/JsonValue.h"

namespace ledgerbeam {

// Fills the record from a VAT rate entry; `code` is the code the entry was asked for (the entry's
// own code is used only when it is empty).
void VATRateToJSON(const std::string& code, IToolkitObject& entry, TJsonObject& record);

}  // namespace ledgerbeam
