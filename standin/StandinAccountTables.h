#pragma once
// The stand-in's customer and supplier accounts with their lists: contacts (with their roles),
// prices and discounts (with their quantity breaks) and multi-buy deals. The account's sub-objects
// (address, delivery address, balance) are columns of the account's own row.
#include <vector>

#include "standin/StandinSchema.h"

namespace ledgerbeam::standin {

void AddAccountTables(std::vector<TTableDef>& tables);

}  // namespace ledgerbeam::standin
