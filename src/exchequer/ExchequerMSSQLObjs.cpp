/*
 * Builds T-SQL text and quotes identifiers; it returns strings only, and running them is left to
 * the caller. Both SQL functions compute a 21-byte key that begins with 0x14 and holds its integer
 * low byte first. Changing the byte order or the space padding changes the keys.
 */
#include "exchequer/ExchequerMSSQLObjs.h"

#include <initializer_list>

namespace ledgerbeam {
namespace {
std::string JoinLines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) {
    if (!text.empty()) text += "\r\n";
    text += line;
  }
  return text;
}
}  // namespace

// Casting INT to BINARY(4) puts the high byte first, so the SUBSTRING calls reverse it: 1010 is
// 000003F2 and goes in as F2030000. The final cut to 21 bytes leaves ten padding spaces after a
// nominal code, fourteen without one.
std::string TraderHistoryCodeFunctionText() {
  return JoinLines({
      "CREATE FUNCTION common.efn_CreateTraderHistoryCode (@iv_TraderCode VARCHAR(10), @iv_NominalCode INT = "
      "NULL)",
      "RETURNS VARBINARY(21)",
      "AS",
      "BEGIN",
      "  DECLARE @lv_HistoryCode VARBINARY(40)",
      "  DECLARE @lv_Nominal BINARY(4)",
      "  SET @lv_HistoryCode = 0x14 + CAST(CAST(@iv_TraderCode AS CHAR(6)) AS VARBINARY(6))",
      "  IF @iv_NominalCode IS NOT NULL",
      "  BEGIN",
      "    SET @lv_Nominal = CAST(@iv_NominalCode AS BINARY(4))",
      "    SET @lv_HistoryCode = @lv_HistoryCode + SUBSTRING(@lv_Nominal, 4, 1) + SUBSTRING(@lv_Nominal, 3, "
      "1)",
      "                          + SUBSTRING(@lv_Nominal, 2, 1) + SUBSTRING(@lv_Nominal, 1, 1)",
      "  END",
      "  SET @lv_HistoryCode = @lv_HistoryCode + CAST(REPLICATE(' ', 14) AS VARBINARY(14))",
      "  RETURN CAST(SUBSTRING(@lv_HistoryCode, 1, 21) AS VARBINARY(21))",
      "END",
  });
}

// An empty location gives 1 + 4 + 16 = 21 bytes. Otherwise 4C is added, the sum is 22 and the cut
// drops the last padded character. NULL fails the = '' test and so takes the ELSE branch.
std::string StockHistoryCodeFunctionText() {
  return JoinLines({
      "CREATE FUNCTION common.efn_CreateStockHistoryCode (@iv_FolioNumber INT, @iv_LocationCode VARCHAR(10))",
      "RETURNS VARBINARY(21)",
      "AS",
      "BEGIN",
      "  DECLARE @lv_Folio BINARY(4)",
      "  DECLARE @lv_FolioBytes VARBINARY(4)",
      "  DECLARE @lv_HistoryCode VARBINARY(40)",
      "  SET @lv_Folio = CAST(@iv_FolioNumber AS BINARY(4))",
      "  SET @lv_FolioBytes = SUBSTRING(@lv_Folio, 4, 1) + SUBSTRING(@lv_Folio, 3, 1) + SUBSTRING(@lv_Folio, "
      "2, 1)",
      "                       + SUBSTRING(@lv_Folio, 1, 1)",
      "  IF @iv_LocationCode = ''",
      "    SET @lv_HistoryCode = 0x14 + @lv_FolioBytes + CAST(CAST('' AS CHAR(16)) AS VARBINARY(16))",
      "  ELSE",
      "    SET @lv_HistoryCode = 0x144C + @lv_FolioBytes",
      "                          + CAST(CAST(ISNULL(@iv_LocationCode, '') AS CHAR(16)) AS VARBINARY(16))",
      "  RETURN CAST(SUBSTRING(@lv_HistoryCode, 1, 21) AS VARBINARY(21))",
      "END",
  });
}

// Without the doubling, a bracket inside the name would end the identifier early: a]b becomes
// [a]]b].
std::string QuoteSQLName(const std::string& name) {
  std::string quoted = "[";
  for (char c : name) {
    quoted.push_back(c);
    if (c == ']') quoted.push_back(']');
  }
  quoted.push_back(']');
  return quoted;
}

}  // namespace ledgerbeam
