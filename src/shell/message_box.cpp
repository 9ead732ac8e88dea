/*
 * Builds the scene's modal box and routes its clicks to the caller's callback. Both constructors
 * end in Bind, which registers the box, hides it and attaches the listeners. Open finds the
 * registered box and hands over to OpenLayout, which stores the callback, shows one panel and
 * fills it. Button clicks call that callback and leave the box as it is, while CloseLayout and
 * permitted background clicks report (-1, -1) and then hide it. layout_ holds the shown index, or
 * -1 when closed, and the close logic depends on it.
 */
#include "shell/message_box.h"

#include <iterator>
#include <string_view>
#include <utility>

#include "engine/art.h"

#include "engine/scene.h"
#include "shell/shell_app.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/ui.h"
#include "shell/language.h"
#include "shell/panel_style.h"

MessageBox* MessageBox::instance() { return Shell::scene().screens.Get<MessageBox>(); }

MessageBox::MessageBox(Engine::Handle<Engine::Widget> elements, Engine::Handle<Engine::Image> backgroundImage,
                       Engine::Handle<Engine::Button> backgroundButton, std::vector<Layout> layouts)
    : elements_(std::move(elements)),
      backgroundImage_(std::move(backgroundImage)),
      backgroundButton_(std::move(backgroundButton)),
      layouts_(std::move(layouts)) {
  Bind();
}

// The handles and layouts_ must be complete before this runs, because it walks them once: a button
// added to a layout later gets no listener. The indices are captured by value and are the numbers
// the callback receives, so the order of layouts_ and of their buttons must stay as it is
// afterwards.
void MessageBox::Bind() {
  self_ = std::make_shared<MessageBox*>(this);
  Shell::scene().screens.Put<MessageBox>(*this);
  layout_ = -1;
  if (elements_) elements_->Hide();

  // A listener copied by a button that is mid-click can outlive the box;
  // the weak pointer tells it so.
  std::weak_ptr<MessageBox*> weak = self_;
  for (std::size_t i = 0; i < layouts_.size(); ++i) {
    for (std::size_t j = 0; j < layouts_[i].buttons.size(); ++j) {
      if (Engine::Button* button = layouts_[i].buttons[j].get()) {
        button->AddListener([weak, i, j] {
          if (auto self = weak.lock()) (*self)->ButtonClicked(static_cast<int>(i), static_cast<int>(j));
        });
      }
    }
  }
  if (backgroundButton_) {
    backgroundButton_->AddListener([weak] {
      if (auto self = weak.lock()) (*self)->BackgroundClicked();
    });
  }
}

MessageBox::~MessageBox() {
  Shell::scene().screens.Remove<MessageBox>(*this);
  self_.reset();
  // The widgets belong to the box: they leave with it.
  if (elements_) elements_->Destroy();
}

void MessageBox::Open(int index, float backgroundAlpha, bool cabBeClosedByBackgroundClick,
                      MessageButtonCallback callback, Strings texts, Strings buttons, Images images, Strings inputs) {
  MessageBox* box = instance();
  if (!box) {
    Engine::Log::Warn("message box {} opened without a box in the scene", index);
    return;
  }
  box->OpenLayout(index, backgroundAlpha, cabBeClosedByBackgroundClick, std::move(callback), std::move(texts),
                  std::move(buttons), std::move(images), std::move(inputs));
}

void MessageBox::OpenLayout(int index, float backgroundAlpha, bool cabBeClosedByBackgroundClick,
                            MessageButtonCallback callback, Strings texts, Strings buttons, Images images,
                            Strings inputs) {
  // Checked before anything is changed, so an index out of range leaves the shown layout, its
  // callback and its texts untouched. With the five built layouts, 0 to 4 pass.
  if (index < 0 || !elements_ || static_cast<std::size_t>(index) >= layouts_.size()) return;

  if (Engine::Image* background = backgroundImage_.get()) {
    Engine::Color c = background->color();
    // The clamp keeps the product within a byte before the cast: 0.8 gives 204, and 1.7 gives 255
    // instead of wrapping. The other channels keep their values.
    c.a = static_cast<std::uint8_t>(Engine::RoundToInt(Engine::Clamp01(backgroundAlpha) * 255.0f));
    background->SetColor(c);
  }

  // Replaced without a call: only the new callback is ever heard from now.
  buttonCallback_ = std::move(callback);
  cabBeClosedByBackgroundClick_ = cabBeClosedByBackgroundClick;
  // Counted only for an open that passed the check above, so a callback whose own open was
  // rejected does not keep the old box on screen.
  ++opens_;

  for (std::size_t i = 0; i < layouts_.size(); ++i) {
    if (i == static_cast<std::size_t>(index)) continue;
    if (Engine::Widget* panel = layouts_[i].panel.get()) panel->Hide();
  }

  Layout& layout = layouts_[static_cast<std::size_t>(index)];
  layout_ = index;
  if (Engine::Widget* panel = layout.panel.get()) panel->Show();

  const Language::LanguageID language = Language::Current();
  if (texts) {
    // The shorter list sets the limit. Two strings for a layout with one label fill that label and
    // drop the second string; a label without a string keeps what an earlier open gave it.
    for (std::size_t j = 0; j < texts->size() && j < layout.texts.size(); ++j) {
      if (Engine::Text* label = layout.texts[j].get()) {
        label->SetText((*texts)[j]);
        Language::ApplyDirection(*label, language);
      }
    }
  }
  if (buttons) {
    for (std::size_t j = 0; j < buttons->size() && j < layout.buttons.size(); ++j) {
      Engine::Button* button = layout.buttons[j].get();
      // The label is looked up only on a button that exists, so an empty handle or a button
      // without a label is passed over and the strings after it still match their own index.
      if (Engine::Text* label = button ? button->label() : nullptr) {
        label->SetText((*buttons)[j]);
        Language::ApplyDirection(*label, language);
      }
    }
  }
  if (images) {
    for (std::size_t j = 0; j < images->size() && j < layout.images.size(); ++j) {
      if (Engine::Image* image = layout.images[j].get()) image->SetSprite((*images)[j]);
    }
  }
  if (inputs) {
    for (std::size_t j = 0; j < inputs->size() && j < layout.inputs.size(); ++j) {
      if (Engine::InputField* input = layout.inputs[j].get()) {
        // The string goes to the placeholder alone; the typed text is not written here. Both
        // components get the same side, so the first typed letter appears where the hint began.
        // Without an inputs list, the sides set by an earlier open remain.
        input->placeholder().SetText((*inputs)[j]);
        Language::ApplyDirection(input->placeholder(), language);
        // Typing starts at the reading side of the player's language.
        const Engine::HAlign side = Language::IsRTL(language) ? Engine::HAlign::Right : Engine::HAlign::Left;
        input->placeholder().SetAlignment(side);
        input->textComponent().SetAlignment(side);
        input->textComponent().SetRightToLeft(Language::IsRTL(language));
      }
    }
  }

  // Done on each open, because widgets added to the same parent since the last one could otherwise
  // cover the box.
  elements_->BringToFront();
  elements_->Show();
}

// Hides without telling the callback, which is CloseLayout's part. Setting -1 is what makes
// isActive() false and turns later closes and background clicks into no-ops.
void MessageBox::Hide() {
  if (elements_) elements_->Hide();
  layout_ = -1;
}

void MessageBox::Close() {
  if (MessageBox* box = instance()) box->CloseLayout();
}

void MessageBox::CloseLayout() {
  if (layout_ < 0) return;
  // Taken before the call: a callback that closes again finds nothing to
  // call, and one that opens a new box keeps it.
  MessageButtonCallback callback = std::move(buttonCallback_);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly; otherwise a
  // nested close might call the old target again.
  buttonCallback_ = nullptr;
  const std::uint64_t opens = opens_;
  std::weak_ptr<MessageBox*> alive = self_;
  // layout_ still holds the shown index during this call, so the callback sees the box as active.
  // If opens_ was 3 and the callback opens another box, it becomes 4, and the mismatch below
  // leaves the new box visible.
  if (callback) callback(-1, -1);
  if (alive.expired() || opens_ != opens) return;
  Hide();
}

std::string MessageBox::GetInputValue(int layoutIndex, int inputIndex) {
  MessageBox* box = instance();
  return box ? box->InputValue(layoutIndex, inputIndex) : std::string();
}

// Reads whichever layout is asked for, shown or not, so an answer can still be fetched after the
// box has closed. In the built layouts (2, 0) is the CodeInput field, while (0, 0) gives ""
// because Error has no input.
std::string MessageBox::InputValue(int layoutIndex, int inputIndex) const {
  if (layoutIndex < 0 || static_cast<std::size_t>(layoutIndex) >= layouts_.size()) return {};
  const Layout& layout = layouts_[static_cast<std::size_t>(layoutIndex)];
  if (inputIndex < 0 || static_cast<std::size_t>(inputIndex) >= layout.inputs.size()) return {};
  const Engine::InputField* input = layout.inputs[static_cast<std::size_t>(inputIndex)].get();
  return input ? input->text() : std::string();
}

void MessageBox::ButtonClicked(int layoutIndex, int buttonIndex) {
  // A copy: the callback may replace itself by opening another box.
  MessageButtonCallback callback = buttonCallback_;
  // The stored callback stays in place, unlike in CloseLayout, so a second click on the same box
  // reports again.
  if (callback) callback(layoutIndex, buttonIndex);
}

void MessageBox::BackgroundClicked() {
  if (!cabBeClosedByBackgroundClick_ || layout_ < 0) return;
  CloseLayout();
}

namespace {

// One row of the table the built layouts come from. The name also becomes the panel's widget name
// and is compared below to pick special cases, so renaming a row changes behaviour. A button count
// of 1 gives a single centred button; any other value gives two.
struct LayoutLook {
  const char* name;
  Engine::Color header;
  const char* icon;
  int buttons;
  bool input;
};

constexpr Engine::Color kStop{178, 58, 58, 255};
constexpr Engine::Color kNeutral{70, 110, 170, 255};
constexpr Engine::Color kCancel{100, 104, 118, 255};

constexpr LayoutLook kLooks[] = {
    {"Error", {168, 48, 48, 255}, "!", 1, false},     {"Message", {52, 100, 168, 255}, "i", 1, false},
    {"CodeInput", {40, 128, 118, 255}, "#", 2, true}, {"Question", {168, 118, 36, 255}, "?", 2, false},
    {"TextInput", {92, 80, 152, 255}, "Aa", 2, true},
};
// This checks only the number of rows. Swapping two rows still compiles, but callers would then
// open the wrong panel, since a row's position is its layout index.
static_assert(std::size(kLooks) == ToInt(MessageLayout::textInput) + 1, "one look per MessageLayout, in its order");

// Position is in the 1920 by 1080 design units and is scaled here, so callers pass it unscaled.
// The anchor is the middle of the panel's bottom edge, hence the negative y values that move a
// button up.
Engine::Button& AddButton(Engine::Widget& panel, std::string name, Engine::Vec2 position, Engine::Color color,
                          float k) {
  auto& button = panel.Add<Engine::Button>(std::move(name));
  button.Place({0.5f, 1.0f}, {position.x * k, position.y * k}, {380.0f * k, 104.0f * k});
  button.SetSprite(Engine::MakeBox(color, 22.0f * k));
  auto& label = button.Add<Engine::Text>("Label");
  label.Stretch(12 * k, 6 * k, 12 * k, 6 * k);
  label.SetFontSize(42.0f * k);
  label.SetColor({255, 255, 255, 255});
  label.SetAlignment(Engine::HAlign::Center, Engine::VAlign::Middle);
  label.SetWrap(false);
  return button;
}

}  // namespace

MessageBox::MessageBox(Engine::Widget& parent) {
  // Drawn for 1920 by 1080; other screens scale it like the shell's panels
  // (which are drawn for 1280 by 720), so it keeps its share of the screen.
  const Engine::Ui* ui = parent.ui();
  // ScaleFor gives 1.5 at 1920 by 1080, and 1.5 * 2/3 makes k 1. At 1280 by 720 k is about 0.67,
  // so the 1080 wide panel becomes 720. ScaleFor's floor of 0.5 keeps k from going under a third.
  const float k = PanelStyle::ScaleFor(ui ? ui->screenSize() : Engine::Vec2{1920.0f, 1080.0f}) * (720.0f / 1080.0f);
  auto& root = parent.Add<Engine::Widget>("MessageBox");
  root.Stretch();

  auto& background = root.Add<Engine::Button>("Background");
  background.Stretch();
  background.SetColor({0, 0, 0, 204});

  std::vector<Layout> layouts;
  for (const LayoutLook& look : kLooks) {
    Layout layout;
    layout.name = look.name;
    auto& panel = root.Add<Engine::Image>(look.name);
    panel.Place({0.5f, 0.5f}, {0.0f, 0.0f}, {1080.0f * k, (look.input ? 640.0f : 560.0f) * k});
    panel.SetSprite(Engine::MakeBox(PanelStyle::kPanel, 30.0f * k));
    layout.panel = &panel;

    auto& header = panel.Add<Engine::Image>("Header");
    header.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    header.SetPivot({0.5f, 0.0f});
    header.SetPosition({0.0f, 0.0f});
    header.SetSize({0.0f, 96.0f * k});
    header.SetSprite(Engine::MakeBox(look.header, 30.0f * k));
    header.SetRaycastTarget(false);

    auto& icon = header.Add<Engine::Image>("Image0");
    icon.Place({0.5f, 0.5f}, {0.0f, 0.0f}, {76.0f * k, 76.0f * k});
    icon.SetSprite(Engine::MakeLetterTile(Engine::Art::Shade(look.header, 0.6f), look.icon));
    icon.SetRaycastTarget(false);
    layout.images.emplace_back(&icon);

    auto& text = panel.Add<Engine::Text>("Text0");
    // The top margin clears the 96 high header by 28. The bottom one keeps the text off the
    // buttons, and grows from 170 to 290 where an input row sits above them.
    text.Stretch(56.0f * k, 124.0f * k, 56.0f * k, (look.input ? 290.0f : 170.0f) * k);
    text.SetFontSize(44.0f * k);
    text.SetColor(PanelStyle::kText);
    text.SetAlignment(Engine::HAlign::Center, Engine::VAlign::Middle);
    layout.texts.emplace_back(&text);

    if (look.input) {
      auto& input = panel.Add<Engine::InputField>("Input0");
      input.Place({0.5f, 1.0f}, {0.0f, -172.0f * k}, {820.0f * k, 96.0f * k});
      input.SetSprite(Engine::MakeBox({236, 238, 244, 255}, 14.0f * k));
      input.placeholder().SetFontSize(38.0f * k);
      input.placeholder().SetColor({120, 124, 136, 255});
      input.textComponent().SetFontSize(38.0f * k);
      input.textComponent().SetColor({24, 28, 40, 255});
      // Wrapped in a string_view so that the characters are compared; == on two const char* would
      // compare addresses.
      if (look.name == std::string_view("CodeInput")) input.SetCharacterLimit(16);
      layout.inputs.emplace_back(&input);
    }

    if (look.buttons == 1) {
      layout.buttons.emplace_back(&AddButton(panel, "Button0", {0.0f, -40.0f}, kNeutral, k));
    } else {
      const bool question = look.name == std::string_view("Question");
      // Centres at -230 and 230 with a width of 380 leave a gap of 80 between the two buttons.
      layout.buttons.emplace_back(&AddButton(panel, "Button0", {-230.0f, -40.0f}, PanelStyle::kGo, k));
      layout.buttons.emplace_back(&AddButton(panel, "Button1", {230.0f, -40.0f}, question ? kStop : kCancel, k));
    }
    layouts.push_back(std::move(layout));
  }
  elements_ = &root;
  // One widget fills both roles: the image whose alpha OpenLayout sets and the button whose click
  // reaches BackgroundClicked.
  backgroundImage_ = &background;
  backgroundButton_ = &background;
  layouts_ = std::move(layouts);
  Bind();
}
