#pragma once
// Reads a fuzzer's bytes as a stream of small decisions; past the end every read
// gives zero, so any input, however short, makes a whole run.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "data/enums.h"

namespace Fuzz {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Empty() const { return pos_ >= size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint32_t U32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return v;
  }
  // lo..hi inclusive.
  std::int32_t Int(std::int32_t lo, std::int32_t hi) {
    const std::uint32_t span = static_cast<std::uint32_t>(hi - lo) + 1u;
    const std::uint32_t raw = span <= 256 ? Byte() : U32();
    return lo + static_cast<std::int32_t>(raw % span);
  }
  bool Bool() { return (Byte() & 1) != 0; }
  // Mostly small values in sixteenths, sometimes any bits at all (NaN, infinities, huge).
  float Float() {
    const std::uint8_t b = Byte();
    if (b < 240) return static_cast<float>(b) / 16.0f;
    if (b < 248) return -static_cast<float>(Byte()) / 16.0f;
    return std::bit_cast<float>(U32());
  }
  // A member of one of the data enumerations.
  template <class E>
  E Enum() {
    const auto& members = Data::EnumTable<E>::members;
    return members[Byte() % members.size()].value;
  }
  // The bytes not read yet.
  std::span<const std::uint8_t> Rest() {
    const std::span<const std::uint8_t> rest(data_ + (pos_ < size_ ? pos_ : size_), pos_ < size_ ? size_ - pos_ : 0);
    pos_ = size_;
    return rest;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// A property the code under test must keep; a break is a finding.
inline void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace Fuzz
