/*
 * Cleans up typed chat text and formats message times. Trim and CodePoints walk UTF-8 through
 * Decode, which gives one character and its length at a time, so they do not cut a valid character
 * in half. DoubleApostrophes and ChatTime work on plain bytes.
 */
#include "screens/social/social_text.h"

#include <cstdint>
#include <optional>

#include "data/date_time.h"
#include "data/value_text.h"

namespace {

// The code point that starts at `i` and its length in bytes (1 for a broken byte).
std::uint32_t Decode(std::string_view s, std::size_t i, std::size_t& length) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t n = 1;
  std::uint32_t cp = b;
  if (b >= 0xF0 && b < 0xF8) {
    n = 4;
    cp = b & 0x07u;
  } else if (b >= 0xE0) {
    n = 3;
    cp = b & 0x0Fu;
  } else if (b >= 0xC0) {
    n = 2;
    cp = b & 0x1Fu;
  }
  // Plain ASCII, stray continuation bytes and bytes from 0xF8 up end here as one-byte steps. The
  // size test also keeps the loop below from reading past a character cut off at the end of the
  // text.
  if (b < 0xC0 || b >= 0xF8 || i + n > s.size()) {
    length = 1;
    return b;
  }
  for (std::size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0u) != 0x80u) {
      length = 1;
      return b;
    }
    // Each continuation byte adds six bits. For E3 80 80 the value goes 3, 192, 12288, which is
    // 0x3000, the ideographic space.
    cp = (cp << 6) | (c & 0x3Fu);
  }
  length = n;
  return cp;
}

bool IsSpace(std::uint32_t cp) {
  if (cp == ' ' || (cp >= 9 && cp <= 13)) return true;
  switch (cp) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000: return true;
    default: return cp >= 0x2000 && cp <= 0x200A;
  }
}

}  // namespace

std::string SocialText::Trim(std::string_view utf8) {
  std::size_t begin = 0;
  while (begin < utf8.size()) {
    std::size_t n = 0;
    if (!IsSpace(Decode(utf8, begin, n))) break;
    begin += n;
  }
  // Walk forward once more to find the end of the last non-space character.
  std::size_t end = begin;
  // The end moves only after a non-space character, so inner spaces survive: for " a b " begin is
  // 1, end is 4 and the result is "a b". Text of spaces only leaves end at begin and gives an
  // empty string.
  for (std::size_t i = begin; i < utf8.size();) {
    std::size_t n = 0;
    const bool space = IsSpace(Decode(utf8, i, n));
    i += n;
    if (!space) end = i;
  }
  return std::string(utf8.substr(begin, end - begin));
}

std::size_t SocialText::CodePoints(std::string_view utf8) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < utf8.size(); ++count) {
    std::size_t n = 0;
    // Decode reports a length of at least 1, so the loop always moves on.
    Decode(utf8, i, n);
    i += n;
  }
  return count;
}

std::string SocialText::DoubleApostrophes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out.push_back(c);
    // Working by bytes is enough, as an apostrophe byte never occurs inside a longer UTF-8
    // character.
    if (c == '\'') out.push_back('\'');
  }
  return out;
}

std::string SocialText::ChatTime(std::string_view text) {
  // The server may write a space between the date and the time.
  std::string iso(text);
  if (iso.size() > 10 && iso[10] == ' ') iso[10] = 'T';
  const Data::DateTime when = Data::ParseDateTime(iso).value_or(Data::DateTime::MinValue());
  // FormatDateTime starts with yyyy-MM-ddTHH:mm:ss.
  std::string formatted = Data::FormatDateTime(when);
  // 19 is the length of date, separator and time (10 + 1 + 8); anything after the seconds is cut
  // off.
  if (formatted.size() > 19) formatted.resize(19);
  if (formatted.size() > 10) formatted[10] = ' ';
  return formatted;
}
