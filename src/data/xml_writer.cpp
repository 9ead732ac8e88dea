// The XML writer: our own, because the bytes must be exactly those of the
// server's serializer (declaration, namespace order, two-space indentation,
// " />" for empty elements, no line break after the root).

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "data/codec.h"
#include "data/value_text.h"
#include "data/xml_types.h"

namespace Data {
namespace {

// The writer's small steps, inlined into each record's field list, so that a
// field's name is a copy of a size known when compiling.
#define DATA_XML_INLINE [[gnu::always_inline]] inline

using Xml::IsOptional;
using Xml::IsVector;
using Xml::ItemName;

constexpr std::string_view kRootNamespaces =
    " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

// The text being written: a cursor in a buffer that grows by doubling and is
// sized for each piece before it is written, so that the common pieces (a tag,
// a number) cost one check and a few copies.
class Out {
 public:
  explicit Out(std::string& buffer) : buf_(buffer) {
    if (buf_.size() < kMinSize) buf_.resize(kMinSize);
  }

  // Room for n more bytes at the cursor.
  DATA_XML_INLINE char* Room(std::size_t n) {
    if (buf_.size() - size_ < n) Grow(n);
    return buf_.data() + size_;
  }
  DATA_XML_INLINE void Advance(char* end) { size_ = static_cast<std::size_t>(end - buf_.data()); }
  void Put(std::string_view s) {
    std::memcpy(Room(s.size()), s.data(), s.size());
    size_ += s.size();
  }
  void Put(char c) {
    *Room(1) = c;
    ++size_;
  }
  std::size_t size() const { return size_; }
  char back() const { return buf_[size_ - 1]; }
  void Truncate(std::size_t n) { size_ = n; }
  std::string_view View() const { return std::string_view(buf_.data(), size_); }

 private:
  static constexpr std::size_t kMinSize = 4096;
  void Grow(std::size_t n) { buf_.resize(std::max(buf_.size() * 2, size_ + n)); }

  std::string& buf_;
  std::size_t size_ = 0;
};

DATA_XML_INLINE char* Copy(char* to, std::string_view s) {
  std::memcpy(to, s.data(), s.size());
  return to + s.size();
}

void PutHex(Out& out, unsigned v) {
  char buf[8];
  auto r = std::to_chars(buf, buf + sizeof buf, v, 16);
  for (char* p = buf; p != r.ptr; ++p)
    if (*p >= 'a' && *p <= 'f') *p = static_cast<char>(*p - 'a' + 'A');
  out.Put(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

// Bytes that need a second look: markup, controls and anything past ASCII.
constexpr bool NeedsCare(unsigned char c) { return c == '&' || c == '<' || c == '>' || c < 0x20 || c >= 0x80; }

// Escapes &, <, > and writes C0 controls other than tab, LF and CR as character
// references; everything else goes as it is. Only valid UTF-8 is written: a
// broken sequence or an encoded surrogate (a lone surrogate of the server's
// strings) fails, as it does there.
void PutEscaped(Out& out, std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    // Runs of plain text go in one copy.
    const auto* run = p;
    while (p < end && !NeedsCare(*p)) ++p;
    if (p != run) out.Put(std::string_view(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run)));
    if (p >= end) break;
    const unsigned char c = *p;
    if (c < 0x80) {
      switch (c) {
        case '&': out.Put("&amp;"); break;
        case '<': out.Put("&lt;"); break;
        case '>': out.Put("&gt;"); break;
        default:
          if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            out.Put("&#x");
            PutHex(out, c);
            out.Put(';');
          } else {
            out.Put(static_cast<char>(c));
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
    out.Put(std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(len)));
    p += len;
  }
}

class XmlWriter {
 public:
  explicit XmlWriter(std::string& buffer) : out(buffer) {}

  Out out;

  template <class F>
  DATA_XML_INLINE void operator()(std::string_view name, const F& field) {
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
    char* p = StartTag(name, 1);
    *p++ = '>';
    out.Advance(p);
    ++depth_;
    return out.size();
  }
  void Close(std::string_view name, std::size_t mark) {
    --depth_;
    if (out.size() == mark) {
      out.Truncate(mark - 1);
      out.Put(" />");
      return;
    }
    char* p = out.Room(Indent() + name.size() + 3);
    p = NewLine(p);
    p = Copy(p, "</");
    p = Copy(p, name);
    *p++ = '>';
    out.Advance(p);
  }

  void SetDepth(int depth) { depth_ = depth; }

 private:
  int depth_ = 0;

  std::size_t Indent() const { return 1 + 2 * static_cast<std::size_t>(depth_); }
  DATA_XML_INLINE char* NewLine(char* p) const {
    *p++ = '\n';
    const std::size_t n = 2 * static_cast<std::size_t>(depth_);
    std::memset(p, ' ', n);
    return p + n;
  }
  // A new line, its indentation and "<name", with room for `more` bytes after it.
  DATA_XML_INLINE char* StartTag(std::string_view name, std::size_t more) {
    char* p = out.Room(Indent() + 1 + name.size() + more);
    p = NewLine(p);
    *p++ = '<';
    return Copy(p, name);
  }
  // "</name>" after a value, at p, which has room for it.
  DATA_XML_INLINE static char* EndTag(char* p, std::string_view name) {
    p = Copy(p, "</");
    p = Copy(p, name);
    *p++ = '>';
    return p;
  }

  DATA_XML_INLINE void Leaf(std::string_view name, std::string_view text) {
    if (text.empty()) {
      out.Advance(Copy(StartTag(name, 3), " />"));
      return;
    }
    char* p = StartTag(name, 1 + text.size() + 3 + name.size());
    *p++ = '>';
    p = Copy(p, text);
    out.Advance(EndTag(p, name));
  }

  // A value that is never empty, written in place by write(char*) -> end.
  template <class Write>
  DATA_XML_INLINE void ValueLeaf(std::string_view name, const Write& write) {
    char* p = StartTag(name, 1 + kMaxValueText + 3 + name.size());
    *p++ = '>';
    p = write(p);
    out.Advance(EndTag(p, name));
  }

  void TextLeaf(std::string_view name, std::string_view text) {
    if (text.empty()) {
      out.Advance(Copy(StartTag(name, 3), " />"));
      return;
    }
    char* p = StartTag(name, 1);
    *p++ = '>';
    out.Advance(p);
    PutEscaped(out, text);
    out.Advance(EndTag(out.Room(3 + name.size()), name));
  }

  void NilLeaf(std::string_view name) {
    constexpr std::string_view kNil = " xsi:nil=\"true\" />";
    out.Advance(Copy(StartTag(name, kNil.size()), kNil));
  }

  template <class F>
  DATA_XML_INLINE void Field(std::string_view name, const F& field) {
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
  DATA_XML_INLINE void Scalar(std::string_view name, const F& value) {
    if constexpr (std::is_same_v<F, std::string>) {
      TextLeaf(name, value);
    } else if constexpr (std::is_same_v<F, bool>) {
      Leaf(name, value ? "true" : "false");
    } else if constexpr (std::is_same_v<F, std::int32_t> || std::is_same_v<F, std::int64_t>) {
      ValueLeaf(name, [&](char* p) { return std::to_chars(p, p + kMaxValueText, value).ptr; });
    } else if constexpr (std::is_same_v<F, float>) {
      ValueLeaf(name, [&](char* p) { return WriteFloat(p, value); });
    } else if constexpr (std::is_same_v<F, double>) {
      ValueLeaf(name, [&](char* p) { return WriteDouble(p, value); });
    } else if constexpr (std::is_same_v<F, DateTime>) {
      ValueLeaf(name, [&](char* p) { return WriteDateTime(p, value); });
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

// Growing a string to a large payload's size copies it about twenty times and
// touches fresh pages each time: each thread writes into one buffer that keeps
// its size (its bytes are overwritten, never cleared), and the answer is one
// copy of exactly the bytes written.
class WriteBuffer {
 public:
  WriteBuffer() {
    thread_local std::string buffer;
    buffer_ = &buffer;
  }
  ~WriteBuffer() {
    // A rare huge payload should not pin its memory for the thread's life.
    if (buffer_->capacity() > kKeptBytes) std::string().swap(*buffer_);
  }
  WriteBuffer(const WriteBuffer&) = delete;
  WriteBuffer& operator=(const WriteBuffer&) = delete;
  std::string& operator*() const { return *buffer_; }

 private:
  static constexpr std::size_t kKeptBytes = 4u * 1024u * 1024u;
  std::string* buffer_;
};

#undef DATA_XML_INLINE

}  // namespace

template <class T>
std::string Serialize(const T& target) {
  const std::string root = Xml::RootName<T>();
  const WriteBuffer buffer;
  XmlWriter w(*buffer);
  w.out.Put(Head(root));
  w.out.Put('>');
  const std::size_t mark = w.out.size();
  w.SetDepth(1);
  if constexpr (Record<T>) w.Children(target);
  else w.Items(target);
  if (w.out.size() == mark) {
    w.out.Truncate(mark - 1);
    w.out.Put(" />");
  } else {
    w.out.Put("\n</");
    w.out.Put(root);
    w.out.Put('>');
  }
  return std::string(w.out.View());
}

template <class T>
std::string SerializeNull() {
  std::string s = Head(Xml::RootName<T>());
  s.append(" xsi:nil=\"true\" />");
  return s;
}

#define DATA_CODEC_WRITER(R)                                             \
  template std::string Serialize<R>(const R&);                           \
  template std::string SerializeNull<R>();                               \
  template std::string Serialize<std::vector<R>>(const std::vector<R>&); \
  template std::string SerializeNull<std::vector<R>>();
DATA_FOR_EACH_RECORD(DATA_CODEC_WRITER)
#undef DATA_CODEC_WRITER

#define DATA_CODEC_WRITER_LIST(T)                                        \
  template std::string Serialize<std::vector<T>>(const std::vector<T>&); \
  template std::string SerializeNull<std::vector<T>>();
DATA_CODEC_WRITER_LIST(std::int64_t)
DATA_CODEC_WRITER_LIST(std::int32_t)
DATA_CODEC_WRITER_LIST(std::string)
DATA_CODEC_WRITER_LIST(std::optional<std::string>)
#undef DATA_CODEC_WRITER_LIST

}  // namespace Data
