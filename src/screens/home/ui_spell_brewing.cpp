/*
 * Models one queued spell with its own copy of the record. One Initialize makes a placeholder from
 * the definition, the other binds a synced record. Step advances the time until the item marks the
 * player's record ready and leaves the screen's queue.
 */
#include "screens/home/ui_spell_brewing.h"

#include "screens/home/ui_spell.h"
#include "screens/home/ui_train_requests.h"
#include "shell/assets_bank.h"
#include "shell/player.h"

UI_SpellBrewing::UI_SpellBrewing(float side) : ArmyQueueItem(side, {120, 170, 250, 255}) {
  _buttonRemove->AddListener([this] { Remove(); });
}

void UI_SpellBrewing::Initialize(Data::SpellID kind) {
  id = kind;
  _bar->SetFillAmount(0.0f);
  _spell.reset();
  if (const Player* player = Player::instanse()) {
    const Data::ServerSpell* row = PlaceholderDefinition(
        player->initializationData.serverSpells, player->initializationData.research, Data::ResearchType::spell, kind);
    // With no definition _spell stays empty, and Step and Remove then do nothing.
    if (row) {
      Data::Spell spell;
      spell.id = kind;
      spell.level = row->level;
      spell.databaseID = 0;
      spell.brewed = false;
      spell.ready = false;
      spell.brewedTime = 0.0f;
      spell.brewTime = row->brewTime;
      _spell = spell;
    }
  }
  ShowIcon(AssetsBank::GetSpellIcon(kind));
}

void UI_SpellBrewing::Initialize(const Data::Spell& spell) {
  _bar->SetFillAmount(0.0f);
  _spell = spell;
  id = spell.id;
  ShowIcon(AssetsBank::GetSpellIcon(spell.id));
}

void UI_SpellBrewing::Step(float deltaTime) {
  if (!_spell) return;
  if (index == 0) {
    _spell->brewedTime += deltaTime;
    // Guards the division; 30 out of 120 fills 0.25 of the bar. A brewTime below 1 skips this and
    // finishes at once.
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
        // Keeps UpdateBrewingList from adding an item again for this record.
        spells[j].ready = true;
        break;
      }
    }
  }
  // Leads to Destroy on this very item, so it stays the last step.
  if (UI_Spell* screen = UI_Spell::instanse()) screen->RemoveTrainingItem(index);
}

void UI_SpellBrewing::Remove() {
  // A placeholder has no server id to cancel, and _remove stops a second tap from sending the
  // request twice.
  if (_remove || !_spell || _spell->databaseID < 1) return;
  _remove = true;
  ClickSound();
  ArmyRequests::CancelBrew(_spell->databaseID);
  if (UI_Spell* screen = UI_Spell::instanse()) screen->RemoveTrainingItem(index);
}
