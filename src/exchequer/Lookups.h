#pragma once
// Code lookups: each positions one toolkit table on a code so that the caller can read the found
// record's description from that same table. A table already standing on the code is not read again.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "exchequer/LookupMemo.h"
#include "exchequer/Toolkit.h"

namespace ledgerbeam {

bool FindCostCentre(IToolkit& toolkit, std::string_view code);
bool FindDepartment(IToolkit& toolkit, std::string_view code);
bool FindLocation(IToolkit& toolkit, std::string_view code);
bool FindCustomer(IToolkit& toolkit, std::string_view code);
bool FindSupplier(IToolkit& toolkit, std::string_view code);
bool FindGLAccount(IToolkit& toolkit, std::int64_t code);

// A code's description: a cost centre's or department's name, a location's, a G/L account's, a
// trader's company name. With the open company's lookup memo a code met before is answered from
// memory without moving the table; otherwise the lookup positions the table as the Find functions
// do, and the description is read from it when it is appended (a read that fails raises then, and
// nothing is remembered). A description is used before the next lookup of the same kind.
class TDescription {
 public:
  bool Found() const { return FFound; }
  // Appends the description as a text value; nothing when the code has no record.
  void AppendTo(std::string& out);
  std::string Text();

 private:
  friend class TDescriptionLookup;
  bool FFound = false;
  const std::string* FRemembered = nullptr;
  IToolkitObject* FTable = nullptr;
  const TFieldName* FField = nullptr;
  TLookupMemo::TSlot* FSlot = nullptr;
  std::uint64_t FReservation = 0;
};

TDescription CostCentreDescription(IToolkit& toolkit, std::string_view code);
TDescription DepartmentDescription(IToolkit& toolkit, std::string_view code);
TDescription LocationName(IToolkit& toolkit, std::string_view code);
TDescription GLAccountName(IToolkit& toolkit, std::int64_t code);
TDescription CustomerCompanyName(IToolkit& toolkit, std::string_view code);
TDescription SupplierCompanyName(IToolkit& toolkit, std::string_view code);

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
