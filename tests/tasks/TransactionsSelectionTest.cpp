// The query that lists an SQL-edition company's transactions.
#include <gtest/gtest.h>

#include "tasks/kinds/TransactionsSQLTask.h"

namespace ledgerbeam::testing {
namespace {

using namespace std::chrono;
using TDate = TExportTransactions::TDate;

// Compares the complete query text, so spacing and clause order count as well. Each case names the
// settings that add or drop a clause.
TEST(TransactionsSelection, QueryTexts) {
  // The trailing space matters, because every further clause is appended directly to this text.
  const std::string base =
      "SELECT thOurRef, thPeriod, thYear FROM DOCUMENT WHERE (thDocType NOT BETWEEN 46 AND 50) ";
  // A date left at its default, none, stands for one that was not given.
  const TDate since = year(2023) / March / 5, upto = year(2024) / December / 31, none;
  struct TCase {
    const char* Name;
    int StartPeriod, StartYear, FinishPeriod, FinishYear;
    bool CreationFilters, ByStart;
    TDate Since;
    bool ByEnd;
    TDate Upto;
    std::string Expected;
  };
  // Years appear in the query as the offset from 1900, so 2021 becomes 121 and 2000 becomes 100.
  // The start and finish clauses drop out separately when they are at 01/1900 and 99/9999. A
  // creation-date clause needs three things at once: creation filters offered, its flag set and a
  // date given.
  const TCase cases[] = {
      {"default range, no filter", 1, 1900, 99, 9999, true, false, none, false, none,
       base + "ORDER BY thYear, thPeriod"},
      {"a set range", 3, 2021, 2, 2022, true, false, none, false, none,
       base + "AND ((thYear > 121) OR ((thYear = 121) AND (thPeriod >= 3))) "
              "AND ((thYear < 122) OR ((thYear = 122) AND (thPeriod <= 2))) ORDER BY thYear, thPeriod"},
      {"start only", 1, 2000, 99, 9999, true, false, none, false, none,
       base + "AND ((thYear > 100) OR ((thYear = 100) AND (thPeriod >= 1))) ORDER BY thYear, thPeriod"},
      {"both creation dates", 1, 1900, 99, 9999, true, true, since, true, upto,
       base +
           "AND (thCreationDate >= '20230305') AND (thCreationDate <= '20241231') ORDER BY thYear, thPeriod"},
      {"creation dates ticked without dates", 1, 1900, 99, 9999, true, true, none, true, none,
       base + "ORDER BY thYear, thPeriod"},
      {"creation dates not ticked", 1, 1900, 99, 9999, true, false, since, false, upto,
       base + "ORDER BY thYear, thPeriod"},
      {"no creation date offered", 1, 1900, 99, 9999, false, true, since, true, upto,
       base + "ORDER BY thYear, thPeriod"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(
        TExportTransactions_MSSQL::SelectionSQL(c.StartPeriod, c.StartYear, c.FinishPeriod, c.FinishYear,
                                                c.CreationFilters, c.ByStart, c.Since, c.ByEnd, c.Upto),
        c.Expected)
        << c.Name;
}

}  // namespace
}  // namespace ledgerbeam::testing
