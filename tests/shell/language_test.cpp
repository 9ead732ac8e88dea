#include "shell/language.h"

#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "engine/log.h"

namespace {

using L = Language::LanguageID;
// These casts let the tables below use plain numbers, including ones that match no enumerator.
Data::BuildingID B(int v) { return static_cast<Data::BuildingID>(v); }
Data::UnitID U(int v) { return static_cast<Data::UnitID>(v); }
Data::SpellID S(int v) { return static_cast<Data::SpellID>(v); }

struct FakeSource : Language::Source {
  std::string device;
  // The transparent comparator lets find take a string_view without building a std::string first.
  std::map<std::string, std::int32_t, std::less<>> ints;
  // Makes reads fail even for keys that are present, while writes still go through, so a test can
  // see what was written back.
  bool unreadable = false;
  std::string SystemLanguage() override { return device; }
  // Missing and failed stay separate because they lead to different choices: a missing key lets
  // the device decide, a failed read gives the default. The value is written only when the result
  // is ok.
  Read GetInt(std::string_view key, std::int32_t& value) override {
    if (unreadable) return Read::failed;
    auto it = ints.find(key);
    if (it == ints.end()) return Read::missing;
    value = it->second;
    return Read::ok;
  }
  void SetInt(std::string_view key, std::int32_t value) override { ints[std::string(key)] = value; }
};

class LanguageChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    // A choice left over from an earlier test would otherwise be returned without asking this
    // source.
    Language::Reset();
    Language::SetSource(&source);
  }
  void TearDown() override {
    Language::Reset();
    // The source is a member of the fixture, so the static pointer to it must be gone before the
    // fixture is destroyed.
    Language::SetSource(nullptr);
  }
  FakeSource source;
};

TEST_F(LanguageChoice, FromDeviceAndStoredValue) {
  struct Case {
    const char* device;
    // An absent value means the key is missing, which is not the same as a stored 0, the number
    // for English.
    std::optional<std::int32_t> stored;
    L expected;
  };
  // With nothing stored, ChineseSimplified gives Chinese, while ChineseTraditional and an empty
  // name give English. A stored 42 is kept as it is and not replaced by a default.
  const Case cases[] = {
      {"ChineseSimplified", std::nullopt, L::chinese},
      {"ChineseTraditional", std::nullopt, L::english},
      {"English", std::nullopt, L::english},
      {"", std::nullopt, L::english},
      {"ChineseSimplified", 0, L::english},  // stored choice wins both ways
      {"English", 8, L::chinese},
      {"English", 1, L::persian},
      {"ChineseSimplified", 42, static_cast<L>(42)},
  };
  for (const auto& c : cases) {
    // Without this, the answer to the first case would be returned for all later ones.
    Language::Reset();
    source.device = c.device;
    // The map outlives each round, so a number stored for one case would otherwise decide the
    // next.
    source.ints.clear();
    if (c.stored) source.ints["language"] = *c.stored;
    EXPECT_EQ(Language::Current(), c.expected) << c.device << " " << c.stored.value_or(-1);
  }
}

TEST_F(LanguageChoice, DecidedOncePerSceneAndLogsTheDeviceName) {
  // The capture has to exist before the first call to Current, because the device name is logged
  // while the choice is being made.
  Engine::LogCapture log;
  source.device = "ChineseSimplified";
  EXPECT_EQ(Language::Current(), L::chinese);
  EXPECT_TRUE(log.Contains("device-name:ChineseSimplified"));
  source.ints["language"] = 1;
  EXPECT_EQ(Language::Current(), L::chinese);  // same scene: not decided again
  Language::Reset();                           // next scene
  EXPECT_EQ(Language::Current(), L::persian);
}

TEST_F(LanguageChoice, UnreadableStoredValueFallsBackToDefaultAndIsRewritten) {
  source.device = "ChineseSimplified";
  source.unreadable = true;
  // The device says Chinese, yet English comes out: a failed read does not hand the decision to
  // the device.
  EXPECT_EQ(Language::Current(), L::english);
  EXPECT_EQ(source.ints.at("language"), 0);
}

TEST_F(LanguageChoice, UnknownStoredNumberMatchesNoLanguage) {
  source.ints["language"] = 42;
  // The number is stored before the language is first asked for, since the choice is kept from
  // then on.
  Language& language = Language::instanse();
  EXPECT_FALSE(language.IsRTL());
  EXPECT_EQ(language.GetBuildingName(Data::BuildingID::townhall, 1), "");
  EXPECT_EQ(language.GetUnitName(Data::UnitID::barbarian), "");
  EXPECT_EQ(language.GetSpellName(Data::SpellID::lightning), "");
  // Unlike the other names, the name of an unknown language is not empty but falls back to
  // English.
  EXPECT_EQ(Language::GetLanguageName(language.language()), "English");
  // The smallest 32-bit value, written as a subtraction because 2147483648 by itself does not fit
  // an int. It would expose a lookup that uses the number as an index without checking it.
  source.ints["language"] = -2147483647 - 1;
  Language::Reset();
  EXPECT_EQ(Language::instanse().GetBuildingName(Data::BuildingID::townhall, 1), "");
}

TEST(LanguageNames, RightToLeftLanguages) {
  // The loop runs one step past each end of the known languages, 0 to 8.
  for (int id = -1; id <= 9; ++id) {
    auto lang = static_cast<L>(id);
    EXPECT_EQ(Language::IsRTL(lang), lang == L::persian || lang == L::arabic) << id;
  }
}

TEST(LanguageNames, OwnNamesOfLanguages) {
  const std::pair<int, const char*> cases[] = {
      {0, "English"},  {1, "فارسی"},   {2, "Русский"}, {3, "العربية"}, {4, "Española"}, {5, "Français"},
      {6, "Italiana"}, {7, "Deutsch"}, {8, "中文"},    {9, "English"}, {-1, "English"}, {42, "English"},
  };
  for (auto [id, name] : cases) EXPECT_EQ(Language::GetLanguageName(static_cast<L>(id)), name) << id;
}

TEST(LanguageNames, BuildingNamesInEnglishAndChinese) {
  struct Case {
    int id, level;
    const char* english;
    const char* chinese;
  };
  // For kind 24 the level chooses the name: 1 and 3 give a tree, 4 and 5 a rock, and 0 and 6 just
  // outside that range give the general word instead of an empty text.
  const Case cases[] = {
      {0, 1, "Town Hall", "大本营"},
      {5, 3, "Dark Elixir Drill", "黑暗药水钻井"},
      {16, 1, "Lightning Tower", "法师塔"},
      {21, 1, "X Bow", "X弩"},
      {24, 0, "Obstacle", "障碍物"},
      {24, 1, "Tree", "树木"},
      {24, 3, "Tree", "树木"},
      {24, 4, "Rock", "岩石"},
      {24, 5, "Rock", "岩石"},
      {24, 6, "Obstacle", "障碍物"},
      {31, 1, "Clan Center", "部落堡垒"},
      {34, 1, "Laboratory", "实验室"},
      // No names: 17, 18, airsweeper 35, the altars, anything outside.
      {17, 1, "", ""},
      {18, 1, "", ""},
      {35, 1, "", ""},
      {36, 1, "", ""},
      {37, 1, "", ""},
      {38, 1, "", ""},
      {-1, 1, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Language::BuildingName(L::english, B(c.id), c.level), c.english) << c.id << "/" << c.level;
    EXPECT_EQ(Language::BuildingName(L::chinese, B(c.id), c.level), c.chinese) << c.id << "/" << c.level;
  }
}

TEST(LanguageNames, UnitAndSpellNamesInEnglishAndChinese) {
  EXPECT_EQ(Language::UnitName(L::english, U(0)), "Soldier");
  EXPECT_EQ(Language::UnitName(L::chinese, U(0)), "士兵");
  EXPECT_EQ(Language::UnitName(L::english, U(11)), "Terminaror");
  EXPECT_EQ(Language::UnitName(L::english, U(15)), "Electro Titan");
  EXPECT_EQ(Language::UnitName(L::chinese, U(15)), "电子巨人");
  EXPECT_EQ(Language::UnitName(L::english, U(17)), "Gog Rider");
  EXPECT_EQ(Language::UnitName(L::chinese, U(26)), "蝙蝠");
  EXPECT_EQ(Language::UnitName(L::english, U(27)), "");
  EXPECT_EQ(Language::UnitName(L::english, U(-1)), "");
  EXPECT_EQ(Language::SpellName(L::english, S(0)), "Lightning");
  EXPECT_EQ(Language::SpellName(L::chinese, S(3)), "跳墙");
  EXPECT_EQ(Language::SpellName(L::english, S(10)), "Bat");
  EXPECT_EQ(Language::SpellName(L::chinese, S(10)), "蝙蝠");
  EXPECT_EQ(Language::SpellName(L::english, S(11)), "");
}

TEST(LanguageNames, EveryOtherLanguageHasEmptyNames) {
  for (int lang : {1, 2, 3, 4, 5, 6, 7, 9, -1}) {
    for (int id = 0; id < 40; ++id) {
      // Persian (1) names every kind; past the tables it has none either.
      if (lang != 1) {
        EXPECT_EQ(Language::BuildingName(static_cast<L>(lang), B(id), 1), "") << lang << "/" << id;
      }
      if (lang != 1 || id > 26) {
        EXPECT_EQ(Language::UnitName(static_cast<L>(lang), U(id)), "") << lang << "/" << id;
      }
      if (lang != 1 || id > 10) {
        EXPECT_EQ(Language::SpellName(static_cast<L>(lang), S(id)), "") << lang << "/" << id;
      }
    }
  }
}

TEST(LanguageNames, EveryNamedKindHasBothNames) {
  for (int id = 0; id <= 34; ++id) {
    if (id == 17 || id == 18) continue;
    EXPECT_NE(Language::BuildingName(L::english, B(id), 1), "") << id;
    EXPECT_NE(Language::BuildingName(L::chinese, B(id), 1), "") << id;
    EXPECT_NE(Language::BuildingName(L::persian, B(id), 1), "") << id;
  }
  for (int id : {17, 18, 35, 36, 37, 38, -1}) EXPECT_EQ(Language::BuildingName(L::persian, B(id), 1), "") << id;
  EXPECT_EQ(Language::BuildingName(L::persian, Data::BuildingID::cannon, 1), "\u062a\u0648\u067e");
  EXPECT_EQ(Language::BuildingName(L::persian, Data::BuildingID::obstacle, 2), "\u062f\u0631\u062e\u062a");
  for (int id = 0; id <= 26; ++id) {
    EXPECT_NE(Language::UnitName(L::english, U(id)), "") << id;
    EXPECT_NE(Language::UnitName(L::chinese, U(id)), "") << id;
    EXPECT_NE(Language::UnitName(L::persian, U(id)), "") << id;
  }
  for (int id = 0; id <= 10; ++id) {
    EXPECT_NE(Language::SpellName(L::english, S(id)), "") << id;
    EXPECT_NE(Language::SpellName(L::chinese, S(id)), "") << id;
    EXPECT_NE(Language::SpellName(L::persian, S(id)), "") << id;
  }
}

TEST(LanguageNames, UpgradeWindowWord) {
  // The Chinese phrase serves as the lookup key and is also the Chinese answer. The English phrase
  // is no key, so asking with it finds nothing, even for English.
  EXPECT_EQ(Language::MyTransfer(L::chinese, "升级至"), "升级至");
  EXPECT_EQ(Language::MyTransfer(L::english, "升级至"), "upgrade to");
  EXPECT_EQ(Language::MyTransfer(L::persian, "升级至"), "\u0627\u0631\u062a\u0642\u0627 \u0628\u0647");
  EXPECT_EQ(Language::MyTransfer(L::russian, "升级至"), "");
  EXPECT_EQ(Language::MyTransfer(L::english, "upgrade"), "");
}

}  // namespace

namespace {

TEST(LanguageDirection, FirstStrongLetterDecides) {
  struct Case {
    const char* text;
    L language;
    bool rtl;
  };
  // Digits, spaces and punctuation are skipped until a letter with a direction turns up: "123
  // سلام" reads right to left, while "Name: علی" is settled by its N. Only when no such letter
  // exists does the language decide, which is why "123?" differs between Arabic and English.
  const Case cases[] = {
      {"سلام", L::english, true},
      {"مرحبا", L::english, true},
      {"Hello", L::persian, false},
      {"123 سلام", L::english, true},
      {"«سلام» Hello", L::english, true},
      {"Name: علی", L::persian, false},
      {"中文", L::arabic, false},
      {"Русский", L::persian, false},
      {"", L::persian, true},
      {"123?", L::arabic, true},
      {"123?", L::english, false},
      {"\xff\xfe", L::english, false},  // malformed bytes carry no direction
      {"\xd8", L::persian, true},       // truncated sequence
  };
  for (const auto& c : cases) EXPECT_EQ(Language::TextIsRightToLeft(c.text, c.language), c.rtl) << c.text;
}

}  // namespace
