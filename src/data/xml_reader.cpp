// The XML reader: one pass over the bytes that fills the records as it goes, with
// no tree in between. Lenient about layout (order, unknown elements, comments,
// missing declaration), strict about values and well-formedness, and never reads
// past the given text.
//
// The lexer hands out one piece of markup at a time (a tag, a run of text, a
// CDATA section, a comment or processing instruction); the reader above it knows
// from the record's field list which element it expects, and skips the rest
// without recursion, so neither nesting nor size costs more than a stack of names.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/codec.h"
#include "data/text.h"
#include "data/value_text.h"
#include "data/xml_types.h"

namespace Data {
namespace {

using Xml::IsOptional;
using Xml::IsVector;
using Xml::ItemName;

// Far above any real answer (a full base is some tens of thousands of tags), and
// low enough that a hostile text is refused long before it has cost much.
constexpr std::size_t kMaxTags = 2'000'000;
constexpr std::size_t kMaxAttributes = 1'000'000;

// Line and column of a byte offset, for messages.
std::string Where(std::string_view text, std::size_t offset) {
  std::size_t line = 1, col = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// A character XML allows (the Char production): a reference to anything else,
// NUL above all, is not text.
bool IsXmlChar(std::uint32_t c) {
  if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  if (c == 0xFFFE || c == 0xFFFF) return false;
  return c <= 0x10FFFF;
}

constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsControl(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

// Bytes of names: a name starts with a letter, '_', ':' or any byte of a
// multi-byte character, and goes on with those, digits, '-' and '.'.
struct NameBytes {
  bool start[256] = {};
  bool rest[256] = {};
  constexpr NameBytes() {
    for (int c = 0; c < 256; ++c) {
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
      start[c] = letter;
      rest[c] = letter || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }
  }
};
constexpr NameBytes kName;

void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A reference at s[0] ('&'): how many bytes it takes and the character it
// stands for, or 0 when it is no reference (the '&' then stands for itself).
// A well-formed character reference to a character XML forbids sets `bad`.
std::size_t ParseReference(std::string_view s, std::uint32_t& value, bool& bad) {
  bad = false;
  if (s.size() < 3) return 0;
  if (s[1] != '#') {
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'}};
    for (const auto& [name, ch] : kNamed)
      if (s.starts_with(name)) {
        value = static_cast<unsigned char>(ch);
        return name.size();
      }
    return 0;
  }
  std::size_t i = 2;
  const bool hex = s[i] == 'x';
  if (hex) ++i;
  std::uint32_t v = 0;
  bool digits = false;
  for (; i < s.size(); ++i) {
    const char d = s[i];
    std::uint32_t n;
    if (d >= '0' && d <= '9') n = static_cast<std::uint32_t>(d - '0');
    else if (hex && d >= 'a' && d <= 'f') n = static_cast<std::uint32_t>(d - 'a' + 10);
    else if (hex && d >= 'A' && d <= 'F') n = static_cast<std::uint32_t>(d - 'A' + 10);
    else break;
    digits = true;
    // Past the last code point it stays past it: no overflow however many digits.
    if (v <= 0x10FFFF) v = v * (hex ? 16u : 10u) + n;
  }
  if (!digits || i >= s.size() || s[i] != ';') return 0;
  bad = !IsXmlChar(v);
  value = v;
  return i + 1;
}

// Appends raw text with its references replaced and line ends made LF.
void AppendDecoded(std::string& out, std::string_view raw) {
  std::size_t i = 0;
  while (i < raw.size()) {
    std::size_t j = i;
    while (j < raw.size() && raw[j] != '&' && raw[j] != '\r') ++j;
    out.append(raw.data() + i, j - i);
    if (j == raw.size()) break;
    if (raw[j] == '\r') {
      out += '\n';
      i = j + 1;
      if (i < raw.size() && raw[i] == '\n') ++i;
      continue;
    }
    std::uint32_t value = 0;
    bool bad = false;
    const std::size_t n = ParseReference(raw.substr(j), value, bad);
    if (n == 0) {
      out += '&';
      i = j + 1;
    } else {
      AppendUtf8(out, value);  // bad references were refused when the lexer met them
      i = j + n;
    }
  }
}

// Appends raw CDATA with line ends made LF.
void AppendLines(std::string& out, std::string_view raw) {
  std::size_t i = 0;
  while (i < raw.size()) {
    const void* cr = std::memchr(raw.data() + i, '\r', raw.size() - i);
    const std::size_t j = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - raw.data()) : raw.size();
    out.append(raw.data() + i, j - i);
    if (j == raw.size()) break;
    out += '\n';
    i = j + 1;
    if (i < raw.size() && raw[i] == '\n') ++i;
  }
}

// Names are short: a loop beats a call to memcmp.
[[gnu::always_inline]] inline bool Same(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  if (n >= 8) {
    // Whole words, the last one overlapping the one before where n is no multiple of 8.
    std::uint64_t x, y;
    for (std::size_t i = 0; i + 8 < n; i += 8) {
      std::memcpy(&x, a.data() + i, 8);
      std::memcpy(&y, b.data() + i, 8);
      if (x != y) return false;
    }
    std::memcpy(&x, a.data() + n - 8, 8);
    std::memcpy(&y, b.data() + n - 8, 8);
    return x == y;
  }
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// Bytes a run of text stops at or must look at again.
struct TextBytes {
  unsigned char kind[256] = {};  // 1: '<', 2: '&' or CR
  constexpr TextBytes() {
    kind[static_cast<unsigned char>('<')] = 1;
    kind[static_cast<unsigned char>('&')] = 2;
    kind[static_cast<unsigned char>('\r')] = 2;
  }
};
constexpr TextBytes kText;

bool NeedsDecoding(std::string_view raw) {
  return std::memchr(raw.data(), '&', raw.size()) || std::memchr(raw.data(), '\r', raw.size());
}

enum class Token { kEnd, kText, kCdata, kStart, kEndTag, kOther, kDeclaration };

struct Attribute {
  std::string_view name;
  std::string_view raw;  // the value as written, between its quotes
};

// Markup, one piece at a time. Every piece is checked for form as it is read:
// names, quotes, terminators, references (outside comments, CDATA and
// processing instructions) and the caps.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text), p_(text.data()), end_(text.data() + text.size()) {}

  [[gnu::always_inline]] Token Next() {
    if (p_ == end_) return Token::kEnd;
    start_ = static_cast<std::size_t>(p_ - text_.data());
    if (*p_ != '<') return TextRun();
    return Markup();
  }

  Token Markup() {
    if (++tags_ > kMaxTags) throw CodecError("error in XML document: more than " + std::to_string(kMaxTags) + " tags");
    const char* s = p_ + 1;
    if (s == end_) Fail(start_, "unexpected end of the document");
    switch (*s) {
      case '/': return EndTag(s + 1);
      case '!': return Bang(s + 1);
      case '?': return Instruction(s + 1);
      default: return StartTag(s);
    }
  }

  // The last text or CDATA section as written, and whether it is the text it
  // stands for (no reference, no CR).
  std::string_view Raw() const { return raw_; }
  bool Plain() const { return plain_; }

  // Skips whitespace up to the next markup; false when other text comes first
  // (whitespace holds no reference, so skipping it misses nothing).
  bool SkipSpaceToMarkup() {
    const char* s = p_;
    while (s != end_ && IsSpace(*s)) ++s;
    p_ = s;
    return s != end_ && *s == '<';
  }

  // Reads "<name>" when it comes next.
  bool TryStartTag(std::string_view name) {
    const std::size_t n = name.size();
    if (static_cast<std::size_t>(end_ - p_) < n + 2 || p_[n + 1] != '>' || !Same(std::string_view(p_ + 1, n), name))
      return false;
    if (++tags_ > kMaxTags) return false;  // Next() says so
    start_ = static_cast<std::size_t>(p_ - text_.data());
    name_ = name;
    selfClosing_ = false;
    attributes_.clear();
    p_ += n + 2;
    return true;
  }

  // Reads "</name>" when it comes next.
  bool TryEndTag(std::string_view name) {
    const std::size_t n = name.size();
    if (static_cast<std::size_t>(end_ - p_) < n + 3 || p_[0] != '<' || p_[1] != '/' || p_[n + 2] != '>' ||
        !Same(std::string_view(p_ + 2, n), name))
      return false;
    if (++tags_ > kMaxTags) return false;  // Next() says so
    start_ = static_cast<std::size_t>(p_ - text_.data());
    name_ = name;
    p_ += n + 3;
    return true;
  }
  // The last start or end tag's name.
  std::string_view Name() const { return name_; }
  bool SelfClosing() const { return selfClosing_; }
  const std::vector<Attribute>& Attributes() const { return attributes_; }
  // Where the last piece starts.
  std::size_t Offset() const { return start_; }

  [[noreturn]] void Fail(std::size_t offset, const std::string& what) const {
    throw CodecError("error in XML document at " + Where(text_, offset) + ": " + what);
  }

 private:
  std::size_t OffsetOf(const char* s) const { return static_cast<std::size_t>(s - text_.data()); }

  const char* ScanName(const char* s) {
    if (s == end_ || !kName.start[static_cast<unsigned char>(*s)]) Fail(OffsetOf(s), "a name was expected");
    const char* from = s;
    while (s != end_ && kName.rest[static_cast<unsigned char>(*s)]) ++s;
    name_ = std::string_view(from, static_cast<std::size_t>(s - from));
    return s;
  }

  const char* SkipSpace(const char* s) const {
    while (s != end_ && IsSpace(*s)) ++s;
    return s;
  }

  // Everything up to `terminator`, which must come; p_ is left after it.
  std::string_view Until(const char* s, std::string_view terminator, const char* what) {
    const std::string_view rest(s, static_cast<std::size_t>(end_ - s));
    const std::size_t at = rest.find(terminator);
    if (at == std::string_view::npos) Fail(start_, std::string(what) + " is not closed");
    p_ = s + at + terminator.size();
    return rest.substr(0, at);
  }

  [[gnu::always_inline]] Token TextRun() {
    const char* from = p_;
    const char* s = p_;
    while (s != end_ && kText.kind[static_cast<unsigned char>(*s)] == 0) ++s;
    plain_ = s == end_ || *s == '<';
    if (!plain_) {
      const void* lt = std::memchr(s, '<', static_cast<std::size_t>(end_ - s));
      s = lt ? static_cast<const char*>(lt) : end_;
    }
    p_ = s;
    raw_ = std::string_view(from, static_cast<std::size_t>(s - from));
    if (!plain_) CheckReferences(raw_, from);
    return Token::kText;
  }

  Token EndTag(const char* s) {
    s = SkipSpace(ScanName(s));
    if (s == end_ || *s != '>') Fail(OffsetOf(s), "an end tag was expected to close with '>'");
    p_ = s + 1;
    return Token::kEndTag;
  }

  Token Bang(const char* s) {
    const std::string_view rest(s, static_cast<std::size_t>(end_ - s));
    if (rest.starts_with("--")) {
      Until(s + 2, "-->", "a comment");
      return Token::kOther;
    }
    if (rest.starts_with("[CDATA[")) {
      raw_ = Until(s + 7, "]]>", "a CDATA section");
      plain_ = false;
      return Token::kCdata;
    }
    // Document type declarations (and the entities they could define) are refused.
    Fail(start_, "only comments and CDATA sections may start with '<!'");
  }

  Token Instruction(const char* s) {
    s = ScanName(s);
    if (s == end_ || (*s != '?' && !IsSpace(*s))) Fail(OffsetOf(s), "a processing instruction is malformed");
    const bool declaration =
        name_.size() == 3 && (name_[0] | ' ') == 'x' && (name_[1] | ' ') == 'm' && (name_[2] | ' ') == 'l';
    Until(s, "?>", "a processing instruction");
    return declaration ? Token::kDeclaration : Token::kOther;
  }

  Token StartTag(const char* s) {
    s = ScanName(s);
    attributes_.clear();
    for (;;) {
      const char* before = s;
      s = SkipSpace(s);
      if (s == end_) Fail(start_, "a start tag is not closed");
      if (*s == '>') {
        selfClosing_ = false;
        p_ = s + 1;
        return Token::kStart;
      }
      if (*s == '/') {
        if (s + 1 == end_ || s[1] != '>') Fail(OffsetOf(s), "'/' in a start tag must be followed by '>'");
        selfClosing_ = true;
        p_ = s + 2;
        return Token::kStart;
      }
      if (s == before) Fail(OffsetOf(s), "attributes must be separated by whitespace");
      const std::string_view tagName = name_;
      s = SkipSpace(ScanName(s));
      const std::string_view attributeName = name_;
      name_ = tagName;
      if (s == end_ || *s != '=') Fail(OffsetOf(s), "an attribute has no value");
      s = SkipSpace(s + 1);
      if (s == end_ || (*s != '"' && *s != '\'')) Fail(OffsetOf(s), "an attribute value must be quoted");
      const char* from = s + 1;
      const void* close = std::memchr(from, *s, static_cast<std::size_t>(end_ - from));
      if (!close) Fail(OffsetOf(s), "an attribute value is not closed");
      const std::string_view raw(from, static_cast<std::size_t>(static_cast<const char*>(close) - from));
      CheckReferences(raw, from);
      if (++attributeCount_ > kMaxAttributes)
        throw CodecError("error in XML document: more than " + std::to_string(kMaxAttributes) + " attributes");
      attributes_.push_back({attributeName, raw});
      s = static_cast<const char*>(close) + 1;
    }
  }

  // A well-formed reference to a character XML does not allow is refused; a
  // malformed one is plain text.
  void CheckReferences(std::string_view raw, const char* base) const {
    const void* amp = std::memchr(raw.data(), '&', raw.size());
    while (amp) {
      const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(amp) - raw.data());
      std::uint32_t value;
      bool bad;
      const std::size_t n = ParseReference(raw.substr(at), value, bad);
      if (bad) {
        Fail(OffsetOf(base + at),
             "'" + std::string(raw.substr(at, n)) + "' is a reference to a character XML does not allow");
      }
      amp = std::memchr(raw.data() + at + 1, '&', raw.size() - at - 1);
    }
  }

  std::string_view text_;
  const char* p_;
  const char* end_;
  std::size_t start_ = 0;
  std::string_view raw_;
  bool plain_ = true;
  std::string_view name_;
  bool selfClosing_ = false;
  std::vector<Attribute> attributes_;
  std::size_t tags_ = 0;
  std::size_t attributeCount_ = 0;
};

// An element the reader has entered: its name, whether it is empty (<x/>), and
// whether it is marked nil.
struct Element {
  std::string_view name;
  std::size_t offset = 0;
  bool selfClosing = false;
  bool nil = false;
  std::uint32_t declared = 0;  // namespace prefixes it declares
};

template <class F>
struct OptionalValue {
  using type = F;
};
template <class V>
struct OptionalValue<std::optional<V>> {
  using type = V;
};

template <class F>
constexpr bool kIsList = IsVector<F>::value ||
                         (IsOptional<F>::value && IsVector<typename OptionalValue<F>::type>::value);

class Reader;
using FieldRead = void (*)(Reader&, void* field, const Element& element);

struct FieldEntry {
  std::string_view name;
  std::size_t offset = 0;  // of the field inside its record
  FieldRead read = nullptr;
  bool list = false;
};

constexpr std::size_t kMaxFields = 64;

template <Record R>
struct FieldTable {
  std::array<FieldEntry, kMaxFields> entries{};
  std::size_t size = 0;
};

class Reader {
 public:
  explicit Reader(std::string_view text) : lexer_(text) {}

  Lexer& lexer() { return lexer_; }

  // The lexer's current start tag, entered: its namespace declarations are in
  // scope until Leave, and its nil mark is known.
  Element Enter() {
    Element e{lexer_.Name(), lexer_.Offset(), lexer_.SelfClosing(), false, 0};
    const std::vector<Attribute>& attributes = lexer_.Attributes();
    if (attributes.empty()) return e;
    constexpr std::string_view kDeclaration = "xmlns:";
    std::uint32_t declared = 0;
    // Backwards, so that of two declarations of one prefix on one element the first is innermost.
    for (auto a = attributes.rbegin(); a != attributes.rend(); ++a) {
      if (a->name.size() > kDeclaration.size() && a->name.starts_with(kDeclaration)) {
        const std::string_view prefix = a->name.substr(kDeclaration.size());
        bindings_[prefix].push_back(Value(a->raw) == Xml::kXsiNamespace);
        shadowed_.push_back(prefix);
        ++declared;
      }
    }
    e.declared = declared;
    // The first `P:nil` whose prefix P is bound to the XML Schema instance
    // namespace decides; its value is an XML boolean, whitespace around it allowed.
    for (const Attribute& a : attributes) {
      if (a.name.size() < 5 || !a.name.ends_with(":nil")) continue;
      const auto binding = bindings_.find(a.name.substr(0, a.name.size() - 4));
      if (binding == bindings_.end() || binding->second.empty() || !binding->second.back()) continue;
      e.nil = ParseBool(Value(a.raw)).value_or(false);
      break;
    }
    return e;
  }

  void Leave(const Element& e) {
    for (std::uint32_t i = e.declared; i > 0; --i) {
      bindings_[shadowed_.back()].pop_back();
      shadowed_.pop_back();
    }
  }

  // True when the lexer's current start tag, whose name is known to have no
  // prefix, declares no default namespace (its parent being in none).
  bool InNoNamespace() {
    if (lexer_.Attributes().empty()) return true;
    for (const Attribute& a : lexer_.Attributes())
      if (a.name == "xmlns") return Value(a.raw).empty();
    return true;
  }

  // Reads up to and with the end tag of the lexer's current start tag, skipping all inside.
  void SkipCurrent() {
    if (!lexer_.SelfClosing()) SkipBody(Element{lexer_.Name(), lexer_.Offset(), false, false});
  }
  void Skip(const Element& e) {
    if (!e.selfClosing) SkipBody(e);
  }

  template <Record R>
  void ReadRecord(const Element& element, R& record) {
    if (element.selfClosing) return;
    const FieldTable<R>& table = Table<R>();
    std::uint64_t seen = 0;
    std::size_t hint = 0;
    for (;;) {
      // Fields mostly come as the server writes them: the next one, without attributes.
      if (hint < table.size && lexer_.SkipSpaceToMarkup() && lexer_.TryStartTag(table.entries[hint].name)) {
        const FieldEntry& field = table.entries[hint];
        const std::uint64_t bit = std::uint64_t{1} << hint;
        if (field.list || !(seen & bit)) {
          seen |= bit;
          ++hint;
          const Element child{field.name, lexer_.Offset(), false, false, 0};
          field.read(*this, reinterpret_cast<char*>(&record) + field.offset, child);
        } else {
          SkipCurrent();
        }
        continue;
      }
      switch (lexer_.Next()) {
        case Token::kStart: {
          const std::string_view name = lexer_.Name();
          std::size_t index = table.size;
          if (hint < table.size && Same(table.entries[hint].name, name)) {
            index = hint;
          } else {
            for (std::size_t i = 0; i < table.size; ++i)
              if (Same(table.entries[i].name, name)) {
                index = i;
                break;
              }
          }
          // Not a field (field names have no prefix), in a namespace, or a value
          // given twice (the first wins; a list gets the items of each): skipped.
          const std::uint64_t bit = std::uint64_t{1} << index;
          if (index == table.size || !InNoNamespace() || (!table.entries[index].list && (seen & bit))) {
            SkipCurrent();
            continue;
          }
          seen |= bit;
          hint = index + 1;
          const FieldEntry& field = table.entries[index];
          const Element child = Enter();
          field.read(*this, reinterpret_cast<char*>(&record) + field.offset, child);
          Leave(child);
          break;
        }
        case Token::kEndTag: CheckEnd(element); return;
        case Token::kEnd: Unclosed(element);
        case Token::kDeclaration: Misplaced();
        default: break;  // text, CDATA, comments and instructions between fields
      }
    }
  }

  template <class T>
  void ReadItems(const Element& element, std::vector<T>& list) {
    if (element.nil) return Skip(element);
    if (element.selfClosing) return;
    constexpr std::string_view itemName = ItemName<T>();
    for (;;) {
      switch (lexer_.Next()) {
        case Token::kStart: {
          if (!Same(lexer_.Name(), itemName) || !InNoNamespace()) {
            SkipCurrent();
            continue;
          }
          const Element item = Enter();
          if constexpr (IsOptional<T>::value) {
            if (item.nil) {
              Skip(item);
              list.emplace_back(std::nullopt);
            } else {
              list.emplace_back(Text(item));
            }
          } else if constexpr (Record<T>) {
            if (item.nil) {
              Skip(item);  // a null item has no place in our lists
            } else {
              T& value = list.emplace_back();
              ReadRecord(item, value);
            }
          } else {
            Read(item, list.emplace_back());
          }
          Leave(item);
          break;
        }
        case Token::kEndTag: CheckEnd(element); return;
        case Token::kEnd: Unclosed(element);
        case Token::kDeclaration: Misplaced();
        default: break;
      }
    }
  }

  template <class F>
  void Read(const Element& element, F& field) {
    if constexpr (IsOptional<F>::value) {
      using V = typename F::value_type;
      if constexpr (IsVector<V>::value) {
        if (!field) field.emplace();
        ReadItems(element, *field);
      } else if constexpr (Record<V>) {
        V value{};
        if (element.nil) Skip(element);
        else ReadRecord(element, value);
        field = std::move(value);
      } else {
        V value{};
        Read(element, value);
        field = std::move(value);
      }
    } else if constexpr (Record<F>) {
      if (element.nil) Skip(element);
      else ReadRecord(element, field);
    } else if constexpr (IsVector<F>::value) {
      ReadItems(element, field);
    } else if constexpr (std::is_same_v<F, std::string>) {
      field = Text(element);
    } else {
      std::string_view text;
      if (element.nil) Skip(element);
      else text = Content(element);
      if constexpr (std::is_same_v<F, bool>) Assign(element, field, ParseBool(text), text, "Boolean");
      else if constexpr (std::is_same_v<F, std::int32_t>) Assign(element, field, ParseInt32(text), text, "Int32");
      else if constexpr (std::is_same_v<F, std::int64_t>) Assign(element, field, ParseInt64(text), text, "Int64");
      else if constexpr (std::is_same_v<F, float>) Assign(element, field, ParseFloat(text), text, "Single");
      else if constexpr (std::is_same_v<F, double>) Assign(element, field, ParseDouble(text), text, "Double");
      else if constexpr (std::is_same_v<F, DateTime>) Assign(element, field, ParseDateTime(text), text, "DateTime");
      else if constexpr (NamedEnum<F>) {
        // Names match exactly: no trimming, no numbers.
        Assign(element, field, EnumFromName<F>(text), text, EnumTable<F>::typeName);
      } else {
        static_assert(!sizeof(F), "no XML form for this field type");
      }
    }
  }

  [[noreturn]] void Misplaced() const {
    lexer_.Fail(lexer_.Offset(), "an XML declaration is allowed only outside the root element");
  }

 private:
  struct Open {
    std::string_view name;
    std::size_t offset;
  };

  template <Record R>
  struct TableBuilder {
    FieldTable<R>& table;
    const R& sample;
    template <class F>
    void operator()(std::string_view name, const F& field) {
      if (table.size == kMaxFields) throw CodecError("a record has more fields than the reader's table holds");
      FieldEntry& e = table.entries[table.size++];
      e.name = name;
      e.offset =
          static_cast<std::size_t>(reinterpret_cast<const char*>(&field) - reinterpret_cast<const char*>(&sample));
      e.read = [](Reader& reader, void* at, const Element& element) { reader.Read(element, *static_cast<F*>(at)); };
      e.list = kIsList<F>;
    }
  };

  template <Record R>
  static const FieldTable<R>& Table() {
    static const FieldTable<R> table = [] {
      FieldTable<R> t;
      const R sample{};
      TableBuilder<R> builder{t, sample};
      RecordTraits<R>::Describe(builder, sample);
      return t;
    }();
    return table;
  }

  void SkipBody(const Element& e) {
    open_.clear();
    open_.push_back({e.name, e.offset});
    while (!open_.empty()) {
      switch (lexer_.Next()) {
        case Token::kStart:
          if (!lexer_.SelfClosing()) open_.push_back({lexer_.Name(), lexer_.Offset()});
          break;
        case Token::kEndTag:
          if (!Same(lexer_.Name(), open_.back().name)) MismatchedEnd(open_.back().name);
          open_.pop_back();
          break;
        case Token::kEnd: lexer_.Fail(open_.back().offset, "<" + std::string(open_.back().name) + "> is not closed");
        case Token::kDeclaration: Misplaced();
        default: break;
      }
    }
  }

  void CheckEnd(const Element& e) const {
    if (!Same(lexer_.Name(), e.name)) MismatchedEnd(e.name);
  }
  [[noreturn]] void MismatchedEnd(std::string_view open) const {
    lexer_.Fail(lexer_.Offset(), "</" + std::string(lexer_.Name()) + "> does not close <" + std::string(open) + ">");
  }
  [[noreturn]] void Unclosed(const Element& e) const {
    lexer_.Fail(e.offset, "<" + std::string(e.name) + "> is not closed");
  }

  // An attribute's value with its references replaced; points into the text
  // unless something had to be replaced.
  std::string_view Value(std::string_view raw) {
    if (!NeedsDecoding(raw)) return raw;
    attributeScratch_.clear();
    AppendDecoded(attributeScratch_, raw);
    return attributeScratch_;
  }

  // Character content of a simple element: text and CDATA joined. Child elements,
  // comments and processing instructions are not allowed inside a value. The
  // result points into the text, or into a scratch buffer when pieces were
  // joined or references replaced.
  std::string_view Content(const Element& e) {
    if (e.selfClosing) return {};
    Token t = lexer_.Next();
    if (t == Token::kEndTag) {
      CheckEnd(e);
      return {};
    }
    if (t == Token::kText) {
      const std::string_view raw = lexer_.Raw();
      const bool plain = lexer_.Plain();
      if (plain && lexer_.TryEndTag(e.name)) return raw;
      t = lexer_.Next();
      if (t == Token::kEndTag && plain) {
        CheckEnd(e);
        return raw;
      }
      scratch_.clear();
      AppendDecoded(scratch_, raw);
    } else {
      scratch_.clear();
    }
    for (;; t = lexer_.Next()) {
      switch (t) {
        case Token::kText: AppendDecoded(scratch_, lexer_.Raw()); break;
        case Token::kCdata: AppendLines(scratch_, lexer_.Raw()); break;
        case Token::kEndTag: CheckEnd(e); return scratch_;
        case Token::kEnd: Unclosed(e);
        default: lexer_.Fail(lexer_.Offset(), "a value element may hold only text");
      }
    }
  }

  // A text field: whitespace only reads as empty; control characters are not XML.
  std::string Text(const Element& e) {
    if (e.nil) {
      Skip(e);
      return {};
    }
    const std::string_view s = Content(e);
    bool allSpace = true;
    for (const char ch : s) {
      const auto c = static_cast<unsigned char>(ch);
      if (IsControl(c)) lexer_.Fail(e.offset, "a text holds a control character, which is not allowed in XML");
      if (!IsSpace(ch)) allSpace = false;
    }
    if (allSpace) return {};
    return std::string(s);
  }

  template <class F, class V>
  void Assign(const Element& e, F& field, const std::optional<V>& parsed, std::string_view text,
              std::string_view type) const {
    if (!parsed) {
      lexer_.Fail(e.offset, "'" + std::string(text) + "' is not a valid " + std::string(type) + " value for <" +
                                std::string(e.name) + ">");
    }
    field = *parsed;
  }

  Lexer lexer_;
  std::unordered_map<std::string_view, std::vector<bool>> bindings_;  // prefix -> bound to xsi?, innermost last
  std::vector<std::string_view> shadowed_;  // prefixes declared by the entered elements, in order
  std::vector<Open> open_;                  // the elements being skipped
  std::string scratch_;
  std::string attributeScratch_;
};

// Outside the root: whitespace, comments, processing instructions and the
// declaration. Returns at the first start tag or the end.
Token SkipOutsideRoot(Lexer& lexer) {
  for (;;) {
    const Token t = lexer.Next();
    switch (t) {
      case Token::kText:
      case Token::kCdata:
        for (const char c : lexer.Raw())
          if (!IsSpace(c)) throw CodecError("error in XML document: text outside the root element");
        break;
      case Token::kEndTag: lexer.Fail(lexer.Offset(), "</" + std::string(lexer.Name()) + "> closes nothing");
      case Token::kStart:
      case Token::kEnd: return t;
      default: break;
    }
  }
}

}  // namespace

template <class T>
std::optional<T> Desrialize(std::string_view target) {
  if (target.size() >= 3 && static_cast<unsigned char>(target[0]) == 0xEF &&
      static_cast<unsigned char>(target[1]) == 0xBB && static_cast<unsigned char>(target[2]) == 0xBF)
    throw CodecError("error in XML document at line 1, column 1: data at the root level is invalid");
  if (std::memchr(target.data(), 0, target.size()))
    throw CodecError("error in XML document: a NUL character is not allowed in XML");
  std::string repaired;
  if (!IsValidUtf8(target)) {
    repaired = ToValidUtf8(target);
    target = repaired;
  }
  Reader reader(target);
  Lexer& lexer = reader.lexer();
  if (SkipOutsideRoot(lexer) != Token::kStart) throw CodecError("error in XML document: no root element");
  const std::string expected = Xml::RootName<T>();
  if (lexer.Name() != expected || !reader.InNoNamespace()) {
    throw CodecError("error in XML document: <" + std::string(lexer.Name()) + "> was not expected (the root must be <" +
                     expected + "> in no namespace)");
  }
  std::optional<T> value;
  const Element root = reader.Enter();
  if (root.nil) {
    reader.Skip(root);
  } else {
    value.emplace();
    if constexpr (Record<T>) reader.ReadRecord(root, *value);
    else reader.ReadItems(root, *value);
  }
  reader.Leave(root);
  if (SkipOutsideRoot(lexer) != Token::kEnd) throw CodecError("error in XML document: more than one root element");
  return value;
}

#define DATA_CODEC_READER(R)                                 \
  template std::optional<R> Desrialize<R>(std::string_view); \
  template std::optional<std::vector<R>> Desrialize<std::vector<R>>(std::string_view);
DATA_FOR_EACH_RECORD(DATA_CODEC_READER)
#undef DATA_CODEC_READER

#define DATA_CODEC_READER_LIST(T) template std::optional<std::vector<T>> Desrialize<std::vector<T>>(std::string_view);
DATA_CODEC_READER_LIST(std::int64_t)
DATA_CODEC_READER_LIST(std::int32_t)
DATA_CODEC_READER_LIST(std::string)
DATA_CODEC_READER_LIST(std::optional<std::string>)
#undef DATA_CODEC_READER_LIST

}  // namespace Data
