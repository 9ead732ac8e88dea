// The reader takes shortcuts on the common form (the next field without
// attributes, a value without references), and the writer reuses one buffer per
// thread. These cases sit where a shortcut would go wrong: a marker at every
// offset of a 16-byte block, whitespace beside CDATA, and a small record written
// after a large one or after a failed write.

#include <gtest/gtest.h>

#include <string>

#include "data/codec.h"
#include "data/records.h"

namespace {

constexpr const char* kXsi = "http://www.w3.org/2001/XMLSchema-instance";

TEST(CodecShortcuts, MarkersAreSeenAtEveryOffset) {
  const std::string xsi = std::string("\"") + kXsi + "\"";
  for (std::size_t pad = 0; pad < 40; ++pad) {
    const std::string space(pad, ' ');
    // A nil root: its ":n" pair falls on each offset of a block, the pair's two bytes split at one.
    EXPECT_FALSE(Data::Desrialize<Data::Player>("<Player" + space + " xmlns:q=" + xsi + " q:nil=\"true\"/>")) << pad;
    // A NUL anywhere is refused, a reference to a forbidden character too.
    std::string withNul = "<Player>" + space + "</Player>";
    withNul.insert(8 + pad / 2, 1, '\0');
    EXPECT_THROW((void)Data::Desrialize<Data::Player>(withNul), Data::CodecError) << pad;
    EXPECT_THROW(
        (void)Data::Desrialize<Data::BuildingCount>("<BuildingCount>" + space + "<id>&#1;</id></BuildingCount>"),
        Data::CodecError)
        << pad;
    // Whitespace beside CDATA is part of the text wherever the section starts.
    const auto c =
        Data::Desrialize<Data::BuildingCount>("<BuildingCount>" + space + "<id> <![CDATA[a]]> </id></BuildingCount>");
    ASSERT_TRUE(c.has_value()) << pad;
    EXPECT_EQ(c->id, " a ") << pad;
  }
}

TEST(CodecShortcuts, WhitespaceReadsAsItDidWithEveryNodeKept) {
  const std::pair<const char*, const char*> cases[] = {
      {"<id>  </id>", ""},                    // whitespace alone reads as empty
      {"<id> x </id>", " x "},                // around text it stays
      {"<id>\n  <![CDATA[ ]]>\n</id>", ""},   // CDATA of a space between line breaks: still whitespace only
      {"<id>a<![CDATA[b]]> c</id>", "ab c"},  // text, CDATA and text joined
      {"\n  <id>v</id>\n  <count>3</count>\n", "v"},
  };
  for (const auto& [inner, id] : cases) {
    const auto c = Data::Desrialize<Data::BuildingCount>(std::string("<BuildingCount>") + inner + "</BuildingCount>");
    ASSERT_TRUE(c.has_value()) << inner;
    EXPECT_EQ(c->id, id) << inner;
  }
  // Markup other than text inside a value is refused with or without whitespace beside it.
  for (const char* inner : {"<count> <!-- c --> </count>", "<count><!-- c -->1</count>", "<count> <x/> </count>"})
    EXPECT_THROW(
        (void)Data::Desrialize<Data::BuildingCount>(std::string("<BuildingCount>") + inner + "</BuildingCount>"),
        Data::CodecError)
        << inner;
}

TEST(CodecShortcuts, EachWriteGivesOnlyItsOwnBytes) {
  Data::Player big;
  for (int i = 0; i < 500; ++i) big.buildings.emplace_back();
  Data::BuildingCount small;
  small.id = "a";
  const std::string alone = Data::Serialize(small);
  (void)Data::Serialize(big);
  EXPECT_EQ(Data::Serialize(small), alone);

  // A write that fails half-way leaves nothing behind for the next one.
  Data::Player bad = big;
  bad.buildings.back().id = static_cast<Data::BuildingID>(9999);
  EXPECT_THROW((void)Data::Serialize(bad), Data::CodecError);
  EXPECT_EQ(Data::Serialize(small), alone);

  // And a large write after a small one is whole.
  const auto back = Data::Desrialize<Data::Player>(Data::Serialize(big));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->buildings.size(), big.buildings.size());
}

}  // namespace
