#pragma once
// A range of stock codes walked on the stock list's code index: from the first code at or after the
// start code (or the first item), up to the end code. The end is tested on the current item's code
// trimmed, compared character by character (UTF-16 code units, case-sensitive) with the end code as
// given, so that "C1" lies beyond "C" and every code beginning with an upper-case letter lies before
// "c".
#include <string>

#include "common/Conventions.h"
#include "common/Utf8.h"
#include "exchequer/Toolkit.h"

namespace ledgerbeam {

struct TStockCodeRange {
  std::string StartCode, EndCode;  // empty: from the first item, to the last

  // Sets the code index and reads the first item of the range.
  TReadStatus Open(ITable& stock) const {
    stock.SetIndexNumber(0);
    return StartCode.empty() ? stock.ReadFirst() : stock.ReadGreaterOrEqual(stock.BuildKey(StartCode));
  }
  // Whether the item the list stands on lies beyond the end.
  bool Beyond(IToolkitObject& stock) const {
    static const TFieldName fStCode("stCode");
    return !EndCode.empty() && CompareUtf16(TrimText(stock.Text(fStCode)), EndCode) > 0;
  }
};

}  // namespace ledgerbeam
