// The built-in display names: English and Chinese for all, Persian for the
// buildings; other languages show "" and their screens fall back to texts
// of the scene.

#include <array>
#include <string>

#include "shell/language.h"

namespace {

// One row of a name table. A null text means no name in that language, which NameIn turns into "".
struct Name {
  const char* english;
  const char* chinese;
  // Null by default: the building rows leave it out and have their Persian names in
  // kBuildingsPersian, while units and spells fill it in.
  const char* persian = nullptr;
};

// By Data::BuildingID value; nullptr rows have no name.
constexpr std::array<Name, 38> kBuildings{{
    {"Town Hall", "大本营"},                 // 0 townhall
    {"Gold Mine", "挖金"},                   // 1 goldmine
    {"Gold Storage", "金库"},                // 2 goldstorage
    {"Elixir Collector", "药水采集器"},      // 3 elixirmine
    {"Elixir Storage", "药水库"},            // 4 elixirstorage
    {"Dark Elixir Drill", "黑暗药水钻井"},   // 5 darkelixirmine
    {"Dark Elixir Storage", "黑暗药水库"},   // 6 darkelixirstorage
    {"Builders Hut", "建造者小屋"},          // 7 buildershut
    {"Army Camp", "军营"},                   // 8 armycamp
    {"Barracks", "兵营"},                    // 9 barracks
    {"Dark Barracks", "黑暗兵营"},           // 10 darkbarracks
    {"Wall", "城墙"},                        // 11 wall
    {"Cannon", "加农炮"},                    // 12 cannon
    {"Archer Tower", "弓箭塔"},              // 13 archertower
    {"Mortor", "迫击炮"},                    // 14 mortor
    {"Air Defense", "防空炮"},               // 15 airdefense
    {"Lightning Tower", "法师塔"},           // 16 wizardtower
    {nullptr, nullptr},                      // 17
    {nullptr, nullptr},                      // 18
    {"Hidden Tesla", "隐形电塔"},            // 19 hiddentesla
    {"Bomb Tower", "炸弹塔"},                // 20 bombtower
    {"X Bow", "X弩"},                        // 21 xbow
    {"Inferno Tower", "地狱塔"},             // 22 infernotower
    {"Decoration", "装饰物"},                // 23 decoration
    {"Obstacle", "障碍物"},                  // 24 obstacle (by level below)
    {"Boomb", "炸弹"},                       // 25 boomb
    {"Spring Trap", "弹簧陷阱"},             // 26 springtrap
    {"Air Bomb", "空中炸弹"},                // 27 airbomb
    {"Giant Bomb", "巨型炸弹"},              // 28 giantbomb
    {"Seeking Air Mine", "追踪空中地雷"},    // 29 seekingairmine
    {"Skeleton Trap", "骷髅陷阱"},           // 30 skeletontrap
    {"Clan Center", "部落堡垒"},             // 31 clancastle
    {"Spell Factory", "法术工厂"},           // 32 spellfactory
    {"Dark Spell Factory", "黑暗法术工厂"},  // 33 darkspellfactory
    {"Laboratory", "实验室"},                // 34 laboratory
    {nullptr, nullptr},                      // 35 airsweeper
    {nullptr, nullptr},                      // 36 kingaltar
    {nullptr, nullptr},                      // 37 qeenaltar
}};

// The buildings in Persian, by the same index.
constexpr std::array<const char*, 38> kBuildingsPersian{{
    "تالار شهر",
    "معدن طلا",
    "انبار طلا",
    "جمع‌کننده اکسیر",
    "انبار اکسیر",
    "مته اکسیر سیاه",
    "انبار اکسیر سیاه",
    "کلبه سازنده",
    "اردوگاه ارتش",
    "سربازخانه",
    "سربازخانه سیاه",
    "دیوار",
    "توپ",
    "برج کماندار",
    "خمپاره‌انداز",
    "پدافند هوایی",
    "برج آذرخش",
    nullptr,
    nullptr,
    "تسلای پنهان",
    "برج بمب",
    "کمان ایکس",
    "برج دوزخ",
    "تزئینات",
    "مانع",
    "بمب",
    "تله فنری",
    "بمب هوایی",
    "بمب غول‌پیکر",
    "مین هوایی ردیاب",
    "تله اسکلت",
    "مرکز قبیله",
    "کارخانه طلسم",
    "کارخانه طلسم سیاه",
    "آزمایشگاه",
    nullptr,
    nullptr,
    nullptr,
}};

// Kept as an int, to compare with the cast value that BuildingName also uses as the table index.
constexpr int kObstacle = static_cast<int>(Data::BuildingID::obstacle);
// Trees are obstacles of levels 1 to 3, rocks those of levels 4 and 5. Their Persian words stand
// in BuildingName, since these rows have none.
constexpr Name kTree{"Tree", "树木"};
constexpr Name kRock{"Rock", "岩石"};

// By Data::UnitID value.
constexpr std::array<Name, 27> kUnits{{
    {"Soldier", "士兵", "سرباز"},                  // 0 barbarian
    {"Archer", "弓箭手", "کماندار"},               // 1 archer
    {"Goblin", "哥布林", "گابلین"},                // 2 goblin
    {"Healer", "治疗师", "شفادهنده"},              // 3 healer
    {"Wall Breaker", "破墙者", "دیوارشکن"},        // 4 wallbreaker
    {"Giant", "巨人", "غول"},                      // 5 giant
    {"Miner", "矿工", "معدنچی"},                   // 6 miner
    {"Balloon", "气球兵", "بالن"},                 // 7 balloon
    {"Wizard", "法师", "جادوگر"},                  // 8 wizard
    {"Dragon Archer", "龙弓手", "کماندار اژدها"},  // 9 dragon
    {"Knight", "骑士", "شوالیه"},                  // 10 pekka
    {"Terminaror", "幼龙", "بچه اژدها"},           // 11 babydragon
    {"Electro Dragon", "电龙", "اژدهای برقی"},     // 12 electrodragon
    {"Yeti", "雪怪", "یتی"},                       // 13 yeti
    {"Dragon Rider", "龙骑士", "اژدهاسوار"},       // 14 dragonrider
    {"Electro Titan", "电子巨人", "تایتان برقی"},  // 15 electrotitan
    {"Minion", "小小恶魔", "مینیون"},              // 16 minion
    {"Gog Rider", "猪骑士", "گرازسوار"},           // 17 hogrider
    {"Valkyrie", "女武神", "والکیری"},             // 18 valkyrie
    {"Golem", "魔像", "گولم"},                     // 19 golem
    {"Witch", "女巫", "ساحره"},                    // 20 witch
    {"Lava Hound", "熔岩猎犬", "سگ گدازه"},        // 21 lavahound
    {"Bowler", "投石手", "پرتابگر"},               // 22 bowler
    {"Ice Golem", "冰魔像", "گولم یخی"},           // 23 icegolem
    {"Head Hunter", "猎头者", "شکارچی سر"},        // 24 headhunter
    {"Skeleton", "骷髅", "اسکلت"},                 // 25 skeleton
    {"Bat", "蝙蝠", "خفاش"},                       // 26 bat
}};

// By Data::SpellID value.
constexpr std::array<Name, 11> kSpells{{
    {"Lightning", "闪电", "آذرخش"},                 // 0
    {"Healing", "治疗", "درمان"},                   // 1
    {"Rage", "狂暴", "خشم"},                        // 2
    {"Jump", "跳墙", "پرش"},                        // 3
    {"Freeze", "冰冻", "انجماد"},                   // 4
    {"Invisibility", "隐形", "نامرئی"},             // 5
    {"Recall", "召回", "فراخوان"},                  // 6
    {"Earthquake", "地震", "زمین‌لرزه"},  // 7
    {"Haste", "加速", "شتاب"},                      // 8
    {"Skeleton", "骷髅", "اسکلت"},                  // 9
    {"Bat", "蝙蝠", "خفاش"},                        // 10
}};

// Picks one column of a row. Languages without a column, such as german or an unknown stored
// number, match no test and leave text null, so the result is "" and not the English name.
std::string NameIn(const Name& name, Language::LanguageID language) {
  const char* text = nullptr;
  if (language == Language::LanguageID::english) text = name.english;
  if (language == Language::LanguageID::chinese) text = name.chinese;
  if (language == Language::LanguageID::persian) text = name.persian;
  // Building a std::string from a null pointer is undefined, so empty rows and columns need this
  // test.
  return text ? std::string(text) : std::string();
}

// N comes from the table itself, so the range check follows when a row is added. The enum value is
// the index, so the row order must match the enum.
template <std::size_t N>
std::string Lookup(const std::array<Name, N>& table, int index, Language::LanguageID language) {
  // The sign is tested before the cast to size_t. For kSpells, index 10 is the last row, and 11 or
  // -1 gives "".
  if (index < 0 || static_cast<std::size_t>(index) >= N) return {};
  return NameIn(table[static_cast<std::size_t>(index)], language);
}

}  // namespace

// Names each language in that language, whatever is running, so players can recognise their own in
// the list. Unlike the display names, an unknown number gives "English" here, not "".
std::string Language::GetLanguageName(LanguageID id) {
  switch (id) {
    case LanguageID::persian: return "فارسی";
    case LanguageID::russian: return "Русский";
    case LanguageID::arabic: return "العربية";
    case LanguageID::spanish: return "Española";
    case LanguageID::french: return "Français";
    case LanguageID::italian: return "Italiana";
    case LanguageID::german: return "Deutsch";
    case LanguageID::chinese: return "中文";
    default: return "English";
  }
}

// Tries three sources in turn: the obstacle names by level, the Persian array, then the shared
// table. The level matters only for obstacles; a town hall has the same name at level 1 and level
// 7.
std::string Language::BuildingName(LanguageID language, Data::BuildingID id, int level) {
  const int building = static_cast<int>(id);
  const bool persian = language == LanguageID::persian;
  if (building == kObstacle) {
    if (level >= 1 && level <= 3) return persian ? "درخت" : NameIn(kTree, language);
    // Other obstacle levels fall through to the general row 24, so level 0 or 6 gives "Obstacle"
    // in English.
    if (level == 4 || level == 5) return persian ? "سنگ" : NameIn(kRock, language);
  }
  // Persian has to be answered here, because Lookup on kBuildings would find the persian column
  // null and give "".
  if (persian) {
    // The same range rule as in Lookup, written out because this array holds plain strings and not
    // Name rows; 37 is the last valid index.
    if (building < 0 || static_cast<std::size_t>(building) >= kBuildingsPersian.size()) return {};
    const char* name = kBuildingsPersian[static_cast<std::size_t>(building)];
    // Rows 17, 18 and 35 to 37 are null and give "".
    return name ? std::string(name) : std::string();
  }
  // Only English and Chinese can get a name here; the remaining languages end in "".
  return Lookup(kBuildings, building, language);
}

// One table serves all three languages, so Persian needs no branch of its own: index 1 gives
// "Archer", "弓箭手" or "کماندار".
std::string Language::UnitName(LanguageID language, Data::UnitID id) {
  return Lookup(kUnits, static_cast<int>(id), language);
}

// Works like UnitName. Index 7 in Spanish is within the table but has no column, so it gives "".
std::string Language::SpellName(LanguageID language, Data::SpellID id) {
  return Lookup(kSpells, static_cast<int>(id), language);
}

// The Chinese word is the key and must match as a whole; a longer text that merely contains it
// gives "". With the right key, english returns "upgrade to", and a language without a line below
// returns "".
std::string Language::MyTransfer(LanguageID language, std::string_view name) {
  if (name != "升级至") return {};
  if (language == LanguageID::chinese) return "升级至";
  if (language == LanguageID::english) return "upgrade to";
  if (language == LanguageID::persian) return "ارتقا به";
  return {};
}
