#pragma once
// Splitting a paragraph into runs that one font shapes in one direction.
// Each code point gets a font family by its script (Latin, Arabic script,
// Chinese) and a bidirectional level from a reduced form of the usual
// bidirectional algorithm: strong letters, European and Arabic-Indic digits
// with their separators and terminators, neutrals that take the direction
// around them, and marks that follow their base. No explicit embeddings or
// isolates: game texts do not carry them. Pure functions, any thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Symbol is no script's own: it draws emoji and signs the others lack.
enum class FontScript : std::uint8_t { Latin, Arabic, Han, Symbol };
inline constexpr int kFontScriptCount = 4;

struct TextRun {
  std::size_t begin = 0, end = 0;  // code point indices, end exclusive
  FontScript font = FontScript::Latin;
  int level = 0;                // odd: right to left
  const char* script = "Latn";  // four-letter tag for the shaper
  bool rightToLeft() const { return (level & 1) != 0; }
};

// Invalid sequences become U+FFFD; control characters other than tab and
// newline are dropped, tab becomes a space.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);

// The family a code point asks for, and its shaping tag.
FontScript ScriptFontOf(char32_t c);

// Tells whether a family's font has a glyph for a code point.
using GlyphTest = std::function<bool(FontScript, char32_t)>;

// Runs of one paragraph (no newlines) in logical order. Characters of no
// script (spaces, digits, punctuation) use the family of a neighbour at the
// same level. With `hasGlyph`, a code point whose family lacks it moves to
// the first family (Latin, Arabic, Han, Symbol) that has it.
std::vector<TextRun> ItemizeParagraph(std::u32string_view text, bool rightToLeft, const GlyphTest& hasGlyph = {});

// Resolved embedding level of each code point of a paragraph.
std::vector<int> ResolveLevels(std::u32string_view text, bool rightToLeft);

// The visual order (left to right) of runs with the given levels: each
// maximal sequence at or above a level is reversed, from the highest level
// down to the lowest odd one.
std::vector<std::size_t> VisualOrder(const std::vector<int>& levels);

// True for spaces, which a line may break after and drops at a break.
bool IsBreakSpace(char32_t c);
// Whether a line may break between two neighbouring code points: after a
// space, and around ideographs except before closing or after opening marks.
bool CanBreakBetween(char32_t a, char32_t b);

}  // namespace Engine
