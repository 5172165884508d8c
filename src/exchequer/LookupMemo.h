#pragma once
// What the program remembers of the open company's code lookups: for each kind of lookup, codes met
// before, whether each was found and its description. Bounded: a kind keeps at most
// kLookupMemoSlots codes, each in the slot its hash gives, where a later code takes its place; memory
// stays the same whatever the size of the company, and a code met again after losing its slot is
// simply looked up again.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ledgerbeam {

enum class TLookupKind : std::uint8_t {
  lkCostCentre,
  lkDepartment,
  lkLocation,
  lkGLAccount,
  lkCustomer,
  lkSupplier
};
constexpr std::size_t kLookupKindCount = 6;
constexpr std::size_t kLookupMemoSlots = 16384;  // a power of two

class TLookupMemo {
 public:
  struct TSlot {
    std::string Code;         // a text code, as the record gave it
    std::int64_t Number = 0;  // a numeric code
    std::string Description;  // as a text value
    bool Found = false;
    // Set once the slot holds a code's whole answer; until then (a lookup whose description is
    // still to be read) the slot remembers nothing.
    bool Complete = false;
    // The lookup that filled the slot last, so that a description read later goes only into the
    // slot that was reserved for it.
    std::uint64_t Reservation = 0;
  };

  // The slot of a code: it remembers the code when it is complete and holds that code.
  TSlot& SlotOf(TLookupKind kind, std::string_view code);
  TSlot& SlotOf(TLookupKind kind, std::int64_t number);
  // Empties a slot for the lookup of a code and answers the reservation that may complete it.
  std::uint64_t Reserve(TSlot& slot);

 private:
  TSlot& Slot(TLookupKind kind, std::size_t hash);
  std::vector<TSlot> FSlots[kLookupKindCount];  // allocated on first use of a kind
  std::uint64_t FReservations = 0;
};

}  // namespace ledgerbeam
