// Splitting text into runs of one font and one direction, and the visual
// order of those runs.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/sdl/text_runs.h"

namespace Engine {
namespace {

struct RunView {
  std::string text;
  FontScript font;
  int level;
  friend bool operator==(const RunView&, const RunView&) = default;
};

std::ostream& operator<<(std::ostream& os, const RunView& r) {
  return os << "{\"" << r.text << "\", font " << static_cast<int>(r.font) << ", level " << r.level << "}";
}

std::vector<RunView> Runs(const std::string& utf8, bool rtl, const GlyphTest& glyphs = {}) {
  std::u32string text = DecodeUtf8(utf8);
  std::vector<RunView> out;
  for (const TextRun& r : ItemizeParagraph(text, rtl, glyphs)) {
    out.push_back({EncodeUtf8(std::u32string_view(text).substr(r.begin, r.end - r.begin)), r.font, r.level});
  }
  return out;
}

// Visual order of the runs, as their texts from left to right.
std::vector<std::string> Visual(const std::string& utf8, bool rtl) {
  std::vector<RunView> runs = Runs(utf8, rtl);
  std::vector<int> levels;
  for (auto& r : runs) levels.push_back(r.level);
  std::vector<std::string> out;
  for (std::size_t i : VisualOrder(levels)) out.push_back(runs[i].text);
  return out;
}

constexpr FontScript L = FontScript::Latin, A = FontScript::Arabic, H = FontScript::Han;

struct RunCase {
  const char* name;
  std::string text;
  bool rtl;
  std::vector<RunView> runs;
};

class Itemize : public ::testing::TestWithParam<RunCase> {};

TEST_P(Itemize, GivesRuns) {
  const RunCase& c = GetParam();
  EXPECT_EQ(Runs(c.text, c.rtl), c.runs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Itemize,
    ::testing::Values(
        RunCase{"latin", "Hello, world", false, {{"Hello, world", L, 0}}},
        // Spaces between Arabic words stay in the Arabic run, which is right to left.
        RunCase{"persian_in_ltr", "سلام دنیا", false, {{"سلام دنیا", A, 1}}},
        RunCase{"persian_in_rtl", "سلام دنیا", true, {{"سلام دنیا", A, 1}}},
        RunCase{"chinese", "你好世界", false, {{"你好世界", H, 0}}},
        RunCase{"latin_then_chinese", "Hi 你好", false, {{"Hi ", L, 0}, {"你好", H, 0}}},
        // A neutral between two directions takes the paragraph's.
        RunCase{"latin_inside_rtl", "سلام ABC دنیا", true, {{"سلام ", A, 1}, {"ABC", L, 2}, {" دنیا", A, 1}}},
        // Persian digits after Persian letters are Arabic numbers, drawn left to right.
        RunCase{"persian_digits", "قیمت ۱۲۳ تومان", true, {{"قیمت ", A, 1}, {"۱۲۳", A, 2}, {" تومان", A, 1}}},
        // One separator between digits joins them into one number.
        RunCase{"decimal_in_rtl", "1.5", true, {{"1.5", L, 2}}},
        RunCase{"percent_in_rtl", "100%", true, {{"100%", L, 2}}},
        RunCase{"neutral_only_rtl", "...", true, {{"...", L, 1}}},
        // The zero-width non-joiner stays inside its word.
        RunCase{"zwnj", "می\u200cخواهم", true, {{"می\u200cخواهم", A, 1}}}, RunCase{"empty", "", false, {}}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; });

TEST(VisualOrder, ReversesRightToLeftSequencesInsideLeftToRight) {
  // The Persian words and the number between them read right to left as one piece.
  EXPECT_EQ(Visual("abc سلام ۱۲۳ دنیا xyz", false),
            (std::vector<std::string>{"abc ", " دنیا", "۱۲۳", "سلام ", " xyz"}));
  // A right-to-left paragraph puts its first run at the right.
  EXPECT_EQ(Visual("سلام ABC دنیا", true), (std::vector<std::string>{" دنیا", "ABC", "سلام "}));
  EXPECT_EQ(Visual("Hello world", true), (std::vector<std::string>{"Hello world"}));
  EXPECT_TRUE(VisualOrder({}).empty());
}

TEST(Itemize, MovesCodePointsToAFontThatHasThem) {
  // Say the Arabic font lacks '!': it moves to the Latin font, keeping its level.
  GlyphTest glyphs = [](FontScript f, char32_t c) { return !(f == FontScript::Arabic && c == U'!'); };
  EXPECT_EQ(Runs("سلام!", true, glyphs), (std::vector<RunView>{{"سلام", A, 1}, {"!", L, 1}}));
  // No font has it: it stays where its script put it.
  GlyphTest none = [](FontScript, char32_t c) { return c != 0x1F600; };
  EXPECT_EQ(Runs("a\U0001F600", false, none), (std::vector<RunView>{{"a\U0001F600", L, 0}}));
}

TEST(Utf8, DecodesAndReplacesWhatIsNotUtf8) {
  EXPECT_EQ(DecodeUtf8("a\xFF"
                       "b"),
            U"a\uFFFDb");
  EXPECT_EQ(DecodeUtf8("\xE4\xBD"), U"\uFFFD");          // cut short
  EXPECT_EQ(DecodeUtf8("\xC0\x80"), U"\uFFFD");          // overlong
  EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), U"\uFFFD");      // a surrogate
  EXPECT_EQ(DecodeUtf8("\xF4\x90\x80\x80"), U"\uFFFD");  // past U+10FFFF
  EXPECT_EQ(DecodeUtf8("\xE4\xBD"
                       "A"),
            U"\uFFFDA");                            // the byte that broke the sequence is kept
  EXPECT_EQ(DecodeUtf8("a\tb\r\n\x01"), U"a b\n");  // tab to space, other controls dropped
  EXPECT_EQ(EncodeUtf8(DecodeUtf8("سلام 你好 \U0001F600")), "سلام 你好 \U0001F600");
}

TEST(LineBreaks, FallAfterSpacesAndAroundIdeographs) {
  struct Case {
    char32_t a, b;
    bool can;
  };
  const Case cases[] = {
      {U' ', U'a', true},    {U'a', U' ', false},  {U'a', U'b', false},   {U'你', U'好', true}, {U'a', U'你', true},
      {U'你', U'。', false}, {U'。', U'你', true}, {U'「', U'你', false}, {U' ', U' ', false},  {0x3000, U'你', true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CanBreakBetween(c.a, c.b), c.can)
        << std::hex << static_cast<unsigned>(c.a) << " " << static_cast<unsigned>(c.b);
  }
}

}  // namespace
}  // namespace Engine
