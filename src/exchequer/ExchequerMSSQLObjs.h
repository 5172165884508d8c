#pragma once
// The SQL texts of the two helper functions placed in the shared schema "common" of an SQL-edition
// Exchequer database, which compute the binary history codes of trader and stock history.
#include <string>

namespace ledgerbeam {

std::string TraderHistoryCodeFunctionText();
std::string StockHistoryCodeFunctionText();
// An SQL Server identifier in brackets, with "]" doubled.
std::string QuoteSQLName(const std::string& name);

}  // namespace ledgerbeam
