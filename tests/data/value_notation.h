/*
 * A small recursive parser that turns notation text into a typed value. The target type, not the
 * text, selects how to read: Value picks a branch at compile time, and for optionals, lists and
 * records it calls itself on the parts, all moving one shared cursor. Records find their fields
 * through RecordTraits, so a new record type needs a description there and no parser change. Build
 * is the entry point and returns the finished value, while malformed text ends in an exception.
 */
#pragma once
// Builds values from the notation of the XML fixtures' INDEX.tsv:
//   Type{field=value, ...}  null  [a, b]  "text\u0001"  0.5f[0x3F000000]
//   0.1d[0x3FB999999999999A]  dt(2024-03-01T10:00:05.5000000,Utc)  cannon  (BuildingID)17
// Fields not listed keep the record's constructor defaults. Ticks of dt(...) are
// computed here with the standard calendar, apart from the codec's own code.

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/record_fields.h"

namespace notation {

// Marks a null record, which the C++ types cannot hold, apart from malformed text. It derives from
// runtime_error, so a handler for it must come before one for the base.
struct Unrepresentable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

template <class T>
struct IsOpt : std::false_type {};
template <class T>
struct IsOpt<std::optional<T>> : std::true_type {};
template <class T>
struct IsVec : std::false_type {};
template <class T>
struct IsVec<std::vector<T>> : std::true_type {};

class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  // Set when a null list at any depth was read as empty; the parser does not clear it again.
  bool nullListMadeEmpty = false;

  template <class T>
  void Value(T& out) {
    Skip();
    if constexpr (IsOpt<T>::value) {
      // The optional consumes null before its inner type is looked at, so a null optional list
      // becomes nullopt and leaves nullListMadeEmpty alone.
      if (TryWord("null")) {
        out.reset();
        return;
      }
      // Starts from a default inner value, so record fields not listed keep their defaults here
      // too.
      out.emplace();
      Value(*out);
    } else if constexpr (Data::Record<T>) {
      if (PeekWord("null")) throw Unrepresentable("null record");
      ParseRecord(out);
    } else if constexpr (IsVec<T>::value) {
      if (TryWord("null")) {
        // Our lists with an empty default are never null: such a value is written
        // as an empty list.
        out.clear();
        nullListMadeEmpty = true;
        return;
      }
      Expect('[');
      out.clear();
      Skip();
      if (Peek() == ']') {
        ++i_;
        return;
      }
      for (;;) {
        typename T::value_type item{};
        Value(item);
        out.push_back(std::move(item));
        Skip();
        if (Peek() == ',') {
          ++i_;
          continue;
        }
        Expect(']');
        return;
      }
    } else if constexpr (std::is_same_v<T, std::string>) {
      out = String();
    } else if constexpr (std::is_same_v<T, bool>) {
      if (TryWord("true")) out = true;
      else if (TryWord("false")) out = false;
      else Fail("bool");
    } else if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t>) {
      out = static_cast<T>(std::stoll(std::string(Token())));
    } else if constexpr (std::is_same_v<T, float>) {
      // The decimal text is skipped and the hex bits are used: 0.5f[0x3F000000] gives exactly 0.5.
      // This also keeps the sign of zero and the bits of a NaN, which decimal text could lose.
      Until('[');
      Expect('[');
      out = std::bit_cast<float>(static_cast<std::uint32_t>(std::stoul(std::string(Until(']')), nullptr, 16)));
      Expect(']');
    } else if constexpr (std::is_same_v<T, double>) {
      Until('[');
      Expect('[');
      out = std::bit_cast<double>(static_cast<std::uint64_t>(std::stoull(std::string(Until(']')), nullptr, 16)));
      Expect(']');
    } else if constexpr (std::is_same_v<T, Data::DateTime>) {
      out = DateTime();
    } else if constexpr (Data::NamedEnum<T>) {
      // The number form allows enum values without a member: for (BuildingID)17 the text up to the
      // parenthesis is skipped and 17 is cast.
      if (Peek() == '(') {
        Until(')');
        Expect(')');
        out = static_cast<T>(std::stoi(std::string(Token())));
      } else {
        const auto name = Token();
        const auto v = Data::EnumFromName<T>(name);
        if (!v) Fail("enumeration member " + std::string(name));
        out = *v;
      }
    } else {
      // The condition depends on T, so it fails only when this branch is instantiated for an
      // unsupported type.
      static_assert(!sizeof(T), "no notation for this type");
    }
  }

 private:
  template <Data::Record R>
  void ParseRecord(R& r) {
    const auto type = Ident();
    if (type != Data::RecordTraits<R>::name) Fail("record " + std::string(Data::RecordTraits<R>::name));
    Expect('{');
    Skip();
    if (Peek() == '}') {
      ++i_;
      return;
    }
    for (;;) {
      const auto field = Ident();
      Expect('=');
      bool found = false;
      // Describe offers the fields in turn, and only the one whose name matches is parsed. The
      // generic parameter keeps the field's own type, which selects the Value branch. Fields may
      // therefore appear in a different order from the record's.
      auto setter = [&](std::string_view name, auto& f) {
        if (!found && name == field) {
          found = true;
          Value(f);
        }
      };
      Data::RecordTraits<R>::Describe(setter, r);
      if (!found) Fail("field " + std::string(field));
      Skip();
      if (Peek() == ',') {
        ++i_;
        continue;
      }
      Expect('}');
      return;
    }
  }

  Data::DateTime DateTime() {
    Expect('d');
    Expect('t');
    Expect('(');
    const std::string wall(Until(','));
    Expect(',');
    const auto kind = Until(')');
    Expect(')');
    using namespace std::chrono;
    // Fixed positions as in 2024-03-01T10:00:05.5000000: year at 0, month at 5, day at 8, hour at
    // 11, minute at 14, second at 17 and seven fraction digits at 20.
    const int y = std::stoi(wall.substr(0, 4));
    const unsigned mo = static_cast<unsigned>(std::stoi(wall.substr(5, 2)));
    const unsigned d = static_cast<unsigned>(std::stoi(wall.substr(8, 2)));
    const int h = std::stoi(wall.substr(11, 2)), mi = std::stoi(wall.substr(14, 2)), se = std::stoi(wall.substr(17, 2));
    const std::int64_t frac = std::stoll(wall.substr(20, 7));
    // sys_days counts from 1970-01-01, which lies 719162 days after 0001-01-01. For 2024-03-01
    // this gives 19783 + 719162 = 738945.
    const std::int64_t days = sys_days{year{y} / month{mo} / day{d}}.time_since_epoch().count() + 719162;
    // The cast of the hours makes the time of day 64-bit before it is scaled to ticks. The seven
    // fraction digits are added as ticks without scaling.
    const std::int64_t ticks = days * Data::DateTime::kTicksPerDay +
                               (static_cast<std::int64_t>(h) * 3600 + mi * 60 + se) * Data::DateTime::kTicksPerSecond +
                               frac;
    Data::DateTimeKind k = Data::DateTimeKind::Unspecified;
    if (kind == "Utc") k = Data::DateTimeKind::Utc;
    else if (kind == "Local") k = Data::DateTimeKind::Local;
    else if (kind != "Unspecified") Fail("date-time kind");
    return {ticks, k};
  }

  std::string String() {
    Expect('"');
    std::string out;
    // Stops at the closing quote or the end of the text; in the second case the Expect after the
    // loop reports the missing quote.
    while (i_ < s_.size() && s_[i_] != '"') {
      char c = s_[i_++];
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      c = s_[i_++];
      switch (c) {
        case '\\': out.push_back('\\'); break;
        case '"': out.push_back('"'); break;
        case 't': out.push_back('\t'); break;
        case 'r': out.push_back('\r'); break;
        case 'n': out.push_back('\n'); break;
        case 'u': {
          const auto cp = static_cast<std::uint32_t>(std::stoul(std::string(s_.substr(i_, 4)), nullptr, 16));
          i_ += 4;
          AppendUtf8(out, cp);  // a lone surrogate gives its 3-byte form, which is not UTF-8
          break;
        }
        default: Fail("escape");
      }
    }
    Expect('"');
    return out;
  }

  // Four hex digits reach at most 0xFFFF, so three bytes suffice. For 0xE9 the two-byte branch
  // gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
  static void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

  void Skip() {
    while (i_ < s_.size() && s_[i_] == ' ') ++i_;
  }
  // Returns a zero character at the end, so callers can compare without a bounds check.
  char Peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
  void Expect(char c) {
    Skip();
    if (Peek() != c) Fail(std::string("'") + c + "'");
    ++i_;
  }
  bool PeekWord(std::string_view w) const { return s_.substr(i_, w.size()) == w; }
  bool TryWord(std::string_view w) {
    if (!PeekWord(w)) return false;
    i_ += w.size();
    return true;
  }
  std::string_view Ident() {
    Skip();
    const std::size_t start = i_;
    while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_')) ++i_;
    if (start == i_) Fail("identifier");
    return s_.substr(start, i_ - start);
  }
  std::string_view Token() {
    Skip();
    const std::size_t start = i_;
    while (i_ < s_.size() && s_[i_] != ',' && s_[i_] != '}' && s_[i_] != ']' && s_[i_] != ' ') ++i_;
    return s_.substr(start, i_ - start);
  }
  // Leaves the cursor on c, or at the end if c is absent; the Expect that follows consumes it or
  // fails.
  std::string_view Until(char c) {
    const std::size_t start = i_;
    while (i_ < s_.size() && s_[i_] != c) ++i_;
    return s_.substr(start, i_ - start);
  }
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("notation: expected " + what + " at " + std::to_string(i_) + " in " + std::string(s_));
  }

  // A view, not a copy: the text must outlive the parser.
  std::string_view s_;
  std::size_t i_ = 0;
};

template <class T>
T Build(std::string_view text, bool* nullListMadeEmpty = nullptr) {
  T value{};
  Parser p(text);
  p.Value(value);
  // Written only after a successful parse; if Value throws, the caller's flag keeps its old
  // content.
  if (nullListMadeEmpty) *nullListMadeEmpty = p.nullListMadeEmpty;
  return value;
}

}  // namespace notation
