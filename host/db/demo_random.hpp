// The demo generator's own pseudo-random numbers: splitmix64, integer
// arithmetic only, so that a seed gives the same sequence on every machine
// and compiler (std::rand and the standard distributions promise neither).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace travex::host::db {

class DemoRandom {
 public:
  explicit DemoRandom(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A whole number in [lo, hi].
  long long between(long long lo, long long hi) {
    return lo + static_cast<long long>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  // True in percent cases out of 100.
  bool chance(int percent) { return between(1, 100) <= percent; }
  std::size_t index(std::size_t size) { return static_cast<std::size_t>(next() % size); }
  template <typename T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[index(N)];
  }
  template <typename T>
  const T& pick(const std::vector<T>& items) {
    return items[index(items.size())];
  }
  // One of a braced list: oneOf({"23", "8", "5"}).
  template <typename T>
  T oneOf(std::initializer_list<T> items) {
    return *(items.begin() + index(items.size()));
  }
  // count decimal digits.
  std::string digits(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out.push_back(static_cast<char>('0' + between(0, 9)));
    return out;
  }

 private:
  std::uint64_t state_;
};

}  // namespace travex::host::db
