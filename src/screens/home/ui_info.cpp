/*
 * Fills one reusable panel with the icon, name and description of a building, unit or spell kind.
 * Each opener looks up the three pieces and hands them to Show, which writes them into the
 * widgets, marks the panel active and reveals it; Close only hides it again. The descriptions come
 * from constant tables below, reachable without a panel through the static functions. Awake must
 * run first because it builds the widgets that Start wires up; Start then offers the same object
 * to the scene under two interfaces. OnDestroy and the destructor both withdraw the registrations.
 */
#include "screens/home/ui_info.h"

#include "engine/app.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "screens/home/ui_main_look.h"
#include "shell/assets_bank.h"
#include "shell/panel_style.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"

UI_Info* UI_Info::instanse() { return Shell::scene().screens.Get<UI_Info>(); }

namespace {

// Both members point at string literals, so an entry owns nothing and stays valid for the whole
// run.
struct Description {
  const char* english;
  const char* chinese;
};

// A null entry gives an empty string, which lets the lookups below return null for a kind they do
// not know. Every language other than chinese gets the English text.
std::string Choose(const Description* d, Language::LanguageID language) {
  if (!d) return {};
  return language == Language::LanguageID::chinese ? d->chinese : d->english;
}

// Returns a pointer into function-local statics, so the caller may keep it but must not free it. A
// kind without an entry, for example darkelixirmine, ends in the default case and gives null,
// which Choose turns into an empty description.
const Description* ForBuilding(Data::BuildingID id) {
  using B = Data::BuildingID;
  static const Description townhall{
      "The heart of your village. Upgrading it unlocks new buildings and higher levels for the others, and it "
      "stores some of every resource.",
      "村庄的核心。升级大本营可以解锁新的建筑和更高的建筑等级，它也储存一部分资源。"},
      goldmine{"Digs gold out of the ground over time. Collect it often so the mine keeps working.",
               "随时间开采金币。经常收集，金矿才会持续生产。"},
      goldstorage{"Keeps your gold safe from raiders. Upgrade it to hold more gold.",
                  "保护你的金币不被掠夺。升级可以储存更多金币。"},
      elixirmine{"Pumps elixir from the ley lines below the village. Collect it to fill your storages.",
                 "从村庄地下抽取圣水。收集后存入圣水瓶。"},
      elixirstorage{"Holds the elixir you collect and win in battle. Upgrade it to store more.",
                    "储存收集和战斗获得的圣水。升级可以储存更多。"},
      buildershut{"Home of a builder. Every hut lets one more building be built or upgraded at the same time.",
                  "建筑工人的住所。每座小屋可以让多一座建筑同时建造或升级。"},
      armycamp{"Your trained troops wait here for the next battle. Upgrade it to house a bigger army.",
               "训练好的部队在这里等待下一场战斗。升级可以容纳更多部队。"},
      barracks{"Trains troops for battle. Upgrade it to unlock stronger kinds of troops.",
               "训练战斗部队。升级可以解锁更强的兵种。"},
      wall{"Walls slow down enemy ground troops and keep them in reach of your defences.",
           "城墙能阻挡敌方地面部队，让他们留在防御建筑的射程内。"},
      cannon{"A sturdy gun that fires at ground troops. It cannot hit flying units.",
             "坚固的火炮，攻击地面部队，无法攻击空中单位。"},
      archertower{"Archers on a tall tower shoot at ground and air targets from a long range.",
                  "高塔上的弓箭手可以远距离攻击地面和空中目标。"},
      mortor{"Lobs heavy shells that hit groups of ground troops, but cannot aim at anything too close.",
             "发射重型炮弹，对成群的地面部队造成溅射伤害，但无法攻击太近的目标。"},
      airdefense{"Fires rockets at flying units with great force. It cannot hit ground troops.",
                 "以强大的火箭攻击空中单位，无法攻击地面部队。"},
      wizardtower{"A wizard blasts every troop near his target with magic, on the ground and in the air.",
                  "法师用魔法攻击目标附近的所有地面和空中部队。"},
      infernotower{"Burns a single target with a beam whose damage grows the longer it holds on.",
                   "用火焰光束灼烧单个目标，持续时间越长伤害越高。"},
      clancastle{"Lets you join a clan, chat with its members and fight in clan wars.",
                 "可以加入部落，与成员聊天并参加部落战。"},
      spellfactory{"Brews spells to help your troops in battle. Upgrade it to unlock new spells.",
                   "酿造法术，在战斗中帮助你的部队。升级可以解锁新法术。"},
      laboratory{"Researches upgrades that make your troops and spells stronger.",
                 "研究升级，让你的部队和法术变得更强。"},
      obstacle{"", "障碍物，花花草草"};
  // The table and this switch are kept in step by hand: a new kind needs an entry above and a case
  // here. With the entry alone it would still fall to the default and show no description.
  switch (id) {
    case B::townhall: return &townhall;
    case B::goldmine: return &goldmine;
    case B::goldstorage: return &goldstorage;
    case B::elixirmine: return &elixirmine;
    case B::elixirstorage: return &elixirstorage;
    case B::buildershut: return &buildershut;
    case B::armycamp: return &armycamp;
    case B::barracks: return &barracks;
    case B::wall: return &wall;
    case B::cannon: return &cannon;
    case B::archertower: return &archertower;
    case B::mortor: return &mortor;
    case B::airdefense: return &airdefense;
    case B::wizardtower: return &wizardtower;
    case B::infernotower: return &infernotower;
    case B::clancastle: return &clancastle;
    case B::spellfactory: return &spellfactory;
    case B::laboratory: return &laboratory;
    case B::obstacle: return &obstacle;
    default: return nullptr;
  }
}

// Works as ForBuilding does: static entries, a case for each, and null for a unit kind that has
// none.
const Description* ForUnit(Data::UnitID id) {
  using U = Data::UnitID;
  static const Description barbarian{"A fearless warrior with a sword who charges at the nearest building.",
                                     "无畏的剑士，冲向最近的建筑。"},
      archer{"Shoots arrows from a distance and can hit targets behind walls.", "远距离射箭，可以攻击城墙后的目标。"},
      goblin{"A fast little thief who goes for resource buildings first and deals extra damage to them.",
             "速度很快的小偷，优先攻击资源建筑，并对其造成额外伤害。"},
      healer{"A flying unit with no attacking capabilities, but can heal any ground troops.",
             "没有攻击能力的空中单位，但能治疗地面部队。"},
      wallbreaker{"Runs at the nearest wall and blows it open, sacrificing himself.",
                  "冲向最近的城墙并将其炸开，自己也随之牺牲。"},
      giant{"A big, tough fighter who ignores everything but defences.", "高大强壮的战士，只攻击防御建筑。"},
      miner{"These units can burrow their way underground and appear anywhere in the arena.",
            "这些单位可以在地下挖洞前进，并出现在战场的任何地方。"},
      balloon{"Drops heavy bombs on defences from the air.", "从空中向防御建筑投下重型炸弹。"},
      wizard{"Hurls fireballs that hit everything around the target.", "投掷火球，对目标周围的一切造成伤害。"},
      dragon{"A flying beast that breathes fire on ground and air targets alike.",
             "会飞的巨兽，对地面和空中目标喷火。"},
      pekka{"Heavily armoured and very slow, but each swing of her sword destroys almost anything.",
            "身披重甲、行动缓慢，但每一剑几乎都能摧毁任何东西。"},
      babydragon{"A small dragon that grows angry and stronger when it flies alone.",
                 "小飞龙，单独飞行时会变得愤怒而更强。"};
  switch (id) {
    case U::barbarian: return &barbarian;
    case U::archer: return &archer;
    case U::goblin: return &goblin;
    case U::healer: return &healer;
    case U::wallbreaker: return &wallbreaker;
    case U::giant: return &giant;
    case U::miner: return &miner;
    case U::balloon: return &balloon;
    case U::wizard: return &wizard;
    case U::dragon: return &dragon;
    case U::pekka: return &pekka;
    case U::babydragon: return &babydragon;
    default: return nullptr;
  }
}

// The same pattern for spells. The texts name no levels or amounts, so they hold whatever the
// spell's level is.
const Description* ForSpell(Data::SpellID id) {
  using S = Data::SpellID;
  static const Description lightning{"This spell damages enemy buildings and troops in a small radius.",
                                     "这个法术在一个小范围内对敌方建筑和部队造成伤害。"},
      healing{"This spell heals your troops inside its ring for a while.",
              "这个法术在一段时间内治疗范围内的己方部队。"},
      rage{"This spell makes your troops inside its ring faster and stronger for a while.",
           "这个法术在一段时间内让范围内的己方部队更快、更强。"},
      freeze{"This spell is used to temporarily disable enemy defenses within a small radius.",
             "这个法术可以暂时冻结小范围内的敌方防御建筑。"},
      invisibility{"This spell hides your troops inside its ring from enemy defences for a while.",
                   "这个法术让范围内的己方部队在一段时间内无法被敌方防御发现。"};
  switch (id) {
    case S::lightning: return &lightning;
    case S::healing: return &healing;
    case S::rage: return &rage;
    case S::freeze: return &freeze;
    case S::invisibility: return &invisibility;
    default: return nullptr;
  }
}

}  // namespace

// Takes the language as an argument instead of reading the current one, so a caller can ask for
// either text. The result is a copy, independent of the table.
std::string UI_Info::BuildingDescription(Data::BuildingID id, Language::LanguageID language) {
  return Choose(ForBuilding(id), language);
}
std::string UI_Info::UnitDescription(Data::UnitID id, Language::LanguageID language) {
  return Choose(ForUnit(id), language);
}
std::string UI_Info::SpellDescription(Data::SpellID id, Language::LanguageID language) {
  return Choose(ForSpell(id), language);
}

// Only the layer is remembered here. The widgets are made in Awake, so the layer must still exist
// by then.
UI_Info::UI_Info(Engine::Widget& layer) : layer_(layer) {}

// Repeats the removals of OnDestroy, so that the registry does not keep a pointer to a dead panel
// when the object goes without that call.
UI_Info::~UI_Info() {
  Unregister();
  Shell::scene().screens.Remove<UI_Info>(*this);
}

void UI_Info::Awake() {
  Shell::scene().screens.Put<UI_Info>(*this);
  // Sizes and offsets below are design units multiplied by this scale, so a new widget has to use
  // it too or it will not match its neighbours.
  const float s = HomeLook::Scale(layer_);
  auto& root = layer_.Add<Engine::Widget>("Info");
  root.Stretch();
  _elements = &root;
  // A dim backdrop that also keeps taps from the world behind.
  auto& dim = root.Add<Engine::Image>("Backdrop");
  // Stretched over the whole layer rather than the panel, so taps beside the window are caught as
  // well. The alpha of 120 out of 255 leaves the world a little more than half visible.
  dim.Stretch();
  dim.SetColor({0, 0, 0, 120});
  HomeLook::Window w = HomeLook::MakeWindow(root, "Panel", {760.0f * s, 400.0f * s}, s);
  _titleText = w.title;
  _closeButton = w.close;
  auto& icon = w.panel->Add<Engine::Image>("Icon");
  // The icon spans 28 to 208 across. The description starts at 232 and is 500 wide, so it ends at
  // 732 and leaves the same 28 units free at the right edge of the 760 wide panel.
  icon.Place({0.0f, 0.0f}, {28.0f * s, 92.0f * s}, {180.0f * s, 180.0f * s});
  icon.SetRaycastTarget(false);
  _icon = &icon;
  auto& description = HomeLook::Label(*w.panel, "Description", "", 26.0f * s, PanelStyle::kText, Engine::HAlign::Left);
  // The label was made with only a horizontal alignment. Top alignment makes a short text start
  // level with the icon instead of floating in the 280 high box.
  description.SetAlignment(Engine::HAlign::Left, Engine::VAlign::Top);
  description.SetWrap(true);
  description.Place({0.0f, 0.0f}, {232.0f * s, 96.0f * s}, {500.0f * s, 280.0f * s});
  _descriptionText = &description;
  // Hidden last, once the tree is complete; Show brings it back.
  root.Hide();
}

void UI_Info::Start() {
  if (Engine::Button* close = _closeButton.get()) close->AddListener([this] { Close(); });
  // One object goes in under two keys, so the world and the army screens can each ask for their
  // own interface without knowing this class. Doing it in Start means that nobody finds the panel
  // through them before Awake has built its widgets.
  Shell::scene().screens.Put<Seams::InfoPanel>(*this);
  Shell::scene().screens.Put<Seams::ArmyInfoPanel>(*this);
}

// The interfaces are withdrawn before the widgets go, so no screen can look up a panel that has
// nothing left to show.
void UI_Info::OnDestroy() {
  Unregister();
  // The root hangs under the layer, not under this object, so it has to be destroyed explicitly.
  if (_elements) _elements->Destroy();
  Shell::scene().screens.Remove<UI_Info>(*this);
}

// Covers only the two interfaces from Start. The entry under UI_Info itself dates from Awake, and
// both callers remove it separately.
void UI_Info::Unregister() {
  Shell::scene().screens.Remove<Seams::InfoPanel>(*this);
  Shell::scene().screens.Remove<Seams::ArmyInfoPanel>(*this);
}

// The level affects the icon and the name, but the description is the same for every level. The
// language is read at each opening, so a change shows the next time the panel opens.
void UI_Info::OpenBuildingInfo(Data::BuildingID id, int level) {
  Show(AssetsBank::GetBuildingIcon(id, level), Language::instanse().GetBuildingName(id, level),
       BuildingDescription(id, Language::Current()));
}

void UI_Info::OpenUnitInfo(Data::UnitID id) {
  Show(AssetsBank::GetUnitIcon(id), Language::instanse().GetUnitName(id), UnitDescription(id, Language::Current()));
}

void UI_Info::OpenSpellInfo(Data::SpellID id) {
  Show(AssetsBank::GetSpellIcon(id), Language::instanse().GetSpellName(id), SpellDescription(id, Language::Current()));
}

// The common end of the three openers. Calling it while the panel is already open simply replaces
// the contents.
void UI_Info::Show(const Engine::SpritePtr& icon, const std::string& title, const std::string& description) {
  // With a null icon the image keeps its previous sprite, while the title and text are still
  // replaced.
  if (icon)
    if (Engine::Image* image = _icon.get()) image->SetSprite(icon);
  if (Engine::Text* t = _titleText.get()) {
    t->SetText(title);
    // Direction follows SetText, so it is applied to the label with its new text already in place.
    HomeLook::Direction(*t);
  }
  if (Engine::Text* t = _descriptionText.get()) {
    t->SetText(description);
    HomeLook::Direction(*t);
  }
  _active = true;
  if (_elements) {
    // Other windows can be open when this one is asked for, such as the shop whose card was
    // tapped, so it has to be raised above them before it is shown.
    _elements->BringToFront();
    _elements->Show();
  }
}

// Plays the click itself, so a call from code sounds like a tap on the button. The texts and icon
// stay in the hidden widgets until the next Show overwrites them.
void UI_Info::Close() {
  SoundManager::Click();
  _active = false;
  if (_elements) _elements->Hide();
}
