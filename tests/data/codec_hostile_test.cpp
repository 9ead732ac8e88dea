// Hostile XML: answers built to make the reader slow, large or wrong. Each input is
// big enough that a reader doing quadratic work on it would run for minutes, so the
// tests need no clock; memory is the process's own peak.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>

#include "data/codec.h"
#include "data/records.h"

namespace {

constexpr const char* kXsi = "http://www.w3.org/2001/XMLSchema-instance";

bool ReadsAsNil(const std::string& text) { return !Data::Desrialize<Data::Player>(text).has_value(); }

struct NilCase {
  const char* name;
  std::string text;
  bool nil;
};

TEST(HostileXml, NilPrefixIsTheOneDeclaredInScope) {
  const std::string xsi = std::string("\"") + kXsi + "\"";
  const NilCase cases[] = {
      {"declared on the element", "<Player xmlns:q=" + xsi + " q:nil=\"true\"/>", true},
      {"unbound prefix", "<Player q:nil=\"true\"/>", false},
      {"bound elsewhere", "<Player xmlns:q=\"urn:other\" q:nil=\"true\"/>", false},
      {"false value", "<Player xmlns:q=" + xsi + " q:nil=\"false\"/>", false},
      {"spaces around the boolean", "<Player xmlns:q=" + xsi + " q:nil=\" 1 \"/>", true},
      {"an unbound nil before the bound one", "<Player a:nil=\"true\" b:nil=\"true\" xmlns:b=" + xsi + "/>", true},
      {"the first bound nil decides",
       "<Player xmlns:q=" + xsi + " q:nil=\"false\" xmlns:r=" + xsi + " r:nil=\"true\"/>", false},
      {"first of two declarations of one prefix", "<Player xmlns:q=\"urn:other\" xmlns:q=" + xsi + " q:nil=\"true\"/>",
       false},
  };
  for (const NilCase& c : cases) EXPECT_EQ(ReadsAsNil(c.text), c.nil) << c.name;

  // Scope: an outer declaration reaches a list's item, an inner one shadows it, and a
  // sibling's declaration does not leak into the next element.
  const auto list = Data::Desrialize<std::vector<std::optional<std::string>>>(
      "<ArrayOfString xmlns:q=" + xsi +
      "><string q:nil=\"true\"/><string xmlns:q=\"urn:other\" q:nil=\"true\">a</string>"
      "<string xmlns:r=" +
      xsi + ">b</string><string r:nil=\"true\">c</string><string q:nil=\"1\"/></ArrayOfString>");
  ASSERT_TRUE(list.has_value());
  const std::vector<std::optional<std::string>> expected{std::nullopt, "a", "b", "c", std::nullopt};
  EXPECT_EQ(*list, expected);
}

TEST(HostileXml, ManyPrefixedNilAttributesOnOneElementReadInLinearTime) {
  // 200,000 nil attributes whose prefixes are unbound, then the one that counts.
  std::string text = "<Player";
  for (int i = 0; i < 200000; ++i) text += " p" + std::to_string(i) + ":nil=\"1\"";
  text += std::string(" xmlns:x=\"") + kXsi + "\" x:nil=\"1\"/>";
  EXPECT_TRUE(ReadsAsNil(text));
}

TEST(HostileXml, ManyDeclarationsAboveManyNilItemsReadInLinearTime) {
  // 200,000 prefixes declared on the root, each used by one item's nil below it.
  const int n = 200000;
  std::string text = "<ArrayOfString";
  for (int i = 0; i < n; ++i) text += " xmlns:p" + std::to_string(i) + "=\"" + kXsi + "\"";
  text += ">";
  for (int i = 0; i < n; ++i) text += "<string p" + std::to_string(i) + ":nil=\"1\"/>";
  text += "</ArrayOfString>";
  const auto list = Data::Desrialize<std::vector<std::optional<std::string>>>(text);
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), static_cast<std::size_t>(n));
  EXPECT_FALSE(list->front().has_value());
  EXPECT_FALSE(list->back().has_value());
}

TEST(HostileXml, ReferencesToCharactersXmlForbidsAreRefused) {
  for (const char* ref :
       {"&#0;", "&#x0;", "&#00000;", "&#1;", "&#x1F;", "&#xD800;", "&#xdfff;", "&#55296;", "&#xFFFE;", "&#xFFFF;",
        "&#x110000;", "&#1114112;", "&#99999999999999999999999;", "&#x0000000000000000000000;"}) {
    const std::string inText = std::string("<BuildingCount><id>") + ref + "abc</id></BuildingCount>";
    EXPECT_THROW((void)Data::Desrialize<Data::BuildingCount>(inText), Data::CodecError) << ref;
    const std::string inAttribute = std::string("<BuildingCount a=\"") + ref + "\"/>";
    EXPECT_THROW((void)Data::Desrialize<Data::BuildingCount>(inAttribute), Data::CodecError) << ref;
  }
}

TEST(HostileXml, ReferencesToAllowedCharactersStillRead) {
  const std::pair<const char*, const char*> cases[] = {
      {"&#x41;&#66;", "AB"},
      {"&#x9;x", "\tx"},
      {"&#xE000;", "\xEE\x80\x80"},
      {"&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
      {"&#x1F600;", "\xF0\x9F\x98\x80"},
      {"<![CDATA[&#0;]]>", "&#0;"},  // no reference inside CDATA
  };
  for (const auto& [xml, text] : cases) {
    const auto c =
        Data::Desrialize<Data::BuildingCount>(std::string("<BuildingCount><id>") + xml + "</id></BuildingCount>");
    ASSERT_TRUE(c.has_value()) << xml;
    EXPECT_EQ(c->id, text) << xml;
  }
  // Nor inside a comment or a processing instruction.
  const auto c =
      Data::Desrialize<Data::BuildingCount>("<BuildingCount><!-- &#0; --><?pi &#xD800;?><id>x</id></BuildingCount>");
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->id, "x");
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPlainBuild = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kPlainBuild = false;
#else
constexpr bool kPlainBuild = true;
#endif
#else
constexpr bool kPlainBuild = true;
#endif

// The peak resident size of this test's process so far, in MiB.
long PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// Sanitizers keep shadow memory and freed blocks: only a plain build's peak says anything.
void ExpectPeakUnder512MiB() {
  if (kPlainBuild) {
    EXPECT_LT(PeakMiB(), 512);
  }
}

TEST(HostileXml, SixtyFourMiBOfEmptyElementsIsRefusedWithoutTheTree) {
  std::string text = "<Player>";
  text.reserve(Data::kMaxDecompressedBytes);
  while (text.size() + 4 + 9 <= Data::kMaxDecompressedBytes) text += "<a/>";
  text += "</Player>";
  EXPECT_THROW((void)Data::Desrialize<Data::Player>(text), Data::CodecError);
  ExpectPeakUnder512MiB();
}

TEST(HostileXml, SixtyFourMiBOfAttributesIsRefusedWithoutTheTree) {
  std::string text = "<Player";
  text.reserve(Data::kMaxDecompressedBytes);
  while (text.size() + 5 + 3 <= Data::kMaxDecompressedBytes) text += " a=''";
  text += "/>";
  EXPECT_THROW((void)Data::Desrialize<Data::Player>(text), Data::CodecError);
  ExpectPeakUnder512MiB();
}

TEST(HostileXml, TextsUpToTheCapReadWithinTheMemoryLimit) {
  // Just under the tag cap, padded with whitespace between the tags to the
  // decompression cap: the largest tree the reader still builds.
  {
    const std::size_t items = 999'990;  // two tags each
    std::string text = "<ArrayOfString>";
    text.reserve(Data::kMaxDecompressedBytes);
    const std::size_t pad = (Data::kMaxDecompressedBytes - 64) / items - 20;
    const std::string space(pad, ' ');
    for (std::size_t i = 0; i < items; ++i) (text += "<string>x</string>") += space;
    text += "</ArrayOfString>";
    ASSERT_LE(text.size(), Data::kMaxDecompressedBytes);
    const auto list = Data::Desrialize<std::vector<std::string>>(text);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->size(), items);
  }
  // One text field of nearly 64 MiB.
  {
    std::string text = "<BuildingCount><id>";
    text.append(Data::kMaxDecompressedBytes - 64, 'z');
    text += "</id></BuildingCount>";
    const auto c = Data::Desrialize<Data::BuildingCount>(text);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->id.size(), Data::kMaxDecompressedBytes - 64);
  }
  ExpectPeakUnder512MiB();
}

}  // namespace
