#include "engine/sdl/text_runs.h"

#include <algorithm>

namespace Engine {

namespace {

// ResolveLevels rewrites these classes until L, R, EN and AN are the only ones left; the others
// are input from BidiOf.
enum class Bidi : std::uint8_t { L, R, AL, EN, AN, ES, ET, CS, NSM, WS, ON };

// Both ends belong to the range, unlike the end-exclusive indices of TextRun.
bool In(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

// The last range stops just before 0xFEFF. BidiOf handles that code point as a mark, and it tests
// this block first, so including it here would turn it into AL.
bool IsArabicBlock(char32_t c) {
  return In(c, 0x0600, 0x06FF) || In(c, 0x0750, 0x077F) || In(c, 0x08A0, 0x08FF) || In(c, 0xFB50, 0xFDFF) ||
         In(c, 0xFE70, 0xFEFE);
}

// Wider than ideographs: kana, Hangul, CJK punctuation and full-width forms are in it too, so that
// all of them ask for the Han font. IsIdeographic takes the punctuation out again for line
// breaking.
bool IsHanBlock(char32_t c) {
  return In(c, 0x1100, 0x11FF) || In(c, 0x2E80, 0x2FFF) || In(c, 0x3000, 0x303F) || In(c, 0x3040, 0x33FF) ||
         In(c, 0x3400, 0x4DBF) || In(c, 0x4E00, 0x9FFF) || In(c, 0xA960, 0xA97F) || In(c, 0xAC00, 0xD7AF) ||
         In(c, 0xF900, 0xFAFF) || In(c, 0xFE30, 0xFE4F) || In(c, 0xFF00, 0xFFEF) || In(c, 0x20000, 0x3FFFF);
}

// The first match wins, so an exception must stand before the wide range around it: 0x2044 is CS
// only because it is tested ahead of 0x2010 to 0x2BFF. Whatever no test catches is L, which is how
// ideographs and kana get their class.
Bidi BidiOf(char32_t c) {
  if (c < 0x80) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return Bidi::L;
    if (c >= '0' && c <= '9') return Bidi::EN;
    if (c == ' ') return Bidi::WS;
    if (c == '+' || c == '-') return Bidi::ES;
    if (c == '#' || c == '$' || c == '%') return Bidi::ET;
    if (c == ',' || c == '.' || c == '/' || c == ':') return Bidi::CS;
    return Bidi::ON;
  }
  if (c < 0xC0) {
    if (c == 0xA0) return Bidi::CS;
    if (In(c, 0xA2, 0xA5) || c == 0xB0 || c == 0xB1) return Bidi::ET;
    if (c == 0xAA || c == 0xB5 || c == 0xBA) return Bidi::L;
    return Bidi::ON;
  }
  // These two signs sit among the accented Latin letters and would otherwise fall to L two tests
  // further down.
  if (c == 0xD7 || c == 0xF7) return Bidi::ON;
  if (In(c, 0x0300, 0x036F) || In(c, 0x0483, 0x0489)) return Bidi::NSM;
  if (c < 0x0590) return Bidi::L;
  if (c < 0x0600) {
    if (In(c, 0x0591, 0x05BD) || c == 0x05BF || In(c, 0x05C1, 0x05C2) || In(c, 0x05C4, 0x05C5) || c == 0x05C7)
      return Bidi::NSM;
    return Bidi::R;
  }
  if (IsArabicBlock(c)) {
    // The block holds two sets of digits. 0x0660 to 0x0669 are AN from the start; 0x06F0 to 0x06F9
    // are EN and turn into AN only when the last strong class before them is AL.
    if (In(c, 0x0600, 0x0605) || In(c, 0x0660, 0x0669) || In(c, 0x066B, 0x066C) || c == 0x06DD) return Bidi::AN;
    if (In(c, 0x06F0, 0x06F9)) return Bidi::EN;
    if (c == 0x066A) return Bidi::ET;
    if (c == 0x060C) return Bidi::CS;
    if (In(c, 0x0610, 0x061A) || In(c, 0x064B, 0x065F) || c == 0x0670 || In(c, 0x06D6, 0x06DC) ||
        In(c, 0x06DF, 0x06E4) || In(c, 0x06E7, 0x06E8) || In(c, 0x06EA, 0x06ED) || In(c, 0x08D3, 0x08FF))
      return Bidi::NSM;
    if (In(c, 0xFD3E, 0xFD3F)) return Bidi::ON;
    return Bidi::AL;
  }
  if (In(c, 0xFB1D, 0xFB4F)) return Bidi::R;
  if (In(c, 0x2000, 0x200A) || c == 0x2028 || c == 0x3000) return Bidi::WS;
  // Zero-width and embedding controls follow their base, as marks do.
  if (In(c, 0x200B, 0x200D) || In(c, 0x202A, 0x202E) || In(c, 0x2060, 0x2069) || c == 0xFEFF) return Bidi::NSM;
  if (c == 0x200E) return Bidi::L;
  if (c == 0x200F) return Bidi::R;
  if (In(c, 0x2030, 0x2034) || In(c, 0x20A0, 0x20CF)) return Bidi::ET;
  if (c == 0x2044) return Bidi::CS;
  if (In(c, 0x2010, 0x2BFF)) return Bidi::ON;
  if (In(c, 0xFE00, 0xFE0F) || In(c, 0xFE20, 0xFE2F)) return Bidi::NSM;
  if (In(c, 0x3001, 0x3003) || In(c, 0x3008, 0x3011) || In(c, 0x3014, 0x301F)) return Bidi::ON;
  if (In(c, 0xFF10, 0xFF19)) return Bidi::EN;
  if (In(c, 0xFF01, 0xFF20) || In(c, 0xFF3B, 0xFF40) || In(c, 0xFF5B, 0xFF65)) return Bidi::ON;
  if (c == 0xFFFD || In(c, 0x1F000, 0x1FAFF)) return Bidi::ON;
  return Bidi::L;
}

// The shaping tag of a code point, or null for characters of no script.
const char* ScriptTagOf(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || In(c, 0xC0, 0x024F) || In(c, 0x1E00, 0x1EFF)) {
    return (c == 0xD7 || c == 0xF7) ? nullptr : "Latn";
  }
  if (In(c, 0x0370, 0x03FF) || In(c, 0x1F00, 0x1FFF)) return "Grek";
  if (In(c, 0x0400, 0x052F)) return "Cyrl";
  if (In(c, 0x0590, 0x05FF) || In(c, 0xFB1D, 0xFB4F)) return "Hebr";
  if (IsArabicBlock(c)) {
    // Only letters carry the tag. Digits, marks and punctuation of the block return null, so they
    // never force a split by tag, while ScriptFontOf still gives them the Arabic font.
    Bidi b = BidiOf(c);
    return (b == Bidi::AL) ? "Arab" : nullptr;
  }
  if (In(c, 0x3040, 0x309F)) return "Hira";
  if (In(c, 0x30A0, 0x30FF)) return "Kana";
  if (In(c, 0x1100, 0x11FF) || In(c, 0x3130, 0x318F) || In(c, 0xAC00, 0xD7AF)) return "Hang";
  if (In(c, 0x2E80, 0x2FDF) || In(c, 0x3400, 0x4DBF) || In(c, 0x4E00, 0x9FFF) || In(c, 0xF900, 0xFAFF) ||
      In(c, 0x20000, 0x3FFFF))
    return "Hani";
  return nullptr;
}

bool IsStrongForNeutrals(Bidi b) { return b == Bidi::L || b == Bidi::R || b == Bidi::EN || b == Bidi::AN; }
// A number next to a neutral counts as R. An EN that still exists here follows R, since the W7
// pass has already made the others L.
Bidi AsNeutralNeighbour(Bidi b) { return b == Bidi::L ? Bidi::L : Bidi::R; }

// clang-format off
bool IsOpening(char32_t c) {
  switch (c) {
    case '(': case '[': case '{': case 0x3008: case 0x300A: case 0x300C: case 0x300E: case 0x3010:
    case 0x3014: case 0xFF08: case 0xFF3B: case 0xFF5B: case 0x201C: case 0x2018:
      return true;
    default:
      return false;
  }
}
// clang-format on

// clang-format off
bool IsClosing(char32_t c) {
  switch (c) {
    case ')': case ']': case '}': case ',': case '.': case '!': case '?': case ':': case ';':
    case 0x3001: case 0x3002: case 0x3009: case 0x300B: case 0x300D: case 0x300F: case 0x3011: case 0x3015:
    case 0xFF01: case 0xFF09: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF1F: case 0xFF3D:
    case 0xFF5D: case 0x201D: case 0x2019: case 0x30FC: case 0x060C: case 0x061F: case 0x061B:
      return true;
    default:
      return false;
  }
}
// clang-format on

bool IsIdeographic(char32_t c) {
  return IsHanBlock(c) && !In(c, 0x3000, 0x303F) && !In(c, 0xFF00, 0xFFEF) && !In(c, 0xFE30, 0xFE4F);
}

// Does not check its input: surrogates and values above 0x10FFFF must be kept out by the caller,
// as DecodeUtf8 does. Example: 0x20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  // Enough for any input, as each byte yields at most one code point.
  out.reserve(s.size());
  std::size_t i = 0;
  // Every result passes through here. A carriage return is dropped and a newline kept, so CR LF
  // arrives as a single newline.
  auto emit = [&out](char32_t c) {
    if (c == '\t') c = ' ';
    if ((c < 0x20 && c != '\n') || c == 0x7F) return;
    out.push_back(c);
  };
  while (i < s.size()) {
    auto b0 = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t c = 0;
    // Smallest value that needs this many bytes. It exposes overlong forms: C0 AF decodes to 0x2F,
    // which is below 0x80 and becomes U+FFFD.
    char32_t min = 0;
    if (b0 < 0x80) {
      emit(b0);
      ++i;
      continue;
    } else if ((b0 & 0xE0) == 0xC0) {
      extra = 1, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      extra = 3, c = b0 & 0x07, min = 0x10000;
    } else {
      // A continuation byte without a lead, or a byte from 0xF8 up, costs one U+FFFD and one step.
      emit(0xFFFD);
      ++i;
      continue;
    }
    std::size_t j = 1;
    for (; j <= static_cast<std::size_t>(extra); ++j) {
      if (i + j >= s.size()) break;
      auto b = static_cast<unsigned char>(s[i + j]);
      if ((b & 0xC0) != 0x80) break;
      c = (c << 6) | (b & 0x3F);
    }
    // The sequence ended early, at the end of the input or at a byte that is no continuation. For
    // E2 82 41, j stops at 2: one U+FFFD stands for the first two bytes and 41 is decoded next as
    // 'A'.
    if (j <= static_cast<std::size_t>(extra)) {
      emit(0xFFFD);
      i += j;  // the bytes that did not continue the sequence start anew
      continue;
    }
    if (c < min || c > 0x10FFFF || In(c, 0xD800, 0xDFFF)) c = 0xFFFD;
    emit(c);
    i += j;
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

// Latin is the fallback for everything outside the two blocks, Hebrew and emoji included. Symbol
// is never returned; a run gets it only through the glyph test in ItemizeParagraph.
FontScript ScriptFontOf(char32_t c) {
  if (IsArabicBlock(c)) return FontScript::Arabic;
  if (IsHanBlock(c)) return FontScript::Han;
  return FontScript::Latin;
}

std::vector<int> ResolveLevels(std::u32string_view text, bool rightToLeft) {
  const std::size_t n = text.size();
  const Bidi sos = rightToLeft ? Bidi::R : Bidi::L;
  std::vector<Bidi> t(n);
  for (std::size_t i = 0; i < n; ++i) t[i] = BidiOf(text[i]);

  // W1: marks take the type before them.
  for (std::size_t i = 0; i < n; ++i) {
    if (t[i] == Bidi::NSM) t[i] = i == 0 ? sos : t[i - 1];
  }
  // W2, W3: digits after Arabic letters are Arabic numbers; Arabic letters are R.
  Bidi strong = sos;
  for (std::size_t i = 0; i < n; ++i) {
    if (t[i] == Bidi::L || t[i] == Bidi::R || t[i] == Bidi::AL) strong = t[i];
    if (t[i] == Bidi::EN && strong == Bidi::AL) t[i] = Bidi::AN;
  }
  for (auto& b : t) {
    if (b == Bidi::AL) b = Bidi::R;
  }
  // W4: one separator between two numbers of a kind joins them.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (t[i - 1] == Bidi::EN && t[i + 1] == Bidi::EN && (t[i] == Bidi::ES || t[i] == Bidi::CS)) t[i] = Bidi::EN;
    if (t[i - 1] == Bidi::AN && t[i + 1] == Bidi::AN && t[i] == Bidi::CS) t[i] = Bidi::AN;
  }
  // W5: terminators next to European numbers become numbers.
  for (std::size_t i = 0; i < n;) {
    if (t[i] != Bidi::ET) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < n && t[j] == Bidi::ET) ++j;
    bool touches = (i > 0 && t[i - 1] == Bidi::EN) || (j < n && t[j] == Bidi::EN);
    if (touches)
      std::fill(t.begin() + static_cast<std::ptrdiff_t>(i), t.begin() + static_cast<std::ptrdiff_t>(j), Bidi::EN);
    i = j;
  }
  // W6: what is left of separators is neutral.
  for (auto& b : t) {
    if (b == Bidi::ES || b == Bidi::ET || b == Bidi::CS) b = Bidi::ON;
  }
  // W7: European numbers in left-to-right context are L.
  strong = sos;
  for (std::size_t i = 0; i < n; ++i) {
    if (t[i] == Bidi::L || t[i] == Bidi::R) strong = t[i];
    if (t[i] == Bidi::EN && strong == Bidi::L) t[i] = Bidi::L;
  }
  // N1, N2: neutrals take the direction around them, else the paragraph's.
  for (std::size_t i = 0; i < n;) {
    if (IsStrongForNeutrals(t[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < n && !IsStrongForNeutrals(t[j])) ++j;
    Bidi before = i == 0 ? sos : AsNeutralNeighbour(t[i - 1]);
    Bidi after = j == n ? sos : AsNeutralNeighbour(t[j]);
    Bidi resolved = before == after ? before : sos;
    std::fill(t.begin() + static_cast<std::ptrdiff_t>(i), t.begin() + static_cast<std::ptrdiff_t>(j), resolved);
    i = j;
  }
  // I1, I2.
  const int base = rightToLeft ? 1 : 0;
  std::vector<int> levels(n, base);
  for (std::size_t i = 0; i < n; ++i) {
    if (base == 0) {
      if (t[i] == Bidi::R) levels[i] = 1;
      else if (t[i] == Bidi::AN || t[i] == Bidi::EN) levels[i] = 2;
    } else if (t[i] != Bidi::R) {
      levels[i] = 2;
    }
  }
  return levels;
}

std::vector<TextRun> ItemizeParagraph(std::u32string_view text, bool rightToLeft, const GlyphTest& hasGlyph) {
  const std::size_t n = text.size();
  std::vector<TextRun> runs;
  if (n == 0) return runs;
  const std::vector<int> levels = ResolveLevels(text, rightToLeft);

  // Family of each code point: its script's, or for characters of no script
  // a neighbour's at the same level.
  std::vector<FontScript> font(n);
  std::vector<const char*> tag(n);
  std::vector<bool> common(n);
  for (std::size_t i = 0; i < n; ++i) {
    tag[i] = ScriptTagOf(text[i]);
    common[i] = tag[i] == nullptr && ScriptFontOf(text[i]) == FontScript::Latin;
    font[i] = ScriptFontOf(text[i]);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (!common[i]) continue;
    if (i > 0 && levels[i - 1] == levels[i]) {
      font[i] = font[i - 1];
      continue;
    }
    for (std::size_t j = i + 1; j < n && levels[j] == levels[i]; ++j) {
      if (!common[j]) {
        font[i] = font[j];
        break;
      }
    }
  }
  if (hasGlyph) {
    static constexpr FontScript kOrder[] = {FontScript::Latin, FontScript::Arabic, FontScript::Han, FontScript::Symbol};
    for (std::size_t i = 0; i < n; ++i) {
      if (hasGlyph(font[i], text[i])) continue;
      for (FontScript f : kOrder) {
        if (f != font[i] && hasGlyph(f, text[i])) {
          font[i] = f;
          break;
        }
      }
    }
  }

  auto defaultTag = [](FontScript f) {
    switch (f) {
      case FontScript::Arabic: return "Arab";
      case FontScript::Han: return "Hani";
      case FontScript::Symbol: return "Zyyy";
      case FontScript::Latin: break;
    }
    return "Latn";
  };
  TextRun run;
  run.begin = 0;
  run.font = font[0];
  run.level = levels[0];
  const char* runTag = tag[0];
  for (std::size_t i = 1; i <= n; ++i) {
    bool split = i == n || font[i] != run.font || levels[i] != run.level ||
                 (tag[i] && runTag && std::string_view(tag[i]) != std::string_view(runTag));
    if (!split) {
      if (!runTag) runTag = tag[i];
      continue;
    }
    run.end = i;
    run.script = runTag ? runTag : defaultTag(run.font);
    runs.push_back(run);
    if (i == n) break;
    run = TextRun{};
    run.begin = i;
    run.font = font[i];
    run.level = levels[i];
    runTag = tag[i];
  }
  return runs;
}

// Element k of the result is the index of the run shown at place k. For levels 0 1 2 2 1, the
// round for level 2 gives 0 1 3 2 4 and the round for level 1 gives 0 4 2 3 1: the two level 2
// runs are reversed twice and so keep their reading order.
std::vector<std::size_t> VisualOrder(const std::vector<int>& levels) {
  std::vector<std::size_t> order(levels.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (levels.empty()) return order;
  int highest = *std::max_element(levels.begin(), levels.end());
  // Starts above the highest level, so that without an odd level the reversing loop does not run
  // at all.
  int lowestOdd = highest + 1;
  for (int l : levels) {
    if ((l & 1) && l < lowestOdd) lowestOdd = l;
  }
  for (int level = highest; level >= lowestOdd; --level) {
    for (std::size_t i = 0; i < order.size();) {
      // Levels must be looked up through order, since earlier rounds have already moved entries.
      if (levels[order[i]] < level) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < order.size() && levels[order[j]] >= level) ++j;
      std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
  return order;
}

bool IsBreakSpace(char32_t c) { return c == ' ' || c == 0x3000 || In(c, 0x2000, 0x2006) || In(c, 0x2008, 0x200B); }

bool CanBreakBetween(char32_t a, char32_t b) {
  // In a row of spaces the break falls after the last one, so the whole row stays at the end of
  // the line. This comes before the bracket tests, so after a space even a closing mark may start
  // a line.
  if (IsBreakSpace(a)) return !IsBreakSpace(b);
  if (IsBreakSpace(b)) return false;
  if (IsOpening(a) || IsClosing(b)) return false;
  // Two Latin letters never part here. An ideograph before 0x3002 was refused above, but 0x3002
  // before an ideograph allows a break.
  return IsIdeographic(a) || IsIdeographic(b);
}

}  // namespace Engine
