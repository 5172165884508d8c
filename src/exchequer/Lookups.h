#pragma once
// Code lookups: each positions one toolkit table on a code so that the caller can read the found
// record's description from that same table. A table already standing on the code is not read again.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "exchequer/Toolkit.h"

namespace ledgerbeam {

bool FindCostCentre(IToolkit& toolkit, std::string_view code);
bool FindDepartment(IToolkit& toolkit, std::string_view code);
bool FindLocation(IToolkit& toolkit, std::string_view code);
bool FindCustomer(IToolkit& toolkit, std::string_view code);
bool FindSupplier(IToolkit& toolkit, std::string_view code);
bool FindGLAccount(IToolkit& toolkit, std::int64_t code);

struct TExchUserDefinedField {
  std::string Caption;
  bool Enabled = false;
};

// The user-defined field category of a document type (0 for none).
int UserFieldCategoryOfDocType(int docType);
std::array<TExchUserDefinedField, 12> ReadHeaderUserFieldCaptions(IToolkit& toolkit, int docType);
std::array<TExchUserDefinedField, 10> ReadLineUserFieldCaptions(IToolkit& toolkit, int docType);

// The transaction interface version that carries header user fields 11 and 12.
constexpr const char* kTransactionUserFields11And12 = "ITransaction11";

// The company's decimal places from the system setup.
struct TCompanyDecimals {
  int Quantity = 2, CostPrice = 2, SalePrice = 2;
};
TCompanyDecimals ReadCompanyDecimals(IToolkit& toolkit);

}  // namespace ledgerbeam
