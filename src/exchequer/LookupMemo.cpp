/*
 * Picks the slot of a code and clears slots for new lookups; different codes can share a slot, so
 * the caller must compare the code itself.
 */
#include "exchequer/LookupMemo.h"

#include <functional>

namespace ledgerbeam {

TLookupMemo::TSlot& TLookupMemo::Slot(TLookupKind kind, std::size_t hash) {
  std::vector<TSlot>& slots = FSlots[static_cast<std::size_t>(kind)];
  if (slots.empty()) slots.resize(kLookupMemoSlots);
  // The mask replaces a modulo only while the slot count is a power of two: hash 16385 gives slot
  // 1.
  return slots[hash & (kLookupMemoSlots - 1)];
}

TLookupMemo::TSlot& TLookupMemo::SlotOf(TLookupKind kind, std::string_view code) {
  return Slot(kind, std::hash<std::string_view>()(code));
}

TLookupMemo::TSlot& TLookupMemo::SlotOf(TLookupKind kind, std::int64_t number) {
  // Spread neighbouring numbers (account codes in steps of ten, say) over the slots.
  return Slot(kind,
              static_cast<std::size_t>(static_cast<std::uint64_t>(number) * 0x9E3779B97F4A7C15ull >> 32));
}

// Numbers start at 1, so the 0 of an unused slot matches no reservation.
std::uint64_t TLookupMemo::Reserve(TSlot& slot) {
  slot.Complete = false;
  slot.Found = false;
  slot.Description.clear();
  slot.Reservation = ++FReservations;
  return slot.Reservation;
}

}  // namespace ledgerbeam
