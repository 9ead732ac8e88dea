/*
 * Converts player text to and from Base64 and checks or produces account text: email addresses,
 * numeric codes and MD5 digests. EncodeString repairs malformed UTF-8 before encoding, and
 * DecodeString repairs what it decodes, so the bytes on both sides of the Base64 step are valid
 * UTF-8. The address check trims white space, splits at the last @ and passes each half to small
 * grammar predicates. The functions share no mutable state, so they can be called in any order.
 * Only the random code and the digest depend on OpenSSL, and they throw std::runtime_error when it
 * reports failure.
 */
#include "data/text.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace Data {
namespace {

// A character's index is its six-bit value, so the order must stay the inverse of Base64Value.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Returns -1 for anything outside the alphabet, including '=', which is how Base64Decode rejects
// padding in the middle of a text.
int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Decodes standard padded Base64, ignoring white space as the server does;
// false when the text is not Base64.
bool Base64Decode(std::string_view input, std::string& out) {
  std::string clean;
  clean.reserve(input.size());
  for (const char c : input)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean.push_back(c);
  // Checked after white space is dropped, so wrapped lines don't affect the count. Empty input
  // passes and decodes to an empty string.
  if (clean.size() % 4 != 0) return false;
  std::size_t padding = 0;
  while (padding < 2 && padding < clean.size() && clean[clean.size() - 1 - padding] == '=') ++padding;
  out.clear();
  out.reserve(clean.size() / 4 * 3);
  // Only up to two trailing '=' are left out; a third stays in the data and fails the lookup.
  const std::size_t data = clean.size() - padding;
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < data; ++i) {
    const int v = Base64Value(clean[i]);
    if (v < 0) return false;
    // Old bits shift out at the top harmlessly, since fewer than eight are pending before each
    // step. For "TQ==", T is 19 and Q is 16, so acc is 1232 with 12 bits; shifting right by 4
    // gives 77, 'M', and the four spare bits are dropped.
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFFu));
    }
  }
  return true;
}

// The code point at the start of s (valid UTF-8 assumed) and its length.
char32_t DecodeFirst(std::string_view s, std::size_t& len) {
  // Reads s[0] unchecked, so the caller must pass a non-empty view; both loops in TrimUnicodeSpace
  // test for that first.
  const auto c = static_cast<unsigned char>(s[0]);
  if (c < 0x80 || s.size() < 2) {
    len = 1;
    return c;
  }
  if (c < 0xE0) {
    len = 2;
    return static_cast<char32_t>(((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[1]) & 0x3Fu));
  }
  if (c < 0xF0 && s.size() >= 3) {
    len = 3;
    return static_cast<char32_t>(((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[1]) & 0x3Fu) << 6) |
                                 (static_cast<unsigned char>(s[2]) & 0x3Fu));
  }
  // Four-byte sequences end up here undecoded. That is enough for trimming, because no code point
  // in IsUnicodeSpace lies above U+3000 and the replacement value is not a space.
  len = 1;
  return 0xFFFD;
}

bool IsUnicodeSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Returns a view into the caller's bytes, so the result lives no longer than they do.
std::string_view TrimUnicodeSpace(std::string_view s) {
  while (!s.empty()) {
    std::size_t len;
    if (!IsUnicodeSpace(DecodeFirst(s, len))) break;
    s.remove_prefix(len);
  }
  while (!s.empty()) {
    // Step back to the start of the last code point.
    std::size_t start = s.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0u) == 0x80u) --start;
    std::size_t len;
    if (!IsUnicodeSpace(DecodeFirst(s.substr(start), len))) break;
    s.remove_suffix(s.size() - start);
  }
  return s;
}

bool IsAtomChar(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  if (c >= 0x80) return true;  // international addresses
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  for (const char* p = "!#$%&'*+-/=?^_`{|}~"; *p; ++p)
    if (ch == *p) return true;
  return false;
}

bool IsDotAtom(std::string_view s) {
  if (s.empty() || s.front() == '.' || s.back() == '.') return false;
  char prev = 0;
  for (const char c : s) {
    if (c == '.') {
      // The ends were checked above, so only adjacent dots remain to be caught, as in "a..b".
      if (prev == '.') return false;
    } else if (!IsAtomChar(c)) {
      return false;
    }
    prev = c;
  }
  return true;
}

bool IsQuotedString(std::string_view s) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
  for (std::size_t i = 1; i + 1 < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '\\') {
      // Skips the escaped character, which may be a quote. It must lie before the closing quote:
      // in "a\" the backslash would escape the last quote, leaving the string unterminated.
      if (++i + 1 >= s.size()) return false;
      continue;
    }
    if (c == '"' || c == '\r' || c == '\n') return false;
  }
  return true;
}

// Checks only the brackets and forbidden characters; the content is not parsed as an IP address.
bool IsDomainLiteral(std::string_view s) {
  if (s.size() < 2 || s.front() != '[' || s.back() != ']') return false;
  for (std::size_t i = 1; i + 1 < s.size(); ++i) {
    const char c = s[i];
    if (c == '[' || c == ']' || c == '\\' || static_cast<unsigned char>(c) <= 0x20) return false;
  }
  return true;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    // Payloads are mostly ASCII: skip it 32 bytes at a time, then eight.
    while (end - p >= 32) {
      std::uint64_t w[4];
      std::memcpy(w, p, 32);
      // A set high bit in any byte marks non-ASCII. Breaking out rejects nothing; it hands the
      // block to the narrower steps below.
      if ((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ull) break;
      p += 32;
    }
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      if (word & 0x8080808080808080ull) break;
      p += 8;
    }
    if (p >= end) break;
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int len;
    // Bounds for the second byte only. The narrowed cases exclude overlong forms (E0, F0),
    // surrogates (ED) and values above U+10FFFF (F4).
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    // The length test must come first, as it keeps p[1] and the later reads inside the buffer.
    if (end - p < len || p[1] < lo || p[1] > hi) return false;
    for (int k = 2; k < len; ++k)
      if (p[k] < 0x80 || p[k] > 0xBF) return false;
    p += len;
  }
  return true;
}

std::string ToValidUtf8(std::string_view bytes) {
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = b[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    std::size_t len;
    // These lead-byte rules must match IsValidUtf8, because EncodeString calls this function only
    // when that check fails.
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      out.append(kReplacement);
      ++i;
      continue;
    }
    // Consume the longest valid prefix of the sequence; replace it as one.
    std::size_t k = 1;
    for (; k < len; ++k) {
      if (i + k >= n) break;
      const unsigned char t = b[i + k];
      const unsigned l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
      if (t < l || t > h) break;
    }
    if (k == len) out.append(reinterpret_cast<const char*>(b + i), len);
    else out.append(kReplacement);
    // k is at least 1, so the loop always advances. For E2 82 41, k stops at 2: the first two
    // bytes become one replacement character and 41 is read afresh as 'A'.
    i += k;
  }
  return out;
}

std::string EncodeString(std::string_view input) {
  const std::string bytes = IsValidUtf8(input) ? std::string(input) : ToValidUtf8(input);
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16) |
                            (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8) |
                            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 2]));
    out.push_back(kAlphabet[(v >> 18) & 63u]);
    out.push_back(kAlphabet[(v >> 12) & 63u]);
    out.push_back(kAlphabet[(v >> 6) & 63u]);
    out.push_back(kAlphabet[v & 63u]);
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // One or two leftover bytes are padded with zero bits to a full group. A lone 'M' (4D) gives
    // indexes 19 and 16, hence "TQ==".
    std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (rest == 2) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out.push_back(kAlphabet[(v >> 18) & 63u]);
    out.push_back(kAlphabet[(v >> 12) & 63u]);
    out.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63u] : '=');
    out.push_back('=');
  }
  return out;
}

std::string DecodeString(std::string_view input) {
  std::string bytes;
  // Text that is not Base64 comes back unchanged, without UTF-8 repair.
  if (!Base64Decode(input, bytes)) return std::string(input);
  return ToValidUtf8(bytes);
}

bool IsEmailValid(std::string_view email) {
  const std::string_view s = TrimUnicodeSpace(email);
  if (s.empty() || s.back() == '.') return false;
  // The last @ is the separator, since a quoted local part may itself contain one. An empty half
  // fails the predicates below, while a domain without a dot passes.
  const std::size_t at = s.rfind('@');
  if (at == std::string_view::npos) return false;
  const std::string_view local = s.substr(0, at);
  const std::string_view domain = s.substr(at + 1);
  if (!(IsDotAtom(local) || IsQuotedString(local))) return false;
  return IsDotAtom(domain) || IsDomainLiteral(domain);
}

bool IsMessageGoodToSend(std::string_view) { return true; }

std::string RandomCode(int length) {
  std::string out;
  if (length <= 0) return out;
  out.reserve(static_cast<std::size_t>(length));
  std::array<unsigned char, 64> pool{};
  // Starting at the end of the pool forces a fill before the first read.
  std::size_t used = pool.size();
  while (out.size() < static_cast<std::size_t>(length)) {
    if (used == pool.size()) {
      if (RAND_bytes(pool.data(), static_cast<int>(pool.size())) != 1)
        throw std::runtime_error("the cryptographic random source failed");
      used = 0;
    }
    const unsigned char b = pool[used++];
    // The 250 accepted values give each digit 25 bytes; keeping 250 to 255 would give 0 to 5 one
    // more each.
    if (b >= 250) continue;  // keeps every digit equally likely
    out.push_back(static_cast<char>('0' + b % 10));
  }
  return out;
}

// Returns the 16-byte digest as 32 lowercase hex digits, high half of each byte first.
std::string EncrypteToMD5(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &size, EVP_md5(), nullptr) != 1)
    throw std::runtime_error("MD5 is not available");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (unsigned int i = 0; i < size; ++i) {
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 15]);
  }
  return out;
}

}  // namespace Data
