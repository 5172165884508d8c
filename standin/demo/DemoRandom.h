#pragma once
// The demo's deterministic random numbers and codes, the same on every platform.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace ledgerbeam::standin {

// A small deterministic generator (splitmix64).
class TRandom {
 public:
  explicit TRandom(std::uint64_t seed) : FState(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (FState += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
  double Amount(double low, double high, int places) {
    double scale = 1;
    for (int i = 0; i < places; ++i) scale *= 10;
    const double span = (high - low) * scale;
    return low + static_cast<double>(Next() % static_cast<std::uint64_t>(span + 1)) / scale;
  }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(static_cast<int>(items.size()))];
  }

 private:
  std::uint64_t FState;
};

// A prefix followed by a zero-padded number.
inline std::string Code(const char* prefix, int n, int width = 4) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%0*d", prefix, width, n);
  return buf;
}

}  // namespace ledgerbeam::standin
