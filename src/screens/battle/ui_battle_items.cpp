/*
 * Builds the deploy button's widgets and keeps a queue of record ids behind its count label. Fill
 * and Take both finish in SetCount, so the label and the icon's tint follow the queue on each
 * change. The subclasses choose only the label's form and the icon. A press travels from the inner
 * button to Select, which lights the highlight and then calls onSelect.
 */
#include "screens/battle/ui_battle_items.h"

#include "shell/assets_bank.h"

UI_BattleItem::UI_BattleItem() {
  SetRaycastTarget(false);
  // The highlight is a frame just outside the button.
  auto& glow = Add<Engine::Image>("Selected");
  glow.Stretch(-6, -6, -6, -6);
  glow.SetSprite(Engine::MakeBox({255, 255, 255, 255}, 14.0f));
  glow.SetColor({255, 214, 64, 255});
  glow.SetRaycastTarget(false);
  glow.Hide();
  _selectEffects = &glow;

  auto& button = Add<Engine::Button>("Select");
  button.Stretch();
  button.SetSprite(Engine::MakeBox({255, 255, 255, 255}, 10.0f));
  button.SetColor({46, 56, 80, 255});
  button.AddListener([this] { Select(); });
  _buttonSelect = &button;

  auto& icon = button.Add<Engine::Image>("Icon");
  icon.Stretch(8, 8, 8, 8);
  icon.SetRaycastTarget(false);
  _icon = &icon;

  // The count sits on a dark pill in the top-right corner, clear of the icon's letters.
  auto& pill = button.Add<Engine::Image>("CountBack");
  pill.SetAnchors({0.42f, 0.0f}, {1.0f, 0.34f});
  pill.SetSize({0.0f, 0.0f});
  pill.SetSprite(Engine::MakeBox({255, 255, 255, 255}, 8.0f));
  pill.SetColor({12, 14, 22, 210});
  pill.SetRaycastTarget(false);
  auto& count = button.Add<Engine::Text>("Count");
  count.SetAnchors({0.42f, 0.0f}, {1.0f, 0.34f});
  count.SetSize({-8.0f, 0.0f});
  count.SetAlignment(Engine::HAlign::Right, Engine::VAlign::Middle);
  count.SetColor({255, 255, 255, 255});
  count.SetWrap(false);
  _haveText = &count;
}

// The highlight goes on before onSelect runs, so a handler that calls Deselect on this item has
// the last word. Sibling items keep their highlight until something calls their own Deselect.
void UI_BattleItem::Select() {
  if (Engine::Image* glow = _selectEffects.get()) glow->Show();
  if (onSelect) onSelect();
}

void UI_BattleItem::Deselect() {
  if (Engine::Image* glow = _selectEffects.get()) glow->Hide();
}

bool UI_BattleItem::highlighted() const {
  const Engine::Image* glow = _selectEffects.get();
  return glow && glow->activeSelf();
}

void UI_BattleItem::SetCount(bool withX) {
  if (Engine::Text* text = _haveText.get()) text->SetText((withX ? "x" : "") + std::to_string(entries_.size()));
  // A spent button greys out.
  if (Engine::Image* icon = _icon.get())
    icon->SetColor(entries_.empty() ? Engine::Color{110, 110, 110, 255} : Engine::Color{255, 255, 255, 255});
}

void UI_BattleItem::Fill(std::int64_t id, bool countWithX) {
  entries_.push_back(id);
  SetCount(countWithX);
}

// An empty queue gives -1 and leaves the label as it was. With 7 and 9 queued the call returns 7,
// and the label then reads "1", or "x1" when countWithX is set.
std::int64_t UI_BattleItem::Take(bool countWithX) {
  if (entries_.empty()) return -1;
  const std::int64_t id = entries_.front();
  entries_.pop_front();
  SetCount(countWithX);
  return id;
}

// The kind is stored even when the bank yields no icon; the image then keeps the sprite it had.
void UI_BattleUnit::Initialize(Data::UnitID kind) {
  id = kind;
  if (AssetsBank::Icon icon = AssetsBank::GetUnitIcon(kind))
    if (Engine::Image* image = _icon.get()) image->SetSprite(std::move(icon));
}

void UI_BattleSpell::Initialize(Data::SpellID kind) {
  id = kind;
  if (AssetsBank::Icon icon = AssetsBank::GetSpellIcon(kind))
    if (Engine::Image* image = _icon.get()) image->SetSprite(std::move(icon));
}
