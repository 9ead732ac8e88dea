/*
 * Shows the language panel and carries a choice through confirmation to a restart. A click on a
 * LanguageItem looks up the registered panel and calls Switch, which keeps the choice in the
 * public language field and opens a yes/no box. The answer comes back to MessageResponded, where
 * yes stores the number and restarts the game, and no leaves the preferences as they were. The
 * running Language instance is not changed here; the stored value counts when the language is next
 * decided.
 */
#include "shell/language_switch.h"

#include <string>
#include <vector>

#include "engine/image.h"

#include "engine/scene.h"
#include "shell/shell.h"
#include "engine/text.h"
#include "shell/assets_bank.h"
#include "shell/message_box.h"
#include "shell/player.h"
#include "shell/sound_manager.h"

LanguageSwitch* LanguageSwitch::instanse() { return Shell::scene().screens.Get<LanguageSwitch>(); }

namespace {

// Order on the panel, which differs from the numbers in LanguageID. The stored value is the
// number, so rearranging this list does not change saved choices.
constexpr Language::LanguageID kOrder[] = {
    Language::LanguageID::english, Language::LanguageID::persian, Language::LanguageID::arabic,
    Language::LanguageID::chinese, Language::LanguageID::russian, Language::LanguageID::spanish,
    Language::LanguageID::french,  Language::LanguageID::italian, Language::LanguageID::german,
};

}  // namespace

LanguageItem::LanguageItem(Language::LanguageID id, Engine::Button& button) : id_(id), button_(&button) {
  // Choosing the language already in use is impossible.
  button.SetInteractable(id_ != Language::Current());
  // The listener holds this item's address, so the panel keeps items behind unique_ptr, where they
  // stay put when the vector grows.
  button.AddListener([this] { Clicked(); });
}

void LanguageItem::Clicked() {
  if (LanguageSwitch* panel = LanguageSwitch::instanse()) panel->Switch(id_);
}

LanguageSwitch::LanguageSwitch(Engine::Widget& parent, Engine::Preferences& preferences) : preferences_(preferences) {
  Shell::scene().screens.Put<LanguageSwitch>(*this);
  auto& root = parent.Add<Engine::Widget>("LanguageSwitch");
  root.Stretch();
  elements_ = &root;

  auto& dim = root.Add<Engine::Image>("Background");
  dim.Stretch();
  dim.SetColor({0, 0, 0, 160});

  auto& panel = root.Add<Engine::Image>("Panel");
  panel.Place({0.5f, 0.5f}, {0.0f, 0.0f}, {960.0f, 720.0f});
  panel.SetSprite(Engine::MakeBox({34, 42, 62, 255}, 30.0f));

  auto& title = panel.Add<Engine::Text>("Title");
  title.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
  title.SetPivot({0.5f, 0.0f});
  title.SetPosition({0.0f, 20.0f});
  // With anchors at both edges the width is relative: 960 - 200 = 760, which keeps the title clear
  // of the close button.
  title.SetSize({-200.0f, 80.0f});
  title.SetFontSize(48.0f);
  title.SetColor({240, 240, 245, 255});
  title.SetAlignment(Engine::HAlign::Center);
  title.SetText(Language::Current() == Language::LanguageID::chinese ? "语言" : "Language");
  Language::ApplyDirection(title, Language::Current());

  auto& close = panel.Add<Engine::Button>("Close");
  close.Place({1.0f, 0.0f}, {-24.0f, 24.0f}, {80.0f, 80.0f});
  close.SetSprite(Engine::MakeBox({178, 58, 58, 255}, 16.0f));
  auto& x = close.Add<Engine::Text>("Label");
  x.Stretch();
  x.SetText("X");
  x.SetFontSize(44.0f);
  x.SetColor({255, 255, 255, 255});
  x.SetAlignment(Engine::HAlign::Center);
  closeButton_ = &close;
  close.AddListener([this] { Close(); });

  const std::size_t columns = 3;
  for (std::size_t i = 0; i < std::size(kOrder); ++i) {
    const Language::LanguageID id = kOrder[i];
    // Three columns centred on the panel: i = 5 is column 2, row 1, so x0 = 290 and y0 = 310. The
    // third row starts at 500 and ends at 670, inside the panel's 720.
    const float x0 = (static_cast<float>(i % columns) - 1.0f) * 290.0f;
    const float y0 = 120.0f + static_cast<float>(i / columns) * 190.0f;
    auto& button = panel.Add<Engine::Button>("Item" + std::to_string(static_cast<int>(id)));
    button.Place({0.5f, 0.0f}, {x0, y0}, {270.0f, 170.0f});
    button.SetSprite(Engine::MakeBox({62, 82, 122, 255}, 18.0f));
    auto& icon = button.Add<Engine::Image>("Icon");
    icon.Place({0.5f, 0.0f}, {0.0f, 16.0f}, {76.0f, 76.0f});
    icon.SetRaycastTarget(false);
    auto sprite = AssetsBank::GetLanguageIcon(id);
    icon.SetSprite(sprite ? sprite : Engine::MakeLetterTile({170, 40, 40, 255}, "ZH"));
    auto& name = button.Add<Engine::Text>("Name");
    name.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    name.SetPivot({0.5f, 1.0f});
    name.SetPosition({0.0f, -8.0f});
    name.SetSize({-16.0f, 60.0f});
    name.SetFontSize(36.0f);
    name.SetColor({240, 240, 245, 255});
    name.SetAlignment(Engine::HAlign::Center);
    name.SetWrap(false);
    name.SetText(Language::GetLanguageName(id));
    Language::ApplyDirection(name, Language::Current());
    items_.push_back(std::make_unique<LanguageItem>(id, button));
  }
  // Built hidden; Open shows it.
  root.Hide();
}

LanguageSwitch::~LanguageSwitch() {
  Shell::scene().screens.Remove<LanguageSwitch>(*this);
  // Listeners hold `this` and the items: the widgets leave first.
  if (Engine::Widget* root = elements_.get()) {
    for (const auto& item : items_)
      if (Engine::Button* b = item->button()) b->RemoveAllListeners();
    if (Engine::Button* c = closeButton_.get()) c->RemoveAllListeners();
    root->Destroy();
  }
}

void LanguageSwitch::Open() {
  active_ = true;
  if (Engine::Widget* root = elements_.get()) {
    root->BringToFront();
    root->Show();
  }
}

void LanguageSwitch::Close() {
  SoundManager::Click();
  active_ = false;
  if (Engine::Widget* root = elements_.get()) root->Hide();
}

void LanguageSwitch::Switch(Language::LanguageID id) {
  // Kept before the box opens, because the answer carries only a layout and a button, not the
  // language.
  language = id;
  const std::string name = Language::GetLanguageName(id);
  const bool chinese = Language::Current() == Language::LanguageID::chinese;
  std::vector<std::string> texts{chinese ? "改变语言 " + name + "؟" : "Change language to " + name + "?"};
  std::vector<std::string> buttons =
      chinese ? std::vector<std::string>{"是", "否"} : std::vector<std::string>{"Yes", "No"};
  // The box can outlive the panel (a scene change): the handle tells.
  Engine::Handle<LanguageSwitch> self(this);
  MessageBox::Open(
      MessageLayout::yesNo, 0.8f, true,
      [self](int layout, int button) {
        if (LanguageSwitch* panel = self.get()) panel->MessageResponded(layout, button);
      },
      std::move(texts), std::move(buttons));
}

void LanguageSwitch::MessageResponded(int layoutIndex, int buttonIndex) {
  // Answers for other layouts are ignored and do not close the box.
  if (layoutIndex != ToInt(MessageLayout::yesNo)) return;
  // Button 0 is the first text given in Switch, "Yes" or its Chinese form.
  if (buttonIndex == 0) {
    // Must be stored before the restart: Language::Initialize reads this key for the next instance
    // and lets it override the device language.
    preferences_.SetInt("language", static_cast<int>(language));
    // The restart may end this scene, and this object with it: nothing of
    // `this` is touched after it.
    Player::RestartGame();
  }
  // A static call, so it needs nothing of this object even if the restart ended it; it closes the
  // box for both answers.
  MessageBox::Close();
}
