#include "screens/home/ui_spell_brewing.h"

#include "screens/home/ui_spell.h"
#include "screens/home/ui_train_look.h"
#include "screens/home/ui_train_requests.h"
#include "shell/assets_bank.h"
#include "shell/player.h"
#include "shell/sound_manager.h"

UI_SpellBrewing::UI_SpellBrewing(float side) {
  SetSize({side, side});
  SetSprite(Engine::MakeBox(ArmyLook::kCard, 0.08f * side));

  _icon = &ArmyLook::Picture(*this, "Icon", {0.14f, 0.1f}, {0.86f, 0.76f});
  _icon->SetSprite(Engine::MakeLetterTile({120, 130, 150, 255}, "?"));

  auto& track = ArmyLook::Picture(*this, "Track", {0.08f, 0.8f}, {0.92f, 0.93f});
  track.SetSprite(Engine::MakeBox({14, 18, 28, 255}, 0.04f * side));
  _bar = &ArmyLook::Picture(track, "Bar", {0.0f, 0.0f}, {1.0f, 1.0f});
  _bar->Stretch(0.015f * side, 0.015f * side, 0.015f * side, 0.015f * side);
  _bar->SetSprite(Engine::MakeBox({120, 170, 250, 255}, 0.03f * side));
  _bar->SetFillMethod(Engine::FillMethod::Horizontal);
  _bar->SetFillAmount(0.0f);

  _buttonRemove = &ArmyLook::RoundButton(*this, "Remove", {0.0f, 0.0f}, {0.0f, 0.0f}, ArmyLook::kClose, "-",
                                         0.24f * side);
  _buttonRemove->SetAnchor({1.0f, 0.0f});
  _buttonRemove->SetPivot({1.0f, 0.0f});
  _buttonRemove->SetSize({0.3f * side, 0.3f * side});
  _buttonRemove->AddListener([this] { Remove(); });
}

void UI_SpellBrewing::Initialize(Data::SpellID kind) {
  id = kind;
  _bar->SetFillAmount(0.0f);
  _spell.reset();
  if (const Player* player = Player::instanse()) {
    const auto name = Data::NameOf(kind);
    int level = 1;
    for (const Data::Research& r : player->initializationData.research) {
      if (r.type == Data::ResearchType::spell && name && r.globalID && *r.globalID == *name) {
        level = r.level;
        break;
      }
    }
    for (const Data::ServerSpell& row : player->initializationData.serverSpells) {
      if (row.id != kind || row.level != level) continue;
      Data::Spell spell;
      spell.id = kind;
      spell.level = level;
      spell.databaseID = 0;
      spell.brewed = false;
      spell.ready = false;
      spell.brewedTime = 0.0f;
      spell.brewTime = row.brewTime;
      _spell = spell;  // the last matching row wins
    }
  }
  if (auto icon = AssetsBank::GetSpellIcon(kind)) _icon->SetSprite(icon);
}

void UI_SpellBrewing::Initialize(const Data::Spell& spell) {
  _bar->SetFillAmount(0.0f);
  _spell = spell;
  id = spell.id;
  if (auto icon = AssetsBank::GetSpellIcon(spell.id)) _icon->SetSprite(icon);
}

void UI_SpellBrewing::Step(float deltaTime) {
  if (!_spell) return;
  if (index == 0) {
    _spell->brewedTime += deltaTime;
    if (_spell->brewTime >= 1) {
      const float share = _spell->brewedTime / static_cast<float>(_spell->brewTime);
      _bar->SetFillAmount(share < 1.0f ? share : 1.0f);
    }
  }
  if (_spell->brewTime >= 1 && _spell->brewedTime < static_cast<float>(_spell->brewTime)) return;

  _bar->SetFillAmount(1.0f);
  // A placeholder (databaseID 0) stands for no synced record.
  Player* player = Player::instanse();
  if (player && databaseID() >= 1) {
    auto& spells = player->data.spells;
    const std::int64_t wanted = databaseID();
    for (std::size_t j = spells.size(); j-- > 0;) {
      if (spells[j].databaseID == wanted) {
        spells[j].ready = true;
        break;
      }
    }
  }
  if (UI_Spell* screen = UI_Spell::instanse()) screen->RemoveTrainingItem(index);
}

void UI_SpellBrewing::Remove() {
  if (_remove || !_spell || _spell->databaseID < 1) return;
  _remove = true;
  if (SoundManager* sound = SoundManager::instanse()) sound->PlaySound(sound->buttonClickSound);
  ArmyRequests::CancelBrew(_spell->databaseID);
  if (UI_Spell* screen = UI_Spell::instanse()) screen->RemoveTrainingItem(index);
}
