// The XML reader, on pugixml. Lenient about layout (order, unknown elements,
// comments, missing declaration), strict about values, and never reads past the
// given text.

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <pugixml.hpp>
#include <string>
#include <unordered_map>
#include <unordered_set>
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

constexpr std::size_t kMaxFields = 32;

struct NameCollector {
  std::vector<std::string_view> names;
  template <class F>
  void operator()(std::string_view name, const F&) {
    names.push_back(name);
  }
};

template <Record R>
const std::vector<std::string_view>& FieldNames() {
  static const std::vector<std::string_view> names = [] {
    NameCollector c;
    const R sample{};
    RecordTraits<R>::Describe(c, sample);
    return c.names;
  }();
  return names;
}

// Line and column of a byte offset, for messages.
std::string Where(std::string_view text, std::ptrdiff_t offset) {
  std::size_t line = 1, col = 1;
  for (std::ptrdiff_t i = 0; i < offset && static_cast<std::size_t>(i) < text.size(); ++i) {
    if (text[static_cast<std::size_t>(i)] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// The elements marked nil (a `P:nil` attribute whose prefix P is bound to the
// XML Schema instance namespace, with a true value; the first such attribute
// decides). Found in one walk of the document that keeps the prefix bindings in
// scope, so the cost is linear in the text however many attributes there are.
class NilElements {
 public:
  // Without a ":n" anywhere in the text nothing is nil, and the walk is skipped.
  NilElements(pugi::xml_node root, bool mayHoldNil) {
    if (!mayHoldNil) return;
    pugi::xml_node node = root;
    while (node) {
      Enter(node);
      pugi::xml_node next = FirstElementChild(node);
      if (next) {
        node = next;
        continue;
      }
      // No child: leave this element and every ancestor that has no next element.
      while (node) {
        Leave();
        if (node == root) return;
        next = NextElementSibling(node);
        if (next) break;
        node = node.parent();
      }
      node = next;
    }
  }

  bool Contains(pugi::xml_node node) const { return !nil_.empty() && nil_.count(node.internal_object()) != 0; }

 private:
  static pugi::xml_node FirstElementChild(pugi::xml_node n) {
    pugi::xml_node c = n.first_child();
    while (c && c.type() != pugi::node_element) c = c.next_sibling();
    return c;
  }
  static pugi::xml_node NextElementSibling(pugi::xml_node n) {
    pugi::xml_node c = n.next_sibling();
    while (c && c.type() != pugi::node_element) c = c.next_sibling();
    return c;
  }

  void Enter(pugi::xml_node node) {
    constexpr std::string_view kDeclaration = "xmlns:";
    std::size_t declared = 0;
    // Backwards, so that of two declarations of one prefix on one element the first is innermost.
    for (pugi::xml_attribute a = node.last_attribute(); a; a = a.previous_attribute()) {
      const std::string_view name = a.name();
      if (name.size() > kDeclaration.size() && name.substr(0, kDeclaration.size()) == kDeclaration) {
        bindings_[name.substr(kDeclaration.size())].push_back(a.value());
        shadowed_.push_back(name.substr(kDeclaration.size()));
        ++declared;
      }
    }
    scopes_.push_back(declared);
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
      const std::string_view name = a.name();
      if (name.size() < 5 || name.substr(name.size() - 4) != ":nil") continue;
      const auto binding = bindings_.find(name.substr(0, name.size() - 4));
      if (binding == bindings_.end() || binding->second.empty() || binding->second.back() != Xml::kXsiNamespace) {
        continue;
      }
      // The value is an XML boolean; whitespace around it is allowed.
      if (ParseBool(a.value()).value_or(false)) nil_.insert(node.internal_object());
      return;
    }
  }

  void Leave() {
    for (std::size_t i = scopes_.back(); i > 0; --i) {
      bindings_[shadowed_.back()].pop_back();
      shadowed_.pop_back();
    }
    scopes_.pop_back();
  }

  std::unordered_map<std::string_view, std::vector<std::string_view>> bindings_;  // prefix -> values, innermost last
  std::vector<std::string_view> shadowed_;  // prefixes declared by the open elements, in order
  std::vector<std::size_t> scopes_;         // how many of those each open element declared
  std::unordered_set<const void*> nil_;
};

// True when the element's name has no prefix and no default namespace is declared on it,
// given that its parent is in no namespace.
bool InNoNamespace(pugi::xml_node node) {
  if (std::strchr(node.name(), ':') != nullptr) return false;
  if (!node.first_attribute()) return true;
  const pugi::xml_attribute ns = node.attribute("xmlns");
  return !ns || ns.value()[0] == '\0';
}
// The same for an element whose name is known to be one without a prefix.
bool UnprefixedInNoNamespace(pugi::xml_node node) {
  if (!node.first_attribute()) return true;
  const pugi::xml_attribute ns = node.attribute("xmlns");
  return !ns || ns.value()[0] == '\0';
}

// name == the NUL-terminated text, without measuring the text first.
bool NameIs(std::string_view name, const char* text) {
  return std::strncmp(name.data(), text, name.size()) == 0 && text[name.size()] == '\0';
}

template <class F>
struct OptionalValue {
  using type = F;
};
template <class V>
struct OptionalValue<std::optional<V>> {
  using type = V;
};

bool IsControl(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

class XmlReader {
 public:
  XmlReader(std::string_view source, pugi::xml_node root, bool mayHoldNil) : source_(source), nil_(root, mayHoldNil) {}

  bool IsNil(pugi::xml_node node) const { return nil_.Contains(node); }

  template <Record R>
  void ReadRecord(pugi::xml_node element, R& record) {
    const auto& names = FieldNames<R>();
    std::array<pugi::xml_node, kMaxFields> first{};
    std::bitset<kMaxFields> repeated;
    std::size_t hint = 0;
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) continue;
      // Fields come in their written order: the one after the last is tried first.
      const char* name = c.name();
      std::size_t index = names.size();
      if (hint < names.size() && NameIs(names[hint], name)) {
        index = hint;
      } else {
        const std::string_view whole = name;
        for (std::size_t i = 0; i < names.size(); ++i)
          if (names[i] == whole) {
            index = i;
            break;
          }
      }
      // Not a field (field names have no prefix), or in a namespace: skipped.
      if (index == names.size() || !UnprefixedInNoNamespace(c)) continue;
      if (first[index]) repeated.set(index);
      else first[index] = c;
      hint = index + 1;
    }
    FieldReader<R> fields{*this, element, first, repeated};
    RecordTraits<R>::Describe(fields, record);
  }

  template <class T>
  void ReadItems(pugi::xml_node element, std::vector<T>& list) {
    constexpr std::string_view itemName = ItemName<T>();
    if (IsNil(element)) return;
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element || !NameIs(itemName, c.name()) || !UnprefixedInNoNamespace(c)) continue;
      if constexpr (IsOptional<T>::value) {
        if (IsNil(c)) list.emplace_back(std::nullopt);
        else list.emplace_back(Text(c));
      } else if constexpr (Record<T>) {
        if (IsNil(c)) continue;  // a null item has no place in our lists
        T item{};
        ReadRecord(c, item);
        list.push_back(std::move(item));
      } else {
        T item{};
        Read(c, item);
        list.push_back(std::move(item));
      }
    }
  }

  template <class F>
  void Read(pugi::xml_node node, F& field) {
    if constexpr (IsOptional<F>::value) {
      using V = typename F::value_type;
      if constexpr (IsVector<V>::value) {
        if (!field) field.emplace();
        ReadItems(node, *field);
      } else if constexpr (Record<V>) {
        V value{};
        if (!IsNil(node)) ReadRecord(node, value);
        field = std::move(value);
      } else {
        V value{};
        Read(node, value);
        field = std::move(value);
      }
    } else if constexpr (Record<F>) {
      if (!IsNil(node)) ReadRecord(node, field);
    } else if constexpr (IsVector<F>::value) {
      ReadItems(node, field);
    } else if constexpr (std::is_same_v<F, std::string>) {
      field = Text(node);
    } else {
      std::string scratch;
      const std::string_view text = IsNil(node) ? std::string_view() : Content(node, scratch);
      if constexpr (std::is_same_v<F, bool>) Assign(node, field, ParseBool(text), text, "Boolean");
      else if constexpr (std::is_same_v<F, std::int32_t>) Assign(node, field, ParseInt32(text), text, "Int32");
      else if constexpr (std::is_same_v<F, std::int64_t>) Assign(node, field, ParseInt64(text), text, "Int64");
      else if constexpr (std::is_same_v<F, float>) Assign(node, field, ParseFloat(text), text, "Single");
      else if constexpr (std::is_same_v<F, double>) Assign(node, field, ParseDouble(text), text, "Double");
      else if constexpr (std::is_same_v<F, DateTime>) Assign(node, field, ParseDateTime(text), text, "DateTime");
      else if constexpr (NamedEnum<F>) {
        // Names match exactly: no trimming, no numbers.
        Assign(node, field, EnumFromName<F>(text), text, EnumTable<F>::typeName);
      } else {
        static_assert(!sizeof(F), "no XML form for this field type");
      }
    }
  }

  [[noreturn]] void Fail(pugi::xml_node node, const std::string& what) const {
    throw CodecError("error in XML document at " + Where(source_, node.offset_debug()) + ": " + what);
  }

 private:
  template <Record R>
  struct FieldReader {
    XmlReader& reader;
    pugi::xml_node element;
    const std::array<pugi::xml_node, kMaxFields>& first;
    const std::bitset<kMaxFields>& repeated;
    std::size_t index = 0;

    template <class F>
    void operator()(std::string_view name, F& field) {
      const std::size_t i = index++;
      const pugi::xml_node node = first[i];
      if (!node) return;  // absent: keeps the constructor's default
      reader.Read(node, field);
      constexpr bool isList =
          IsVector<F>::value || (IsOptional<F>::value && IsVector<typename OptionalValue<F>::type>::value);
      if constexpr (isList) {
        // A list given more than once gets the items of every occurrence.
        if (!repeated.test(i)) return;
        for (pugi::xml_node c = node.next_sibling(); c; c = c.next_sibling())
          if (c.type() == pugi::node_element && NameIs(name, c.name()) && UnprefixedInNoNamespace(c))
            reader.Read(c, field);
      }
      // Otherwise the first occurrence wins.
    }
  };

  template <class F, class V>
  void Assign(pugi::xml_node node, F& field, const std::optional<V>& parsed, std::string_view text,
              std::string_view type) {
    if (!parsed)
      Fail(node,
           "'" + std::string(text) + "' is not a valid " + std::string(type) + " value for <" + node.name() + ">");
    field = *parsed;
  }

  // Character content of a simple element: text and CDATA joined. Child elements,
  // comments and processing instructions are not allowed inside a value. The
  // result points into the document, or into scratch when pieces were joined.
  std::string_view Content(pugi::xml_node node, std::string& scratch) const {
    pugi::xml_node c = node.first_child();
    if (!c) return {};
    const pugi::xml_node_type t = c.type();
    if ((t == pugi::node_pcdata || t == pugi::node_cdata) && !c.next_sibling()) return c.value();
    scratch.clear();
    for (; c; c = c.next_sibling()) {
      switch (c.type()) {
        case pugi::node_pcdata:
        case pugi::node_cdata: scratch.append(c.value()); break;
        default: Fail(c, "a value element may hold only text");
      }
    }
    return scratch;
  }

  // A text field: whitespace only reads as empty; control characters are not XML.
  std::string Text(pugi::xml_node node) const {
    if (IsNil(node)) return {};
    std::string scratch;
    std::string s(Content(node, scratch));
    bool allSpace = true;
    for (const char ch : s) {
      const auto c = static_cast<unsigned char>(ch);
      if (c == 0 || IsControl(c)) Fail(node, "a text holds a control character, which is not allowed in XML");
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') allSpace = false;
    }
    if (allSpace) s.clear();
    return s;
  }

  std::string_view source_;
  NilElements nil_;
};

// Far above any real answer (a full base is some tens of thousands of tags), and
// low enough that the parsed tree of a text at the decompression cap stays a few
// hundred MiB: every node pugixml makes starts at a '<' or lies between two.
constexpr std::size_t kMaxTags = 2'000'000;
constexpr std::size_t kMaxAttributes = 1'000'000;

// A character XML allows (the Char production): a reference to anything else,
// NUL above all, is not text.
bool IsXmlChar(std::uint32_t c) {
  if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  if (c == 0xFFFE || c == 0xFFFF) return false;
  return c <= 0x10FFFF;
}

// A character reference at text[at] ('&'): "&#N;" or "&#xH;" must name a
// character XML allows. Other references are pugixml's to judge.
void CheckReference(std::string_view text, std::size_t at) {
  std::size_t i = at + 1;
  if (i >= text.size() || text[i] != '#') return;
  ++i;
  const bool hex = i < text.size() && text[i] == 'x';
  if (hex) ++i;
  std::uint32_t value = 0;
  bool digits = false;
  for (; i < text.size(); ++i) {
    const char d = text[i];
    std::uint32_t v;
    if (d >= '0' && d <= '9') v = static_cast<std::uint32_t>(d - '0');
    else if (hex && d >= 'a' && d <= 'f') v = static_cast<std::uint32_t>(d - 'a' + 10);
    else if (hex && d >= 'A' && d <= 'F') v = static_cast<std::uint32_t>(d - 'A' + 10);
    else break;
    digits = true;
    // Past the last code point it stays past it: no overflow however many digits.
    if (value <= 0x10FFFF) value = value * (hex ? 16u : 10u) + v;
  }
  if (!digits || i >= text.size() || text[i] != ';') return;  // malformed: pugixml's error
  if (!IsXmlChar(value)) {
    throw CodecError("error in XML document at " + Where(text, static_cast<std::ptrdiff_t>(at)) + ": '" +
                     std::string(text.substr(at, i + 1 - at)) + "' is a reference to a character XML does not allow");
  }
}

// What the first pass learnt about a text.
struct Markup {
  bool cdata = false;  // it holds a CDATA section
};

// Bytes the first pass stops at, outside a tag and inside one.
struct ByteClasses {
  bool text[256] = {};
  bool tag[256] = {};
  constexpr ByteClasses() {
    text[static_cast<unsigned char>('<')] = text[static_cast<unsigned char>('&')] = true;
    for (const char c : {'"', '\'', '=', '>'}) tag[static_cast<unsigned char>(c)] = true;
  }
};
constexpr ByteClasses kClasses;

// One pass over the raw text before pugixml sees it: refuses character references
// to characters XML forbids (pugixml would cut the text at &#0; and write
// surrogates as invalid UTF-8) and texts with more tags or attributes than the
// caps. Comments, CDATA and processing instructions are skipped, since a
// reference there is plain text.
Markup CheckMarkup(std::string_view text) {
  Markup markup;
  std::size_t tags = 0;
  std::size_t attributes = 0;
  const auto skipTo = [&](std::size_t from, std::string_view end) {
    const std::size_t at = text.find(end, from);
    return at == std::string_view::npos ? text.size() : at + end.size();
  };
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    while (i < n && !kClasses.text[bytes[i]]) ++i;
    if (i >= n) break;
    if (text[i] == '&') {
      CheckReference(text, i);
      ++i;
      continue;
    }
    if (++tags > kMaxTags) throw CodecError("error in XML document: more than " + std::to_string(kMaxTags) + " tags");
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("<!--")) {
      i = skipTo(i + 4, "-->");
    } else if (rest.starts_with("<![CDATA[")) {
      markup.cdata = true;
      i = skipTo(i + 9, "]]>");
    } else if (rest.starts_with("<?")) {
      i = skipTo(i + 2, "?>");
    } else {
      // A tag: attribute values are quoted and may hold '>' and references.
      for (++i; i < n; ++i) {
        while (i < n && !kClasses.tag[bytes[i]]) ++i;
        if (i >= n) break;
        const char t = text[i];
        if (t == '"' || t == '\'') {
          for (++i; i < n && text[i] != t; ++i)
            if (text[i] == '&') CheckReference(text, i);
          if (i >= n) break;
        } else if (t == '=') {
          if (++attributes > kMaxAttributes)
            throw CodecError("error in XML document: more than " + std::to_string(kMaxAttributes) + " attributes");
        } else {  // '>'
          ++i;
          break;
        }
      }
    }
  }
  return markup;
}

// Counts of the bytes and byte pairs that decide what the reader must look for,
// taken sixteen bytes at a time. Each bounds what it stands for.
struct ByteCounts {
  std::size_t lt = 0;     // '<': every tag starts with one
  std::size_t eq = 0;     // '=': every attribute has one
  std::size_t amp = 0;    // '&': every reference starts with one
  std::size_t nul = 0;    // NUL, which XML never holds
  std::size_t bang = 0;   // "<!": every CDATA section starts with one
  std::size_t colon = 0;  // ":n": every prefixed nil attribute holds one
};

ByteCounts CountMarkupBytes(std::string_view text) {
  using Bytes = unsigned char __attribute__((vector_size(16)));
  ByteCounts counts;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0;
  const std::size_t n = text.size();
  // Pairs are seen through the 16 bytes that start one later, so 17 must be there.
  while (n - i >= 17) {
    // At most 255 rounds before the byte lanes are added up, so that none overflows.
    Bytes lt{}, eq{}, amp{}, nul{}, bang{}, colon{};
    const std::size_t rounds = std::min<std::size_t>((n - i - 1) / 16, 255);
    for (std::size_t r = 0; r < rounds; ++r, i += 16) {
      Bytes v, next;
      std::memcpy(&v, p + i, 16);
      std::memcpy(&next, p + i + 1, 16);
      const Bytes isLt = (v == '<');  // a true lane is all ones, -1
      lt -= isLt;
      eq -= (v == '=');
      amp -= (v == '&');
      nul -= (v == 0);
      bang -= (isLt & (next == '!'));
      colon -= ((v == ':') & (next == 'n'));
    }
    for (int k = 0; k < 16; ++k) {
      counts.lt += lt[k];
      counts.eq += eq[k];
      counts.amp += amp[k];
      counts.nul += nul[k];
      counts.bang += bang[k];
      counts.colon += colon[k];
    }
  }
  for (; i < n; ++i) {
    counts.lt += p[i] == '<';
    counts.eq += p[i] == '=';
    counts.amp += p[i] == '&';
    counts.nul += p[i] == 0;
    if (i + 1 < n) {
      counts.bang += p[i] == '<' && p[i + 1] == '!';
      counts.colon += p[i] == ':' && p[i + 1] == 'n';
    }
  }
  return counts;
}

// CheckMarkup's answer, found by cheaper means where they suffice: under the caps
// and without a character reference there is nothing to refuse.
Markup CheckMarkupQuickly(std::string_view text, const ByteCounts& counts) {
  if (counts.lt > kMaxTags || counts.eq > kMaxAttributes ||
      (counts.amp > 0 && text.find("&#") != std::string_view::npos))
    return CheckMarkup(text);
  return Markup{counts.bang > 0 && text.find("<![CDATA[") != std::string_view::npos};
}

// Whitespace between elements is layout, not content, and is dropped from the
// tree; a value of whitespace alone is an element's only child and is kept. Only
// whitespace beside a CDATA section needs every whitespace node to be kept.
constexpr unsigned kBaseFlags = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_comments |
                                pugi::parse_pi | pugi::parse_declaration | pugi::parse_fragment;
constexpr unsigned kParseFlags = kBaseFlags | pugi::parse_ws_pcdata_single;
constexpr unsigned kParseFlagsWithCdata = kBaseFlags | pugi::parse_ws_pcdata;

}  // namespace

template <class T>
std::optional<T> Desrialize(std::string_view target) {
  if (target.size() >= 3 && static_cast<unsigned char>(target[0]) == 0xEF &&
      static_cast<unsigned char>(target[1]) == 0xBB && static_cast<unsigned char>(target[2]) == 0xBF)
    throw CodecError("error in XML document at line 1, column 1: data at the root level is invalid");
  const ByteCounts counts = CountMarkupBytes(target);
  // pugixml stops at a NUL; the server's reader rejects it. Either way it is not XML.
  if (counts.nul > 0) throw CodecError("error in XML document: a NUL character is not allowed in XML");
  const Markup markup = CheckMarkupQuickly(target, counts);
  std::string repaired;
  if (!IsValidUtf8(target)) {
    repaired = ToValidUtf8(target);
    target = repaired;
  }
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(
      target.data(), target.size(), markup.cdata ? kParseFlagsWithCdata : kParseFlags, pugi::encoding_utf8);
  if (!parsed) {
    throw CodecError("error in XML document at " + Where(target, parsed.offset) + ": " + parsed.description());
  }
  pugi::xml_node root;
  for (pugi::xml_node c = doc.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element) {
      if (root) throw CodecError("error in XML document: more than one root element");
      root = c;
    } else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
      for (const char* p = c.value(); *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r')
          throw CodecError("error in XML document: text outside the root element");
    }
  }
  if (!root) throw CodecError("error in XML document: no root element");
  const std::string expected = Xml::RootName<T>();
  if (expected != root.name() || !InNoNamespace(root)) {
    throw CodecError("error in XML document: <" + std::string(root.name()) + "> was not expected (the root must be <" +
                     expected + "> in no namespace)");
  }
  XmlReader reader(target, root, counts.colon > 0);
  if (reader.IsNil(root)) return std::nullopt;
  T value{};
  if constexpr (Record<T>) reader.ReadRecord(root, value);
  else reader.ReadItems(root, value);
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
