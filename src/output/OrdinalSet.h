#pragma once
// A set of record ordinals (0, 1, 2 ... in the order a task writes its records), one bit each from
// the lowest ordinal held: the records with rows in one file, or the records of a task that failed.
// A file that holds a million records costs 125 KB, whatever the spread of its ordinals.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ledgerbeam {

class TOrdinalSet {
 public:
  std::size_t Count() const { return FCount; }
  void Clear() {
    FWords.clear();
    FBase = 0;
    FCount = 0;
  }
  bool Contains(std::uint64_t ordinal) const {
    if (ordinal < FBase) return false;
    const std::uint64_t word = (ordinal - FBase) / 64;
    return word < FWords.size() && (FWords[word] >> (ordinal % 64) & 1) != 0;
  }
  // Adds an ordinal; answers false when it was held already.
  bool Insert(std::uint64_t ordinal) {
    const std::uint64_t aligned = ordinal - ordinal % 64;
    if (FWords.empty()) {
      FBase = aligned;
    } else if (aligned < FBase) {
      // Rare (a file's records failing after later ones did): the bits move up.
      FWords.insert(FWords.begin(), static_cast<std::size_t>((FBase - aligned) / 64), 0);
      FBase = aligned;
    }
    const std::size_t word = static_cast<std::size_t>((aligned - FBase) / 64);
    if (word >= FWords.size()) FWords.resize(word + 1, 0);
    const std::uint64_t bit = std::uint64_t{1} << (ordinal % 64);
    if ((FWords[word] & bit) != 0) return false;
    FWords[word] |= bit;
    ++FCount;
    return true;
  }
  // Calls fn(ordinal) for every ordinal held, in ascending order.
  template <class F>
  void ForEach(F&& fn) const {
    for (std::size_t w = 0; w < FWords.size(); ++w)
      for (std::uint64_t bits = FWords[w]; bits != 0; bits &= bits - 1)
        fn(FBase + w * 64 + static_cast<std::uint64_t>(std::countr_zero(bits)));
  }

 private:
  std::uint64_t FBase = 0;  // the ordinal of the first word's lowest bit (a multiple of 64)
  std::vector<std::uint64_t> FWords;
  std::size_t FCount = 0;
};

}  // namespace ledgerbeam
