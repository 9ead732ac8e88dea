/*
 * Shows the privacy text in a panel over a dimmed screen. Awake registers the object and builds
 * the whole widget tree hidden, Start then wires the close button, and from there Open and Close
 * only toggle visibility and the _active flag. The language is read once, during the build, so a
 * later change of language does not alter a panel that already exists.
 */
#include "screens/home/ui_privacy.h"

#include <array>
#include <cassert>
#include <string>

#include "engine/app.h"
#include "engine/image.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "shell/language.h"
#include "shell/panel_style.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"

UI_PrivacyPolicy* UI_PrivacyPolicy::instanse() { return Shell::scene().screens.Get<UI_PrivacyPolicy>(); }

namespace {

// Both languages fill the same four slots, and Build pairs each paragraph with a height by its
// index.
struct Policy {
  const char* title;
  std::array<const char*, 4> paragraphs;
};

// A longer paragraph may need a larger entry in Build's heights, since the boxes do not grow with
// their text.
constexpr Policy kEnglish{
    "Privacy",
    {"On this device the game keeps your player name, your language and sound choices, and whether the tutorial "
     "is done. Your password is kept in the desktop's Secret Service, or else in a private file of your game "
     "profile; never in the settings file.",
     "The game sends its server an identifier made for this game on this device (not the machine's own id), your "
     "player name, your e-mail address when you bind one, and what you do in the game.",
     "Adverts for free gems play only when you ask for one.",
     "Logging out deletes the stored settings and the password from this device."}};

// Keeps the subjects in the same order as kEnglish: device storage, server data, adverts, logging
// out.
constexpr Policy kPersian{
    "حریم خصوصی",
    {"بازی روی این دستگاه نام بازیکن، انتخاب زبان و صدا و پایان آموزش را نگه می‌دارد. گذرواژهٔ حساب در انبار "
     "امن رمزهای میزکار نگه داشته می‌شود و اگر چنین انباری پاسخ ندهد، در پرونده‌ای خصوصی در نمایهٔ بازی که فقط "
     "کاربر شما می‌تواند آن را بخواند؛ هرگز در پروندهٔ تنظیمات نیست.",
     "بازی به سرور خود شناسه‌ای می‌فرستد که برای همین بازی روی این دستگاه ساخته شده است (نه شناسهٔ خود دستگاه)، "
     "همراه با نام بازیکن، نشانی ایمیل اگر آن را متصل کنید، و کارهایی که در بازی انجام می‌دهید.",
     "تبلیغ برای الماس رایگان فقط وقتی پخش می‌شود که خودتان بخواهید.",
     "خروج از حساب، تنظیمات ذخیره‌شده و گذرواژه را از این دستگاه پاک می‌کند."}};

}  // namespace

UI_PrivacyPolicy::UI_PrivacyPolicy(Engine::Widget& layer) : layer_(&layer) {}

// The widgets hang under the layer rather than under this object, so they have to be destroyed
// explicitly. The handle gives null if the tree has already gone.
UI_PrivacyPolicy::~UI_PrivacyPolicy() {
  Shell::scene().screens.Remove<UI_PrivacyPolicy>(*this);
  if (Engine::Widget* root = _elements.get()) root->Destroy();
}

void UI_PrivacyPolicy::Awake() {
  Shell::scene().screens.Put<UI_PrivacyPolicy>(*this);
  Build();
}

void UI_PrivacyPolicy::Start() {
  // The listener captures `this`, so the button relies on this object staying alive while it can
  // be clicked.
  if (Engine::Button* close = _closeButton.get()) close->AddListener([this] { Close(); });
}

// The destructor removes the entry too, so Remove has to accept an object that is no longer
// registered.
void UI_PrivacyPolicy::OnDestroy() { Shell::scene().screens.Remove<UI_PrivacyPolicy>(*this); }

void UI_PrivacyPolicy::Build() {
  Engine::Widget* layer = layer_.get();
  assert(layer && "the privacy panel needs its layer");
  const float s = PanelStyle::ScaleFor(app().ui().screenSize());
  const Language::LanguageID language = Language::Current();
  const Policy& policy = language == Language::LanguageID::persian ? kPersian : kEnglish;

  auto& root = layer->Add<Engine::Widget>("UI_PrivacyPolicy");
  root.Stretch();
  // Hidden from the start; nothing appears until Open.
  root.Hide();
  _elements = &root;
  auto& dim = root.Add<Engine::Image>("Background");
  dim.Stretch();
  dim.SetColor({0, 0, 0, 150});
  // The dimmer covers the full layer and takes the clicks that miss the panel, so they do not
  // reach widgets behind it.
  dim.SetRaycastTarget(true);

  auto& panel = root.Add<Engine::Image>("Panel");
  panel.Place({0.5f, 0.5f}, {0.0f, 0.0f}, Engine::Vec2{940.0f, 600.0f} * s);
  panel.SetSprite(Engine::MakeBox({34, 42, 62, 255}, 24.0f * s));

  auto& title = PanelStyle::AddLabel(panel, "Title", policy.title, 40, s, PanelStyle::kAccent);
  title.SetAnchor({0.0f, 0.0f});
  title.SetPivot({0.0f, 0.0f});
  // The title spans 100 to 840 of the panel's 940 units, which leaves room for the close button on
  // either side.
  title.SetPosition(Engine::Vec2{100.0f, 14.0f} * s);
  title.SetSize(Engine::Vec2{740.0f, 56.0f} * s);
  Language::ApplyDirection(title, language);

  auto& close = PanelStyle::AddButton(panel, "Close", {178, 58, 58, 255}, {64.0f, 64.0f}, s);
  close.SetAnchor({0.0f, 0.0f});
  close.SetPivot({0.0f, 0.0f});
  // Right-to-left text puts the button on the left, from 16 to 80; otherwise it runs from 860 to
  // 924, again 16 from the edge.
  close.SetPosition(Engine::Vec2{Language::IsRTL(language) ? 16.0f : 940.0f - 80.0f, 12.0f} * s);
  close.label()->SetText("X");
  close.label()->SetFontSize(36.0f * s);
  _closeButton = &close;

  // One height per paragraph, in unscaled units. With the gap of 14 the tops fall at 96, 234, 372
  // and 434, and the last box ends at 498, inside the panel's 600. A new paragraph needs an entry
  // here as well.
  const float heights[] = {124.0f, 124.0f, 48.0f, 64.0f};
  float y = 96.0f;
  for (std::size_t i = 0; i < policy.paragraphs.size(); ++i) {
    auto& text = PanelStyle::AddLabel(panel, "Text" + std::to_string(i), policy.paragraphs[i], 24, s);
    text.SetAnchor({0.0f, 0.0f});
    text.SetPivot({0.0f, 0.0f});
    text.SetPosition(Engine::Vec2{48.0f, y} * s);
    text.SetSize(Engine::Vec2{844.0f, heights[i]} * s);
    text.SetWrap(true);
    text.SetAlignment(Language::IsRTL(language) ? Engine::HAlign::Right : Engine::HAlign::Left, Engine::VAlign::Top);
    Language::ApplyDirection(text, language);
    y += heights[i] + 14.0f;
  }
}

void UI_PrivacyPolicy::Open() {
  Engine::Widget* root = _elements.get();
  // With no widget tree the call does nothing, and _active stays as it was.
  if (!root) return;
  root->BringToFront();
  _active = true;
  root->Show();
}

void UI_PrivacyPolicy::Close() {
  // The click sounds on every call, including one made from code while the panel is already
  // hidden.
  SoundManager::Click();
  _active = false;
  if (Engine::Widget* root = _elements.get()) root->Hide();
}
