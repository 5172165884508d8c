/*
 * Finds codes in toolkit tables and reads their descriptions, and also reads user-field captions
 * and decimal places from the system setup. A description lookup asks the memo first; on a miss it
 * runs the matching Find function, reserves the slot and returns a TDescription tied to the table.
 * The text is read only in AppendTo, which also completes the slot. The table must therefore stay
 * on the found record until then.
 */
#include "exchequer/Lookups.h"

#include "common/Conventions.h"
#include "exchequer/Exchequer.h"

namespace ledgerbeam {
namespace {

const TFieldName fCdCode("cdCode");
const TFieldName fLoCode("loCode");
const TFieldName fAcCode("acCode");
const TFieldName fGlCode("glCode");

bool FindCode(ITable& table, const TFieldName& codeField, std::string_view code) {
  // A blank code is refused first, as it would otherwise equal the blank field of a table that
  // stands on no code.
  if (TrimText(code).empty()) return false;
  const std::string wanted = UpperCase(std::string(TrimRightText(code)));
  // The wanted code is upper-cased and loses its trailing blanks before the comparison, so "ab "
  // matches a record "AB" without a read. The key below is built from the code as given.
  if (TrimRightText(table.Text(codeField)) == wanted) return true;
  table.SetIndexNumber(0);
  return ReadFound(table, table.ReadEqual(table.BuildKey(code)), "a code's record");
}

}  // namespace

bool FindCostCentre(IToolkit& toolkit, std::string_view code) {
  return FindCode(toolkit.Table(TToolkitTable::ttCostCentres), fCdCode, code);
}
bool FindDepartment(IToolkit& toolkit, std::string_view code) {
  return FindCode(toolkit.Table(TToolkitTable::ttDepartments), fCdCode, code);
}
bool FindLocation(IToolkit& toolkit, std::string_view code) {
  return FindCode(toolkit.Table(TToolkitTable::ttLocations), fLoCode, code);
}
bool FindCustomer(IToolkit& toolkit, std::string_view code) {
  return FindCode(toolkit.Table(TToolkitTable::ttCustomers), fAcCode, code);
}
bool FindSupplier(IToolkit& toolkit, std::string_view code) {
  return FindCode(toolkit.Table(TToolkitTable::ttSuppliers), fAcCode, code);
}

bool FindGLAccount(IToolkit& toolkit, std::int64_t code) {
  // Refused before the comparison, so that 0 cannot match a table whose glCode reads as 0.
  if (code < 1) return false;
  ITable& table = toolkit.Table(TToolkitTable::ttGeneralLedger);
  if (table.Int(fGlCode) == code) return true;
  table.SetIndexNumber(0);
  return ReadFound(table, table.ReadEqual(table.BuildKey(code)), "the G/L account");
}

// Starts with an empty memo, so answers from an earlier one are forgotten. A TDescription made
// before holds raw pointers into the old memo and must not be used after this call.
void IToolkit::StartLookupMemo() {
  FLookupMemo = std::make_shared<TLookupMemo>();
}

void TDescription::AppendTo(std::string& out) {
  if (!FFound) return;
  if (FRemembered != nullptr) {
    out.append(*FRemembered);
    return;
  }
  // Marks where the new text begins, since out may already hold other output: with 20 characters
  // present, only those from position 20 on are remembered.
  const std::size_t start = out.size();
  AppendJsonTextValue(out, FTable->Text(*FField));
  // Remembered only when read, and only into the slot reserved for this lookup.
  if (FSlot != nullptr && FSlot->Reservation == FReservation) {
    FSlot->Description.assign(out, start);
    FSlot->Found = true;
    FSlot->Complete = true;
  }
}

std::string TDescription::Text() {
  std::string text;
  AppendTo(text);
  return text;
}

// Fills the private fields of TDescription as its friend. One template serves text and numeric
// codes; the overloads of Holds and Keep choose the slot member by the code's type.
class TDescriptionLookup {
 public:
  template <typename TCode, typename TFind>
  static TDescription LookUp(IToolkit& toolkit, TLookupKind kind, TToolkitTable table,
                             const TFieldName& field, TCode code, TFind find) {
    TDescription d;
    TLookupMemo* memo = toolkit.LookupMemo();
    TLookupMemo::TSlot* slot = nullptr;
    if (memo != nullptr) {
      slot = &memo->SlotOf(kind, code);
      // Both tests are needed: another code may own the slot, and a reserved slot already carries
      // its code while its description is still unread.
      if (slot->Complete && Holds(*slot, code)) {
        d.FFound = slot->Found;
        // Points into the slot rather than copying, so a later lookup that takes the same slot
        // changes this text.
        d.FRemembered = &slot->Description;
        return d;
      }
    }
    // Runs before the slot is reserved, so a lookup that raises leaves the slot's earlier answer
    // intact.
    d.FFound = find(toolkit, code);
    if (slot != nullptr) {
      const std::uint64_t reservation = memo->Reserve(*slot);
      Keep(*slot, code);
      // A code without a record is answered in full; a found one when its description is read.
      if (!d.FFound) {
        slot->Complete = true;
      } else {
        // If this lookup holds reservation 5 and another then takes the slot as 6, AppendTo still
        // writes its text but stores nothing.
        d.FSlot = slot;
        d.FReservation = reservation;
      }
    }
    if (d.FFound) {
      // Keeps the table, not the record: if the table moves before AppendTo, the text comes from
      // the record it then stands on.
      d.FTable = &toolkit.Table(table);
      d.FField = &field;
    }
    return d;
  }

 private:
  // Compares the code exactly as given, so "ab" and "AB" are remembered separately although
  // FindCode treats them alike.
  static bool Holds(const TLookupMemo::TSlot& slot, std::string_view code) { return slot.Code == code; }
  static bool Holds(const TLookupMemo::TSlot& slot, std::int64_t number) { return slot.Number == number; }
  static void Keep(TLookupMemo::TSlot& slot, std::string_view code) { slot.Code.assign(code); }
  static void Keep(TLookupMemo::TSlot& slot, std::int64_t number) { slot.Number = number; }
};

namespace {
const TFieldName fCdName("cdName"), fLoName("loName"), fGlName("glName"), fAcCompany("acCompany");
}  // namespace

TDescription CostCentreDescription(IToolkit& toolkit, std::string_view code) {
  return TDescriptionLookup::LookUp(toolkit, TLookupKind::lkCostCentre, TToolkitTable::ttCostCentres, fCdName,
                                    code, FindCostCentre);
}
TDescription DepartmentDescription(IToolkit& toolkit, std::string_view code) {
  return TDescriptionLookup::LookUp(toolkit, TLookupKind::lkDepartment, TToolkitTable::ttDepartments, fCdName,
                                    code, FindDepartment);
}
TDescription LocationName(IToolkit& toolkit, std::string_view code) {
  return TDescriptionLookup::LookUp(toolkit, TLookupKind::lkLocation, TToolkitTable::ttLocations, fLoName,
                                    code, FindLocation);
}
TDescription GLAccountName(IToolkit& toolkit, std::int64_t code) {
  return TDescriptionLookup::LookUp(toolkit, TLookupKind::lkGLAccount, TToolkitTable::ttGeneralLedger,
                                    fGlName, code, FindGLAccount);
}
TDescription CustomerCompanyName(IToolkit& toolkit, std::string_view code) {
  return TDescriptionLookup::LookUp(toolkit, TLookupKind::lkCustomer, TToolkitTable::ttCustomers, fAcCompany,
                                    code, FindCustomer);
}
TDescription SupplierCompanyName(IToolkit& toolkit, std::string_view code) {
  return TDescriptionLookup::LookUp(toolkit, TLookupKind::lkSupplier, TToolkitTable::ttSuppliers, fAcCompany,
                                    code, FindSupplier);
}

// Several types share a category: 0 and 2 to 6 give 1, while 1 alone gives 2. From 22 to 32 the
// category is the type less 13, so 22 gives 9 and 32 gives 19. Types not listed, such as 10 and
// 21, give 0, and the caption readers then return blank, disabled fields without touching the
// setup.
int UserFieldCategoryOfDocType(int docType) {
  switch (docType) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
      return 1;
    case 1:
      return 2;
    case 7:
      return 3;
    case 8:
    case 9:
      return 4;
    case 11:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
      return 5;
    case 12:
      return 6;
    case 18:
      return 7;
    case 19:
    case 20:
      return 8;
    case 22:
      return 9;
    case 23:
      return 10;
    case 24:
      return 11;
    case 25:
      return 12;
    case 26:
      return 13;
    case 27:
      return 14;
    case 28:
      return 15;
    case 29:
      return 16;
    case 30:
      return 17;
    case 31:
      return 18;
    case 32:
      return 19;
    default:
      return 0;
  }
}

namespace {

// Expands indexes 0 to N-1 into names numbered from 1, so element 0 is HeaderCaption1. The array
// is built in one expression because TFieldName has no default constructor.
template <std::size_t... I>
std::array<TFieldName, sizeof...(I)> MakeNames(const char* prefix, std::index_sequence<I...>) {
  return {TFieldName(std::string(prefix) + std::to_string(I + 1))...};
}

const auto kHeaderCaptions = MakeNames("HeaderCaption", std::make_index_sequence<12>());
const auto kHeaderEnabled = MakeNames("HeaderEnabled", std::make_index_sequence<12>());
const auto kLineCaptions = MakeNames("LineCaption", std::make_index_sequence<10>());
const auto kLineEnabled = MakeNames("LineEnabled", std::make_index_sequence<10>());
}  // namespace

std::array<TExchUserDefinedField, 12> ReadHeaderUserFieldCaptions(IToolkit& toolkit, int docType) {
  std::array<TExchUserDefinedField, 12> fields{};
  const int category = UserFieldCategoryOfDocType(docType);
  if (category == 0) return fields;
  // Without the newer interface only ten fields are read; the last two entries stay blank and
  // disabled, so the array size does not tell how many fields the toolkit has.
  const std::size_t count =
      toolkit.Table(TToolkitTable::ttTransactions).Supports(kTransactionUserFields11And12) ? 12 : 10;
  IToolkitObject& setup = toolkit.SystemSetup().UserFields(category);
  for (std::size_t i = 0; i < count; ++i) {
    fields[i].Caption = JsonText(setup.Text(kHeaderCaptions[i]));
    fields[i].Enabled = setup.Int(kHeaderEnabled[i]) != 0;
  }
  return fields;
}

std::array<TExchUserDefinedField, 10> ReadLineUserFieldCaptions(IToolkit& toolkit, int docType) {
  std::array<TExchUserDefinedField, 10> fields{};
  const int category = UserFieldCategoryOfDocType(docType);
  if (category == 0) return fields;
  IToolkitObject& setup = toolkit.SystemSetup().UserFields(category);
  // Lines have ten fields whatever the transaction interface, so no version test is made here.
  for (std::size_t i = 0; i < 10; ++i) {
    fields[i].Caption = JsonText(setup.Text(kLineCaptions[i]));
    fields[i].Enabled = setup.Int(kLineEnabled[i]) != 0;
  }
  return fields;
}

TCompanyDecimals ReadCompanyDecimals(IToolkit& toolkit) {
  static const TFieldName fQty("ssQtyDecimals"), fCost("ssCostDecimals"), fSales("ssSalesDecimals");
  ISystemSetup& setup = toolkit.SystemSetup();
  // The values fill the struct by position, so this order must follow its members: quantity, cost,
  // sale. All three are int, and a swap would compile unnoticed.
  return {static_cast<int>(setup.Int(fQty)), static_cast<int>(setup.Int(fCost)),
          static_cast<int>(setup.Int(fSales))};
}

}  // namespace ledgerbeam
