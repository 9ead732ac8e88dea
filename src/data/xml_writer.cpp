// The XML writer: our own, because the bytes must be exactly those of the
// server's serializer (declaration, namespace order, two-space indentation,
// " />" for empty elements, no line break after the root).

#include <charconv>
#include <string>

#include "data/codec.h"
#include "data/value_text.h"
#include "data/xml_types.h"

namespace Data {
namespace {

using Xml::IsOptional;
using Xml::IsVector;
using Xml::ItemName;

constexpr std::string_view kRootNamespaces =
    " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

void AppendHex(std::string& out, unsigned v) {
  char buf[8];
  auto r = std::to_chars(buf, buf + sizeof buf, v, 16);
  for (char* p = buf; p != r.ptr; ++p)
    if (*p >= 'a' && *p <= 'f') *p = static_cast<char>(*p - 'a' + 'A');
  out.append(buf, r.ptr);
}

// Escapes &, <, > and writes C0 controls other than tab, LF and CR as character
// references; everything else goes as it is. Only valid UTF-8 is written: a
// broken sequence or an encoded surrogate (a lone surrogate of the server's
// strings) fails, as it does there.
void AppendEscaped(std::string& out, std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      switch (c) {
        case '&': out.append("&amp;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        default:
          if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            out.append("&#x");
            AppendHex(out, c);
            out.push_back(';');
          } else {
            out.push_back(static_cast<char>(c));
          }
      }
      ++p;
      continue;
    }
    int len;
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;  // U+D800..U+DFFF are surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      throw CodecError("a text is not valid UTF-8 and cannot be written");
    }
    if (end - p < len || p[1] < lo || p[1] > hi) throw CodecError("a text is not valid UTF-8 and cannot be written");
    for (int k = 2; k < len; ++k)
      if (p[k] < 0x80 || p[k] > 0xBF) throw CodecError("a text is not valid UTF-8 and cannot be written");
    out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(len));
    p += len;
  }
}

class XmlWriter {
 public:
  std::string out;

  XmlWriter() { out.reserve(4096); }

  template <class F>
  void operator()(std::string_view name, const F& field) {
    Field(name, field);
  }

  template <Record R>
  void Children(const R& record) {
    RecordTraits<R>::Describe(*this, record);
  }

  template <class T>
  void Items(const std::vector<T>& list) {
    for (const T& item : list) Item(item);
  }

  // Opens an element; Close turns it into the short form if nothing was written inside.
  std::size_t Open(std::string_view name) {
    NewLine();
    out.push_back('<');
    out.append(name);
    out.push_back('>');
    ++depth_;
    return out.size();
  }
  void Close(std::string_view name, std::size_t mark) {
    --depth_;
    if (out.size() == mark) {
      out.pop_back();
      out.append(" />");
      return;
    }
    NewLine();
    out.append("</");
    out.append(name);
    out.push_back('>');
  }

  void SetDepth(int depth) { depth_ = depth; }

 private:
  int depth_ = 0;

  void NewLine() {
    out.push_back('\n');
    out.append(static_cast<std::size_t>(2 * depth_), ' ');
  }

  void Leaf(std::string_view name, std::string_view text) {
    NewLine();
    out.push_back('<');
    out.append(name);
    if (text.empty()) {
      out.append(" />");
      return;
    }
    out.push_back('>');
    out.append(text);
    out.append("</");
    out.append(name);
    out.push_back('>');
  }

  void TextLeaf(std::string_view name, std::string_view text) {
    NewLine();
    out.push_back('<');
    out.append(name);
    if (text.empty()) {
      out.append(" />");
      return;
    }
    out.push_back('>');
    AppendEscaped(out, text);
    out.append("</");
    out.append(name);
    out.push_back('>');
  }

  void NilLeaf(std::string_view name) {
    NewLine();
    out.push_back('<');
    out.append(name);
    out.append(" xsi:nil=\"true\" />");
  }

  template <class F>
  void Field(std::string_view name, const F& field) {
    if constexpr (IsOptional<F>::value) {
      if (field) Field(name, *field);
    } else if constexpr (Record<F>) {
      const std::size_t mark = Open(name);
      Children(field);
      Close(name, mark);
    } else if constexpr (IsVector<F>::value) {
      const std::size_t mark = Open(name);
      Items(field);
      Close(name, mark);
    } else {
      Scalar(name, field);
    }
  }

  template <class T>
  void Item(const T& item) {
    constexpr std::string_view name = ItemName<T>();
    if constexpr (IsOptional<T>::value) {
      if (item) TextLeaf(name, *item);
      else NilLeaf(name);
    } else {
      Field(name, item);
    }
  }

  template <class F>
  void Scalar(std::string_view name, const F& value) {
    if constexpr (std::is_same_v<F, std::string>) {
      TextLeaf(name, value);
    } else if constexpr (std::is_same_v<F, bool>) {
      Leaf(name, value ? "true" : "false");
    } else if constexpr (std::is_same_v<F, std::int32_t> || std::is_same_v<F, std::int64_t>) {
      char buf[24];
      auto r = std::to_chars(buf, buf + sizeof buf, value);
      Leaf(name, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
    } else if constexpr (std::is_same_v<F, float>) {
      Leaf(name, FormatFloat(value));
    } else if constexpr (std::is_same_v<F, double>) {
      Leaf(name, FormatDouble(value));
    } else if constexpr (std::is_same_v<F, DateTime>) {
      Leaf(name, FormatDateTime(value));
    } else if constexpr (NamedEnum<F>) {
      const auto text = NameOf(value);
      if (!text) {
        throw CodecError("'" + std::to_string(static_cast<std::int32_t>(value)) + "' is not a valid value for " +
                         std::string(EnumTable<F>::typeName) + " (field " + std::string(name) + ")");
      }
      Leaf(name, *text);
    } else {
      static_assert(!sizeof(F), "no XML form for this field type");
    }
  }
};

std::string Head(const std::string& root) {
  std::string s = "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<";
  s.append(root);
  s.append(kRootNamespaces);
  return s;
}

}  // namespace

template <class T>
std::string Serialize(const T& target) {
  const std::string root = Xml::RootName<T>();
  XmlWriter w;
  w.out = Head(root);
  w.out.push_back('>');
  const std::size_t mark = w.out.size();
  w.SetDepth(1);
  if constexpr (Record<T>) w.Children(target);
  else w.Items(target);
  if (w.out.size() == mark) {
    w.out.pop_back();
    w.out.append(" />");
  } else {
    w.out.append("\n</");
    w.out.append(root);
    w.out.push_back('>');
  }
  return std::move(w.out);
}

template <class T>
std::string SerializeNull() {
  std::string s = Head(Xml::RootName<T>());
  s.append(" xsi:nil=\"true\" />");
  return s;
}

#define DATA_CODEC_WRITER(R)                                            \
  template std::string Serialize<R>(const R&);                          \
  template std::string SerializeNull<R>();                              \
  template std::string Serialize<std::vector<R>>(const std::vector<R>&); \
  template std::string SerializeNull<std::vector<R>>();
DATA_FOR_EACH_RECORD(DATA_CODEC_WRITER)
#undef DATA_CODEC_WRITER

#define DATA_CODEC_WRITER_LIST(T)                                       \
  template std::string Serialize<std::vector<T>>(const std::vector<T>&); \
  template std::string SerializeNull<std::vector<T>>();
DATA_CODEC_WRITER_LIST(std::int64_t)
DATA_CODEC_WRITER_LIST(std::int32_t)
DATA_CODEC_WRITER_LIST(std::string)
DATA_CODEC_WRITER_LIST(std::optional<std::string>)
#undef DATA_CODEC_WRITER_LIST

}  // namespace Data
