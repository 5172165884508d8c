/*
 * Fills a VAT rate record from one toolkit entry, using the same name for each field and its JSON
 * key.
 */
#include "records/VATRateRecord.h"

#include "records/RecordValues.h"

namespace ledgerbeam {
namespace {
const TFieldName fSvCode("svCode"), fSvDesc("svDesc"), fSvRate("svRate"), fSvInclude("svInclude");
}

void VATRateToJSON(const std::string& code, IToolkitObject& entry, TJsonObject& record) {
  // A non-empty code is written without reading the entry's svCode.
  record.AddString("svCode", JsonText(code.empty() ? entry.Text(fSvCode) : code));
  AddTextValue(record, "svDesc", entry, fSvDesc);
  AddAmount(record, "svRate", entry, fSvRate);
  AddBoolean(record, "svInclude", entry, fSvInclude);
}

}  // namespace ledgerbeam
