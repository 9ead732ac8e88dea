/*
 * Steps through UTF-8 one code point at a time. Length, Offset and Prefix all move by
 * NextCodePoint, so their counts agree even on malformed text, and each costs time in proportion
 * to the bytes walked.
 */
#include "engine/utf8.h"

namespace Engine::Utf8 {

char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  if (b < 0x80) {
    ++i;
    return b;
  }
  int extra = (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
  // A bad or truncated sequence advances by one byte, so callers' loops always end. A lone E2 80
  // therefore counts as two code points.
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return U'\uFFFD';
  }
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three extra bytes.
  // C3 A9 gives 3, then (3 << 6) | 0x29 = U+00E9.
  char32_t cp = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char c = byte(i + static_cast<std::size_t>(k));
    if ((c & 0xC0) != 0x80) {
      ++i;
      return U'\uFFFD';
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

Strong StrongDirection(char32_t cp) {
  if ((cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF))
    return Strong::Right;
  // Must come before the test below 0xC0, which would make ASCII letters neutral. What passes
  // every test, such as Cyrillic, counts as Left.
  if ((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z')) return Strong::Left;
  if (cp < 0xC0) return Strong::None;                     // digits, punctuation, symbols
  if (cp == 0xD7 || cp == 0xF7) return Strong::None;      // multiplication and division signs
  if (cp >= 0x2000 && cp <= 0x2BFF) return Strong::None;  // punctuation, arrows, shapes
  if (cp >= 0x3000 && cp <= 0x303F) return Strong::None;  // CJK punctuation
  if (cp >= 0xFF00 && cp <= 0xFF20) return Strong::None;  // full-width punctuation and digits
  if (cp == 0xFFFD) return Strong::None;
  return Strong::Left;
}

std::size_t Length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size();) {
    NextCodePoint(s, i);
    ++n;
  }
  return n;
}

std::size_t Offset(std::string_view s, std::size_t index) {
  std::size_t i = 0;
  while (index > 0 && i < s.size()) {
    NextCodePoint(s, i);
    --index;
  }
  return i;
}

std::string Prefix(std::string_view s, std::size_t count) { return std::string(s.substr(0, Offset(s, count))); }

std::string StripControl(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  // Going by bytes cannot split a character, as every byte of a multi-byte sequence is 0x80 or
  // above. Tabs and line breaks are dropped too.
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) continue;
    out.push_back(ch);
  }
  return out;
}

}  // namespace Engine::Utf8
