// Records, name tables and codec behaviour beyond the reference texts.

#include <gtest/gtest.h>

#include <set>

#include "codec_test_env.h"
#include "data/codec.h"
#include "data/codec_async.h"

namespace {

// Checks one enumeration's name table in both directions: each entry's value must give its name
// and that name must give the value back. The caller passes the expected number of members by
// hand, so adding or removing an entry fails here until the count in the test below is changed as
// well.
template <class E>
void ExpectTableIsConsistent(std::size_t members) {
  const auto& table = Data::EnumTable<E>::members;
  EXPECT_EQ(table.size(), members) << Data::EnumTable<E>::typeName;
  // The two sets exist only to find duplicates: insert().second is false when the name or value is
  // already there, and the failure message then shows the entry's name.
  std::set<std::string_view> names;
  std::set<std::int32_t> values;
  for (const auto& m : table) {
    EXPECT_TRUE(names.insert(m.name).second) << m.name;
    EXPECT_TRUE(values.insert(Data::ToInt(m.value)).second) << m.name;
    EXPECT_EQ(Data::NameOf(m.value), m.name);
    // The lookup gives an optional. Comparing it with a plain value treats an empty result as
    // unequal, so an unknown name fails the check without being dereferenced.
    EXPECT_EQ(Data::EnumFromName<E>(m.name), m.value);
  }
}

// The numbers count table entries and are not the highest values. BuildingID has gaps at 17 and
// 18, and ClanJoinType has a member at -1, so neither count can be worked out from the largest
// value.
TEST(EnumTables, EachEnumerationHasItsOwnTable) {
  ExpectTableIsConsistent<Data::BuildingID>(36);
  ExpectTableIsConsistent<Data::UnitID>(27);
  ExpectTableIsConsistent<Data::SpellID>(11);
  ExpectTableIsConsistent<Data::BattleType>(3);
  ExpectTableIsConsistent<Data::ResearchType>(2);
  ExpectTableIsConsistent<Data::ChatType>(2);
  ExpectTableIsConsistent<Data::ClanRank>(4);
  ExpectTableIsConsistent<Data::ClanJoinType>(3);
  ExpectTableIsConsistent<Data::TargetPriority>(5);
  ExpectTableIsConsistent<Data::BuildingTargetType>(4);
  ExpectTableIsConsistent<Data::UnitMoveType>(4);
  ExpectTableIsConsistent<Data::BuyResourcePack>(9);
}

// One text can be a member of several enumerations, so a name has a meaning only together with the
// enum type passed to EnumFromName. "skeleton" is 25 as a unit but 9 as a spell, and "all" is 1 as
// a target priority but 3 as a building target type.
TEST(EnumTables, SameNamesMeanDifferentValuesPerEnumeration) {
  EXPECT_EQ(Data::EnumFromName<Data::UnitID>("skeleton"), Data::UnitID::skeleton);
  EXPECT_EQ(Data::ToInt(*Data::EnumFromName<Data::UnitID>("skeleton")), 25);
  EXPECT_EQ(Data::ToInt(*Data::EnumFromName<Data::SpellID>("skeleton")), 9);
  EXPECT_EQ(Data::ToInt(*Data::EnumFromName<Data::TargetPriority>("all")), 1);
  EXPECT_EQ(Data::ToInt(*Data::EnumFromName<Data::BuildingTargetType>("all")), 3);
  EXPECT_EQ(Data::ToInt(*Data::EnumFromName<Data::UnitMoveType>("ground")), 0);
  EXPECT_EQ(Data::ToInt(*Data::EnumFromName<Data::BuildingTargetType>("ground")), 1);
}

// Values in a gap count as unknown: 17 and 18 are refused although hiddentesla follows at 19, so a
// range check from lowest to highest value would not do. Name lookup is by exact letters: a
// capital makes "Townhall" unknown, and the digit text "0" is not taken as a value.
TEST(EnumTables, KindsWithoutAMemberResolveToNothing) {
  EXPECT_FALSE(Data::IsMember(static_cast<Data::BuildingID>(17)));
  EXPECT_FALSE(Data::IsMember(static_cast<Data::BuildingID>(18)));
  EXPECT_EQ(Data::NameOf(Data::BuildingID::hiddentesla), "hiddentesla");
  EXPECT_EQ(Data::ToInt(Data::BuildingID::hiddentesla), 19);
  EXPECT_FALSE(Data::EnumFromName<Data::BuildingID>("tower_of_nothing").has_value());
  EXPECT_FALSE(Data::EnumFromName<Data::BuildingID>("Townhall").has_value());
  EXPECT_FALSE(Data::EnumFromName<Data::BuildingID>("0").has_value());
  EXPECT_EQ(Data::NameOf(Data::ClanJoinType::NotAcceptingNewMembers), "NotAcceptingNewMembers");
  EXPECT_EQ(Data::ToInt(Data::ClanJoinType::NotAcceptingNewMembers), -1);
  // These spellings are the table's own text. Respelling a member in the table would make the
  // lookup of the existing text return nothing.
  EXPECT_EQ(Data::EnumFromName<Data::BuildingID>("mortor"), Data::BuildingID::mortor);
  EXPECT_EQ(Data::EnumFromName<Data::BuildingID>("boomb"), Data::BuildingID::boomb);
  EXPECT_EQ(Data::EnumFromName<Data::BuildingID>("qeenaltar"), Data::BuildingID::qeenaltar);
}

// Pins what a record holds before anything is assigned. This matters when reading too, because an
// element that is absent from the text leaves its field at the default.
TEST(Records, ConstructorsGiveTheModelsDefaults) {
  EXPECT_EQ(Data::BattleReport{}.type, Data::BattleType::normal);
  EXPECT_EQ(Data::BattleData{}.type, Data::BattleType::normal);
  const Data::Building b;
  EXPECT_EQ(b.warX, -1);
  EXPECT_EQ(b.warY, -1);
  EXPECT_EQ(b.health, 100);
  EXPECT_EQ(b.rangedSpeed, 5.0f);
  // Some optional parts start out filled and others empty. The reader and writer keep the two
  // states apart, so swapping one for the other changes the text of a new record.
  EXPECT_TRUE(Data::Clan{}.war.has_value());
  EXPECT_TRUE(Data::ClanWarSearchMember{}.data.has_value());
  EXPECT_FALSE(Data::OpponentData{}.buildings.has_value());
  EXPECT_FALSE(Data::InitializationData{}.versions.has_value());
  EXPECT_FALSE(Data::Research{}.globalID.has_value());
  EXPECT_EQ(Data::Player{}.nowTime, Data::DateTime::MinValue());
}

// Compares the whole text, so field order, the two-space indent, bare line feeds, the order of the
// two namespace declarations and the missing line break at the end are all part of the format. The
// defaults show as well: id is "global_id" and maxLevel starts at 1, while both counts start at 0.
TEST(Serialize, WritesANewBuildingCountExactly) {
  EXPECT_EQ(Data::Serialize(Data::BuildingCount{}),
            "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n"
            "<BuildingCount xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
            "  <id>global_id</id>\n"
            "  <count>0</count>\n"
            "  <maxLevel>1</maxLevel>\n"
            "  <have>0</have>\n"
            "</BuildingCount>");
}

// A number without a table entry has no text to write, so the whole call throws instead of leaving
// the field out or writing the number.
TEST(Serialize, FailsForValuesWithoutAMemberAnywhereInTheRecord) {
  Data::Building b;
  b.id = static_cast<Data::BuildingID>(18);
  EXPECT_THROW((void)Data::Serialize(b), Data::CodecError);
  Data::OpponentData o;
  // Each optional has to be filled and the list given an element before the next level can be
  // reached. The unknown value sits at the end of the path data, spells[0], server, id, which
  // shows that the writer's check reaches through optionals and lists.
  o.data.emplace();
  o.data->spells.emplace_back();
  o.data->spells[0].server.emplace();
  o.data->spells[0].server->id = static_cast<Data::SpellID>(-5);
  EXPECT_THROW((void)Data::Serialize(o), Data::CodecError);
  // Even a newly built record can be unwritable: a default CharMessage throws before any field is
  // touched.
  EXPECT_THROW((void)Data::Serialize(Data::CharMessage{}), Data::CodecError);
}

TEST(Serialize, WritesControlCharactersAsReferences) {
  Data::InitializationData d;
  // The length 7 covers the letter, the three control bytes, tab, carriage return and line feed.
  // The NUL is added as a string of its own, because text built from a plain literal would end at
  // it.
  d.password = std::string("a\x01\x1F\x7F\t\r\n", 7) + std::string(1, '\0');
  const std::string xml = Data::Serialize(d);
  // References use upper-case hex without leading zeros, so byte 1 becomes &#x1; and byte 31
  // becomes &#x1F;. Tab, carriage return, line feed and 0x7F stay as raw bytes.
  EXPECT_NE(xml.find("<password>a&#x1;&#x1F;\x7F\t\r\n&#x0;</password>"), std::string::npos) << xml;
  for (const char c : xml) {
    // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20. The
    // cast keeps them out of the control range.
    const auto u = static_cast<unsigned char>(c);
    EXPECT_FALSE(u < 0x20 && u != '\t' && u != '\n' && u != '\r') << int(u);
  }
}

// Equality covers values that lose something easily: 0.1 and 0.3f have no exact binary form, and
// the shield time ends in a single tick of 100 ns. The second half changes the copy, both in a
// list element and inside a nested optional, and expects the source to stay as it was.
TEST(CloneClass, GivesAnEqualRecordThatSharesNothing) {
  ASSERT_TRUE(codec_test::kLocalZoneSet);
  Data::Player p;
  p.id = 3;
  p.buildings.resize(2);
  p.buildings[0].percentage = 0.1;
  p.buildings[1].damage = 0.3f;
  p.spells.resize(1);
  p.spells[0].server.emplace();
  p.shield = {638000000000000001, Data::DateTimeKind::Utc};
  Data::Player copy = Data::CloneClass(p);
  EXPECT_EQ(copy, p);
  EXPECT_NE(copy.buildings.data(), p.buildings.data());
  copy.buildings[0].level = 9;
  copy.spells[0].server->radius = 4;
  EXPECT_EQ(p.buildings[0].level, 0);
  EXPECT_EQ(p.spells[0].server->radius, 0.0f);
}

// An empty optional is written as a root marked nil and reads back as an empty optional, which
// differs from a record with default fields. The attribute is recognised by its namespace and not
// by its prefix.
TEST(Desrialize, NilRootIsNullAndNullWritesANilRoot) {
  const std::string nil = Data::Serialize(std::optional<Data::Player>{});
  EXPECT_NE(nil.find("xsi:nil=\"true\" />"), std::string::npos);
  EXPECT_FALSE(Data::Desrialize<Data::Player>(nil).has_value());
  // Another prefix bound to the same namespace is the same attribute.
  EXPECT_FALSE(
      Data::Desrialize<Data::Player>("<Player xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" i:nil=\"true\"/>")
          .has_value());
  // The prefix alone, unbound to the namespace, is not.
  EXPECT_TRUE(Data::Desrialize<Data::Player>("<Player xmlns:xsi=\"urn:other\" xsi:nil=\"true\"/>").has_value());
}

TEST(Desrialize, NeverReadsPastTheGivenText) {
  const std::string full = Data::Serialize(Data::BuildingCount{}) + "<BuildingCount><count>7</count></BuildingCount>";
  // The view ends where the first record ends, but the bytes behind it are a second record with
  // count 7 and not a terminator. A reader that ran on to a NUL would meet them; one that keeps to
  // the view's size gives count 0.
  const std::string_view first(full.data(), Data::Serialize(Data::BuildingCount{}).size());
  EXPECT_EQ(Data::Desrialize<Data::BuildingCount>(first)->count, 0);
  EXPECT_THROW((void)Data::Desrialize<Data::BuildingCount>(full), Data::CodecError);  // two roots
  // Dropping the last byte removes the final ">", so the closing tag is incomplete and the text is
  // refused although the missing character still lies in memory just behind the view.
  EXPECT_THROW((void)Data::Desrialize<Data::BuildingCount>(first.substr(0, first.size() - 1)), Data::CodecError);
}

TEST(Desrialize, RejectsTextsThatAreNotOneRecordOfTheType) {
  const char* cases[] = {
      "",
      "   ",
      "not xml",
      "<BuildingCount>",
      "<BuildingCount></BuildingCount>junk",
      "<x:BuildingCount xmlns:x=\"urn:a\"/>",
      "<ArrayOfBuildingCount/>",
      "<BuildingCount><count>1<b/></count></BuildingCount>",
      "<BuildingCount><count><?pi x?>1</count></BuildingCount>",
  };
  // The explicit length 51 is 45 bytes of a complete record, the NUL, and the 5 bytes "<junk".
  // Without it the string would stop at the NUL and hold a valid record. For the same reason this
  // case cannot go into the array of plain C strings above.
  const std::string withNul("<BuildingCount><have>1</have></BuildingCount>\0<junk", 51);
  EXPECT_THROW((void)Data::Desrialize<Data::BuildingCount>(withNul), Data::CodecError);
  for (const char* text : cases)
    EXPECT_THROW((void)Data::Desrialize<Data::BuildingCount>(text), Data::CodecError) << text;
  // The mismatch is refused in both directions: a list root is no single record, as in the cases
  // above, and a single record is no list of one.
  EXPECT_THROW((void)Data::Desrialize<std::vector<Data::BuildingCount>>("<BuildingCount/>"), Data::CodecError);
}

// Both forms of a foreign element are passed over: one with a prefix and one that sets its own
// default namespace. The unprefixed count looks like the record's field by name alone, so
// comparing names without resolving the namespace would give 6 instead of the default 0.
TEST(Desrialize, SkipsElementsInAnotherNamespace) {
  const auto c = Data::Desrialize<Data::BuildingCount>(
      "<BuildingCount xmlns:o=\"urn:o\"><o:count>5</o:count><count xmlns=\"urn:o\">6</count><have>2</have>"
      "</BuildingCount>");
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->count, 0);
  EXPECT_EQ(c->have, 2);
}

// Skipping an unknown element must not use call stack for each level, since 100000 levels could
// exhaust it. Reading gems afterwards shows that the reader came back out at the right depth.
TEST(Desrialize, SurvivesDeeplyNestedUnknownElements) {
  std::string text = "<Player>";
  for (int i = 0; i < 100000; ++i) text += "<x>";
  for (int i = 0; i < 100000; ++i) text += "</x>";
  text += "<gems>4</gems></Player>";
  EXPECT_EQ(Data::Desrialize<Data::Player>(text)->gems, 4);
}

// An absent list keeps its field's default: null for the optional list in OpponentData, empty for
// the plain list inside data. An element that is present but empty gives a list with no items, so
// "not sent" and "sent empty" stay distinct.
TEST(Desrialize, KeepsNullListsWhoseDefaultIsNull) {
  const auto o = Data::Desrialize<Data::OpponentData>("<OpponentData><id>1</id><data><id>2</id></data></OpponentData>");
  ASSERT_TRUE(o.has_value());
  EXPECT_FALSE(o->buildings.has_value());
  ASSERT_TRUE(o->data.has_value());
  EXPECT_TRUE(o->data->buildings.empty());
  const auto i = Data::Desrialize<Data::InitializationData>("<InitializationData><versions/></InitializationData>");
  ASSERT_TRUE(i->versions.has_value());
  EXPECT_TRUE(i->versions->empty());
}

// A bad byte does not make the read fail. It becomes EF BF BD, the UTF-8 form of U+FFFD, and the
// text around it is kept.
TEST(Desrialize, RepairsInvalidUtf8Input) {
  const auto p = Data::Desrialize<Data::Player>("<Player><email>a\xFF</email></Player>");
  EXPECT_EQ(p->email, "a\xEF\xBF\xBD");
}

// The item type decides both the root and the item element names, such as ArrayOfLong with long.
// One unreadable item fails the whole list, while an empty string element still counts as an item,
// so positions are kept.
TEST(Desrialize, ListRootsReadTheirItems) {
  const auto longs =
      Data::Desrialize<std::vector<std::int64_t>>("<ArrayOfLong><long>1</long><long>-2</long></ArrayOfLong>");
  EXPECT_EQ(*longs, (std::vector<std::int64_t>{1, -2}));
  EXPECT_THROW((void)Data::Desrialize<std::vector<std::int32_t>>("<ArrayOfInt><int>x</int></ArrayOfInt>"),
               Data::CodecError);
  const auto texts =
      Data::Desrialize<std::vector<std::string>>("<ArrayOfString><string>a</string><string/></ArrayOfString>");
  EXPECT_EQ(*texts, (std::vector<std::string>{"a", ""}));
}

// Each stage takes the result of the one before, so get() has to wait for it before the next call
// is made. The async text must equal that of the direct call.
TEST(CodecAsync, RunsOnThePoolAndCarriesFailures) {
  asio::thread_pool pool(2);
  Data::Player p;
  p.id = 11;
  p.units.resize(4);
  auto xml = Data::SerializeAsync(pool, p);
  const std::string text = xml.get();
  EXPECT_EQ(text, Data::Serialize(p));
  auto gz = Data::CompressAsync(pool, text);
  auto back = Data::DecompressAsync(pool, gz.get());
  auto record = Data::DesrializeAsync<Data::Player>(pool, back.get());
  EXPECT_EQ(record.get(), p);

  Data::Building bad;
  bad.id = static_cast<Data::BuildingID>(17);
  // The call that queues the work stands outside EXPECT_THROW, so it must not throw itself. The
  // failure travels with the result and comes out at get().
  auto failed = Data::SerializeAsync(pool, bad);
  EXPECT_THROW((void)failed.get(), Data::CodecError);
  EXPECT_THROW((void)Data::DecompressAsync(pool, {1, 2, 3}).get(), Data::CodecError);
  EXPECT_THROW((void)Data::DesrializeAsync<Data::Player>(pool, "<Clan/>").get(), Data::CodecError);
  // Waits for the pool's threads to finish; every result has been collected by then.
  pool.join();
}

}  // namespace
