#include "engine/utf8.h"

namespace Engine::Utf8 {

namespace {
std::size_t SeqLen(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;
}
std::size_t Next(std::string_view s, std::size_t i) {
  std::size_t n = SeqLen(static_cast<unsigned char>(s[i]));
  if (i + n > s.size()) return i + 1;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return i + 1;
  return i + n;
}
}  // namespace

std::size_t Length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); i = Next(s, i)) ++n;
  return n;
}

std::size_t Offset(std::string_view s, std::size_t index) {
  std::size_t i = 0;
  while (index > 0 && i < s.size()) {
    i = Next(s, i);
    --index;
  }
  return i;
}

std::string Prefix(std::string_view s, std::size_t count) { return std::string(s.substr(0, Offset(s, count))); }

std::string StripControl(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) continue;
    out.push_back(ch);
  }
  return out;
}

}  // namespace Engine::Utf8
