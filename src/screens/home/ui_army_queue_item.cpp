/*
 * Lays out the shared queue item in proportions of its side: the icon above, a progress bar nested
 * in its track below, and a remove button in the top-right corner.
 */
#include "screens/home/ui_army_queue_item.h"

#include "screens/home/ui_train_look.h"
#include "shell/sound_manager.h"

ArmyQueueItem::ArmyQueueItem(float side, Engine::Color barColor) {
  SetSize({side, side});
  SetSprite(Engine::MakeBox(ArmyLook::kCard, 0.08f * side));

  _icon = &ArmyLook::Picture(*this, "Icon", {0.14f, 0.1f}, {0.86f, 0.76f});
  // A letter tile stands in until ShowIcon receives a real icon; an empty one leaves it in place.
  _icon->SetSprite(Engine::MakeLetterTile({120, 130, 150, 255}, "?"));

  auto& track = ArmyLook::Picture(*this, "Track", {0.08f, 0.8f}, {0.92f, 0.93f});
  track.SetSprite(Engine::MakeBox({14, 18, 28, 255}, 0.04f * side));
  _bar = &ArmyLook::Picture(track, "Bar", {0.0f, 0.0f}, {1.0f, 1.0f});
  // The margin leaves the dark track visible as a frame, 1.5 pixels on a 100 pixel item.
  _bar->Stretch(0.015f * side, 0.015f * side, 0.015f * side, 0.015f * side);
  _bar->SetSprite(Engine::MakeBox(barColor, 0.03f * side));
  _bar->SetFillMethod(Engine::FillMethod::Horizontal);
  _bar->SetFillAmount(0.0f);

  _buttonRemove =
      &ArmyLook::RoundButton(*this, "Remove", {0.0f, 0.0f}, {0.0f, 0.0f}, ArmyLook::kClose, "-", 0.24f * side);
  // Anchor and pivot share the top-right corner, so at position zero the button lies inside the
  // item, 30 pixels wide on a 100 pixel one.
  _buttonRemove->SetAnchor({1.0f, 0.0f});
  _buttonRemove->SetPivot({1.0f, 0.0f});
  _buttonRemove->SetPosition({0.0f, 0.0f});
  _buttonRemove->SetSize({0.3f * side, 0.3f * side});
}

void ArmyQueueItem::ShowIcon(const Engine::SpritePtr& icon) {
  if (icon) _icon->SetSprite(icon);
}

void ArmyQueueItem::ClickSound() { SoundManager::Click(); }
