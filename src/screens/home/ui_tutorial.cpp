/*
 * Runs the opening sequence of the home scene in three stages that hand over to one another.
 * Clouds part, and when they are gone the dialog appears if the saved tutorial flag is 0. The
 * dialog types its messages one by one, waits for a click after each, and its last click starts
 * the guide at step 0. The guide cuts a hole around one control at a time through a mask and
 * advances when the current step's event name is reported. The stages find each other through the
 * scene's screen registry, so Awake registers each one and OnDestroy removes it.
 */
#include "screens/home/ui_tutorial.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "engine/preferences.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "screens/home/ui_shop.h"
#include "shell/language.h"
#include "shell/language_text.h"
#include "shell/panel_style.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "world/build_grid.h"
#include "world/building.h"
#include "world/camera_controller.h"
#include "world/controls.h"
#include "world/ui_bar.h"

// The three lookups give whatever is registered at that moment; callers here test the result for
// null before using it.
cloudAni* cloudAni::instanse() { return Shell::scene().screens.Get<cloudAni>(); }
tutorialFirst* tutorialFirst::instanse() { return Shell::scene().screens.Get<tutorialFirst>(); }
NoviceGuidePanel* NoviceGuidePanel::instanse() { return Shell::scene().screens.Get<NoviceGuidePanel>(); }

namespace {

// Preference read as an int with 0 as its default, so an unset key counts as a tutorial not yet
// done. It decides both whether the dialog opens and whether the guide gets its controller and
// steps.
constexpr const char* kTutorialKey = "tutorial";

// A widget that has no Ui is scaled as if the screen were 1280 by 720.
float ScaleOf(const Engine::Widget& w) {
  const Engine::Ui* ui = w.ui();
  return PanelStyle::ScaleFor(ui ? ui->screenSize() : Engine::Vec2{1280.0f, 720.0f});
}

// The code points of a UTF-8 text, each as its own string (bad bytes one by one).
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: a first byte of 0xE6 shifted right by 4 is 0xE, so three
    // bytes are taken together. A stray continuation byte matches no pattern and counts as one.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text falls back to one byte, which also keeps the loop
    // below from reading past the end.
    if (i + n > text.size()) n = 1;
    // Setting n to 1 on a bad continuation byte also ends this loop. n is at least 1 in every
    // case, so the outer loop moves on and the pieces joined together give back the input.
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) n = 1;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// A disc as a triangle fan.
void Disc(std::vector<Engine::Vertex>& out, Engine::Vec2 c, float r, Engine::Color color) {
  // Each disc adds 28 triangles, or 84 vertices. They are appended to the list, so discs and
  // colours can share one draw call.
  constexpr int kSegments = 28;
  for (int i = 0; i < kSegments; ++i) {
    const float a0 = static_cast<float>(i) * 6.2831853f / kSegments;
    const float a1 = static_cast<float>(i + 1) * 6.2831853f / kSegments;
    out.push_back({c, color});
    out.push_back({{c.x + std::cos(a0) * r, c.y + std::sin(a0) * r}, color});
    out.push_back({{c.x + std::cos(a1) * r, c.y + std::sin(a1) * r}, color});
  }
}

// Two banks of cloud that slide apart as the animation runs.
class CloudCover : public Engine::Widget {
 public:
  // The animator is held by reference and belongs to the cloudAni object, which therefore has to
  // outlive this widget. As a raycast target the cover takes the taps until it is hidden.
  explicit CloudCover(const cloudAni::Animator& animator) : animator_(animator) { SetRaycastTarget(true); }
  void Draw(Engine::DrawContext& ctx, const Engine::Rect& rect) override {
    const float t = std::clamp(animator_.normalizedTime(), 0.0f, 1.0f);
    // Smoothstep: slow at both ends, unchanged at 0 and 1. For t = 0.25 it gives 0.0625 * 2.5 =
    // 0.156.
    const float eased = t * t * (3.0f - 2.0f * t);
    const float half = rect.w / 2.0f;
    const float puff = rect.h / 5.0f;
    // The extra 1.6 puffs carry the round edges out of view as well. On 1280 by 720 a puff is 144
    // and the full shift 640 + 230.4 = 870.4, so the left bank's inner edge ends at -230.4.
    const float shift = eased * (half + puff * 1.6f);
    const Engine::Color body{236, 240, 248, 255};
    const Engine::Color shade{206, 214, 230, 255};
    std::vector<Engine::Vertex> v;
    for (int side = 0; side < 2; ++side) {
      const float dir = side == 0 ? -1.0f : 1.0f;
      // At t = 0 both inner edges lie on the middle line, so the two banks cover the whole
      // rectangle.
      const float edge = rect.x + half + dir * shift;
      // The bank's body, from its inner edge outwards.
      const float x0 = side == 0 ? rect.x - puff * 2.0f - shift : edge;
      // Both ends of a bank move by the same shift, so its width stays at half the screen plus two
      // puffs.
      const float x1 = side == 0 ? edge : rect.x + rect.w + puff * 2.0f + shift;
      if (x1 > x0) ctx.renderer().FillRect({x0, rect.y, x1 - x0, rect.h}, body);
      // Puffs along the inner edge, staggered.
      for (int i = 0; i <= 5; ++i) {
        const float y = rect.y + static_cast<float>(i) * rect.h / 5.0f;
        const float wobble = (i % 2 == 0 ? 0.35f : 0.8f) * puff;
        // The shaded disc goes in before the body-coloured one, which covers most of it and leaves
        // a rim as shadow.
        Disc(v, {edge - dir * puff * 0.2f + dir * wobble, y}, puff * (i % 2 == 0 ? 0.95f : 0.8f), shade);
        Disc(v, {edge - dir * puff * 0.5f + dir * wobble, y - puff * 0.15f}, puff * 0.8f, body);
      }
    }
    ctx.renderer().Triangles(v);
  }

 private:
  const cloudAni::Animator& animator_;
};

// A pointing arrow whose tip is the widget's top-left corner.
class PointerArrow : public Engine::Widget {
 public:
  // The arrow lies close to the control it points at, so it must not take the tap meant for that
  // control.
  PointerArrow() { SetRaycastTarget(false); }
  void Draw(Engine::DrawContext& ctx, const Engine::Rect& r) override {
    const Engine::Color gold{250, 206, 70, 255};
    const Engine::Color dark{60, 40, 10, 255};
    auto tri = [&](std::vector<Engine::Vertex>& v, Engine::Vec2 a, Engine::Vec2 b, Engine::Vec2 c, Engine::Color col) {
      v.push_back({a, col});
      v.push_back({b, col});
      v.push_back({c, col});
    };
    std::vector<Engine::Vertex> v;
    // Only the width is used for the shape, so the widget has to be square; Build gives it equal
    // sides.
    const float s = r.w;
    const Engine::Vec2 tip{r.x + s * 0.08f, r.y + s * 0.08f};
    // Outline, then the head and the shaft.
    tri(v, {tip.x - 3, tip.y - 3}, {tip.x + s * 0.62f, tip.y + s * 0.22f}, {tip.x + s * 0.22f, tip.y + s * 0.62f},
        dark);
    tri(v, tip, {tip.x + s * 0.56f, tip.y + s * 0.22f}, {tip.x + s * 0.22f, tip.y + s * 0.56f}, gold);
    // The shaft starts slightly inside the head, so no gap shows between them: a and b have
    // offsets adding up to 0.72 of the width, the head's base corners 0.78.
    const Engine::Vec2 a{tip.x + s * 0.30f, tip.y + s * 0.42f}, b{tip.x + s * 0.42f, tip.y + s * 0.30f};
    const Engine::Vec2 c{tip.x + s * 0.86f, tip.y + s * 0.74f}, d{tip.x + s * 0.74f, tip.y + s * 0.86f};
    tri(v, a, b, c, gold);
    tri(v, a, c, d, gold);
    ctx.renderer().Triangles(v);
  }
};

// Opaque: the base's labels must not read through the tutorial's texts.
constexpr Engine::Color kPaper{250, 246, 226, 255};

// The bubble belongs to the parent widget and is returned without a position; Step::PlaceHint sets
// that once the step runs. It takes no taps, so it cannot block the control beneath it.
Engine::Widget& AddHint(Engine::Widget& parent, const std::string& text, float s) {
  auto& bubble = parent.Add<Engine::Image>("Hint");
  bubble.SetSprite(Engine::MakeBox(kPaper, 14.0f * s));
  bubble.SetRaycastTarget(false);
  bubble.SetSize({360.0f * s, 64.0f * s});
  auto& label = bubble.Add<Engine::Text>("Text", text);
  label.Stretch(14.0f * s, 6.0f * s, 14.0f * s, 6.0f * s);
  label.SetFontSize(24.0f * s);
  label.SetColor({40, 36, 30, 255});
  label.SetAlignment(Engine::HAlign::Center, Engine::VAlign::Middle);
  label.SetWrap(true);
  Language::ApplyDirection(label, Language::Current());
  return bubble;
}

}  // namespace

// ---------------------------------------------------------------------------
// View and Step

void View::Show() {
  // A view that is unset or gone is skipped, here and in Hide.
  if (Engine::Widget* w = view.get()) w->Show();
}

void View::Hide() {
  if (Engine::Widget* w = view.get()) w->Hide();
}

// The order matters: Guide sets up the circle whose radius PlaceHint reads, and the closing Update
// puts the pointer in place at once instead of leaving it at its old spot until the next frame.
// The controller pointer is kept because Update and PlaceHint need it later.
void Step::Excute(GuideController& controller, Engine::Widget& canvas) {
  guideController = &controller;
  Show();
  controller.Guide(canvas, target.get(), guideType, scale, scaleTime, translateType, transTime);
  PlaceHint();
  Update(canvas);
}

// Called every frame while the step is shown, so the pointer follows the hole's centre as it
// moves. Steps without a pointer, or not yet run, return at once.
void Step::Update(const Engine::Widget& canvas) {
  Engine::Widget* pointer = targetPos.get();
  if (!pointer || !guideController) return;
  const Engine::Vec2 p = CanvasToScreen(canvas, guideController->Center());
  // Positions are relative to the parent's top-left corner, so its screen origin is subtracted.
  // With the centre at (400, 300) and a parent at the origin, the pointer goes to (410, 312).
  const Engine::Rect parent = pointer->parent() ? pointer->parent()->ScreenRect() : Engine::Rect{};
  pointer->SetAnchor({0.0f, 0.0f});
  pointer->SetPivot({0.0f, 0.0f});
  // The tip just off the centre, so the control's label stays readable.
  pointer->SetPosition({p.x - parent.x + 10.0f, p.y - parent.y + 12.0f});
}

// Chooses between two layouts: relative to the step's own rectangle when that is the target or
// there is none, otherwise beside a target elsewhere on the screen.
void Step::PlaceHint() {
  Engine::Widget* bubble = hint.get();
  Engine::Widget* own = view.get();
  if (!bubble || !own) return;
  const Engine::Widget* t = target.get();
  if (!t || t == own) {
    // Over the step's own rectangle (or the screen's upper middle without a
    // target), clear of a circle that reaches past the rectangle's top.
    float gap = 12.0f;
    // A circle of radius 90 over a rectangle 100 high reaches 40 past its top, so the gap becomes
    // 12 + 40 = 52. A circle that stays inside adds nothing.
    if (t && guideType == GuideType::Circle && guideController && guideController->circleGuide)
      gap += std::max(0.0f, guideController->circleGuide->r - own->ScreenRect().h / 2.0f);
    // The bubble's bottom middle hangs from the rectangle's top middle, so a negative y lifts it
    // clear. Without a target the bubble's bottom edge sits 22% of the way down.
    bubble->SetAnchor({0.5f, 0.0f});
    bubble->SetPivot({0.5f, 1.0f});
    bubble->SetPosition({0.0f, t ? -gap : own->ScreenRect().h * 0.22f});
    return;
  }
  const Engine::Rect screen = own->ScreenRect();
  const Engine::Rect r = t->ScreenRect();
  const Engine::Vec2 size = bubble->size();
  // The hint goes to the side with more room: below a target in the upper half, above one in the
  // lower half.
  const bool below = r.y + r.h / 2.0f < screen.y + screen.h / 2.0f;
  float x = r.x + r.w / 2.0f - size.x / 2.0f;
  // Keeps 8 pixels of margin. A 360 wide bubble for a target centred at 1200 of 1280 would start
  // at 1020 and is pulled back to 912. The inner max keeps the upper bound from falling under the
  // lower one, which std::clamp does not allow; an oversized bubble starts at the left margin.
  x = std::clamp(x, screen.x + 8.0f, std::max(screen.x + 8.0f, screen.x + screen.w - size.x - 8.0f));
  // Clear of the hole: a circle reaches past the target's edges.
  float gap = 18.0f;
  if (guideType == GuideType::Circle && guideController && guideController->circleGuide)
    gap += std::max(0.0f, guideController->circleGuide->r - r.h / 2.0f);
  const float y = std::clamp(below ? r.y + r.h + gap : r.y - size.y - gap, screen.y + 8.0f,
                             std::max(screen.y + 8.0f, screen.y + screen.h - size.y - 8.0f));
  bubble->SetAnchor({0.0f, 0.0f});
  bubble->SetPivot({0.0f, 0.0f});
  // The bubble is a child of the step's widget, so the screen coordinates are turned back into
  // that widget's own.
  bubble->SetPosition({x - screen.x, y - screen.y});
}

// ---------------------------------------------------------------------------
// Clouds

cloudAni::cloudAni(Engine::Widget& layer, float seconds) : layer_(layer) { animator.length = seconds; }

// Covers an object destroyed without OnDestroy, so the registry keeps no pointer to it.
cloudAni::~cloudAni() { Shell::scene().screens.Remove<cloudAni>(*this); }

void cloudAni::Awake() {
  Shell::scene().screens.Put<cloudAni>(*this);
  auto& cover = layer_.Add<CloudCover>("cloudAni", animator);
  cover.Stretch();
  root_ = &cover;
}

// The OpeningCloud role is filled only from Start on, when Awake has already built the cover that
// PlayOn moves.
void cloudAni::Start() { Shell::scene().screens.Put<Seams::OpeningCloud>(*this); }

void cloudAni::OnDestroy() {
  Shell::scene().screens.Remove<Seams::OpeningCloud>(*this);
  if (Engine::Widget* r = root_.get()) r->Destroy();
  Shell::scene().screens.Remove<cloudAni>(*this);
}

void cloudAni::PlayOn() {
  // Update multiplies the frame time by this speed, so the clouds advance at normal rate from
  // here.
  animator.speed = 1.0f;
  if (Engine::Widget* r = root_.get()) r->SendToBack();
}

bool cloudAni::shown() const {
  const Engine::Widget* r = root_.get();
  return r && r->activeSelf();
}

void cloudAni::Update() {
  Engine::Widget* r = root_.get();
  // Hiding the cover at the end makes this test fail from then on, so the finish below runs once
  // per showing.
  if (!r || !r->activeSelf()) return;
  animator.time += app().time().deltaTime * animator.speed;
  if (animator.normalizedTime() < 1.0f) return;
  spdlog::info("Animation has finished playing.");
  r->Hide();
  if (app().preferences().GetInt(kTutorialKey, 0) == 0)
    if (tutorialFirst* dialog = tutorialFirst::instanse()) dialog->SetShown(true);
}

// ---------------------------------------------------------------------------
// Dialog

tutorialFirst::tutorialFirst(Engine::Widget& layer) : layer_(layer) {}

tutorialFirst::~tutorialFirst() { Shell::scene().screens.Remove<tutorialFirst>(*this); }

std::vector<std::string> tutorialFirst::WelcomeMessages() {
  return {"欢迎您！领主，作者已经等候您多时！", "这是您的魔兽领地，让我们开始探索新世界",
          "记得关注作者的视频频道，并加入作者的聊天群，群里会不定期发放稀有的隐藏兑换码！"};
}

void tutorialFirst::Awake() {
  Shell::scene().screens.Put<tutorialFirst>(*this);
  // Must exist before the dialog is first shown: OnEnable returns without subscribing when there
  // are no inputs.
  inputs = std::make_unique<Controls>(app().input());
  const float s = ScaleOf(layer_);
  // A veil that keeps taps off the HUD while the dialog speaks.
  auto& veil = layer_.Add<Engine::Image>("tutorialFirst");
  veil.Stretch();
  veil.SetColor({0, 0, 0, 90});
  veil.SetRaycastTarget(true);
  root_ = &veil;
  auto& box = veil.Add<Engine::Image>("Dialog");
  box.Place({0.5f, 1.0f}, {0.0f, -120.0f * s}, {980.0f * s, 170.0f * s});
  box.SetSprite(Engine::MakeBox(kPaper, 18.0f * s));
  box.SetRaycastTarget(false);
  auto& edge = box.Add<Engine::Image>("Edge");
  edge.Place({0.0f, 0.5f}, {10.0f * s, 0.0f}, {8.0f * s, 130.0f * s});
  edge.SetSprite(Engine::MakeBox(PanelStyle::kAccent, 4.0f * s));
  edge.SetRaycastTarget(false);
  auto& label = box.Add<Engine::Text>("Text");
  label.Stretch(40.0f * s, 18.0f * s, 40.0f * s, 30.0f * s);
  label.SetFontSize(30.0f * s);
  label.SetColor({40, 36, 30, 255});
  label.SetAlignment(Engine::HAlign::Left, Engine::VAlign::Top);
  label.SetWrap(true);
  textComponent = &label;
  // Typing looks this mark up by the path "Dialog/Next" below the veil, so the names of both
  // widgets have to stay in step with it. It is visible only while a click is awaited.
  auto& next = box.Add<Engine::Text>("Next", "\xE2\x96\xBC");
  next.Place({1.0f, 1.0f}, {-30.0f * s, -22.0f * s}, {30.0f * s, 30.0f * s});
  next.SetFontSize(22.0f * s);
  next.SetColor({150, 120, 40, 255});
  next.SetAlignment(Engine::HAlign::Center, Engine::VAlign::Middle);
  next.Hide();
  veil.Hide();
}

void tutorialFirst::OnDestroy() {
  // Goes first because it needs the inputs to remove the click callback, which captures this
  // object.
  OnDisable();
  // The typing routine works on this object's members, so it is stopped before they go.
  if (typing_) app().StopRoutine(typing_);
  if (Engine::Widget* r = root_.get()) r->Destroy();
  inputs.reset();
  Shell::scene().screens.Remove<tutorialFirst>(*this);
}

bool tutorialFirst::shown() const {
  const Engine::Widget* r = root_.get();
  return r && r->activeSelf();
}

void tutorialFirst::SetShown(bool on) {
  Engine::Widget* r = root_.get();
  if (!r) return;
  r->SetActive(on);
  if (on) {
    OnEnable();
    // The welcome texts are queued on the first showing only; later showings just bring back the
    // veil and the click handler.
    if (firstRun_) {
      firstRun_ = false;
      for (std::string& m : WelcomeMessages()) AddMessage(std::move(m));
    }
  } else {
    OnDisable();
  }
}

void tutorialFirst::OnEnable() {
  // The flag keeps a repeated call from subscribing twice, which would overwrite clickId_ and
  // leave the first callback with no id to remove it by.
  if (enabled_ || !inputs) return;
  enabled_ = true;
  inputs->Enable();
  clickId_ = inputs->Main().PointerClick().OnPerformed([this](const Engine::ActionContext&) { OnUserClick(); });
}

void tutorialFirst::OnDisable() {
  // Makes a second call do nothing, as when OnDestroy runs after the dialog has already closed.
  if (!enabled_ || !inputs) return;
  enabled_ = false;
  inputs->Main().PointerClick().Remove(clickId_);
  inputs->Disable();
}

// Starts the next queued message if none is being typed; otherwise the text waits its turn behind
// the earlier ones.
void tutorialFirst::AddMessage(std::string message) {
  messagesQueue.push_back(std::move(message));
  if (!isTyping) ShowNextMessage1();
}

void tutorialFirst::ShowNextMessage1() {
  if (messagesQueue.empty()) return;
  std::string message = std::move(messagesQueue.front());
  messagesQueue.pop_front();
  typing_ = app().StartRoutine(Typing(std::move(message)), this);
}

// Shows the message one code point at a time, pausing typingSpeed seconds after each; at 0.05, 20
// characters take about a second. The text is taken by value because the coroutine goes on after
// ShowNextMessage1 has returned and its local string is gone.
Engine::Routine tutorialFirst::Typing(std::string message) {
  isTyping = true;
  currentText.clear();
  Engine::Text* next = root_ ? root_->Find<Engine::Text>("Dialog/Next") : nullptr;
  if (next) next->Hide();
  for (const std::string& c : Characters(message)) {
    currentText += c;
    // The label is fetched anew for each character, since it can disappear during a wait.
    if (Engine::Text* label = textComponent.get()) label->SetText(currentText);
    co_await Engine::WaitSeconds{typingSpeed};
  }
  isTyping = false;
  // Only now does OnUserClick react; clicks made during the typing are ignored and do not skip
  // ahead.
  isWaitingForClick = true;
  if (root_)
    if (Engine::Text* n = root_->Find<Engine::Text>("Dialog/Next")) n->Show();
}

void tutorialFirst::OnUserClick() {
  if (!isWaitingForClick) return;
  // Cleared before anything else, so one pause accepts one click.
  isWaitingForClick = false;
  if (!messagesQueue.empty()) {
    ShowNextMessage1();
    return;
  }
  spdlog::info("所有消息显示完毕");
  SetShown(false);
  if (NoviceGuidePanel* panel = NoviceGuidePanel::instanse()) {
    panel->是否正式开始 = true;
    panel->ExcuteStep(0);
  }
}

void tutorialFirst::CloseDialog() { SetShown(false); }

// ---------------------------------------------------------------------------
// Guide panel

NoviceGuidePanel::NoviceGuidePanel(Engine::Widget& layer, BuildGrid* grid) : layer_(layer) { _grid = grid; }

NoviceGuidePanel::~NoviceGuidePanel() {
  Unregister();
  Shell::scene().screens.Remove<NoviceGuidePanel>(*this);
}

void NoviceGuidePanel::Awake() {
  Shell::scene().screens.Put<NoviceGuidePanel>(*this);
  Build();
  // With the tutorial done the widgets stay built but hidden, while the controller, the steps list
  // and the canvas are left unset. Update then has no steps to move.
  if (app().preferences().GetInt(kTutorialKey, 0) != 0) {
    View::Hide();
    return;
  }
  rectMaterial_ = std::make_unique<GuideMaterial>(GuideMaterial::Shader::Rect);
  circleMaterial_ = std::make_unique<GuideMaterial>(GuideMaterial::Shader::Circle);
  // The scene's starting values: a hole wider than any screen, so the panel
  // darkens nothing before its first step has run.
  rectMaterial_->SetFloat("_SliderX", 2000.0f);
  rectMaterial_->SetFloat("_SliderY", 2000.0f);
  circleMaterial_->SetFloat("_Slider", 4000.0f);
  // If the controller cannot be built the error is logged and the scene carries on without a
  // guide; Excute and Hide test the pointer.
  try {
    controller_ = std::make_unique<GuideController>(mask_.get(), rectMaterial_.get(), circleMaterial_.get());
    guideController = controller_.get();
  } catch (const std::exception& e) {
    spdlog::error("{}", e.what());
  }
  if (GuideMask* m = mask_.get()) {
    // Without a controller nothing could open a hole, so the full-screen mask must not take taps
    // then.
    m->SetRaycastTarget(guideController != nullptr);
    if (guideController) m->SetMaterial(rectMaterial_.get());
  }
  if (Engine::Widget* panel = view.get()) {
    const std::size_t n = panel->childCount();
    // Child 0 is the header, so child i belongs to ownedSteps_[i - 1]. The four rows in Build give
    // five children and steps 0 to 3, with the same index in both lists. A widget added ahead of
    // the step widgets would shift this pairing.
    for (std::size_t i = 1; i < n; ++i)
      if (i - 1 < ownedSteps_.size()) steps.push_back(ownedSteps_[i - 1].get());
    Engine::Widget* top = panel;
    while (top->parent()) top = top->parent();
    // The topmost widget serves as the canvas; Step::Update converts the hole's centre from its
    // coordinates to the screen's.
    canvas = top;
    if (GuideMask* m = mask_.get()) m->SetCanvas(top);
  }
  // Until a step runs nothing is masked.
  View::Hide();
}

void NoviceGuidePanel::Build() {
  const float s = ScaleOf(layer_);
  // The panel is the mask itself, so view and mask_ name the same widget and hiding the panel also
  // removes the darkening.
  auto& panel = layer_.Add<GuideMask>("NoviceGuidePanel");
  panel.Stretch();
  panel.SetRaycastTarget(false);
  view = &panel;
  mask_ = &panel;
  auto& header = panel.Add<Engine::Widget>("Header");  // child 0: not a step
  header.Stretch();

  // The row order is the step number used by ExcuteStep and SetStepTarget, and ExcuteStep treats
  // number 2 specially. The name doubles as the event name NextStep compares, so renaming a row
  // means changing whoever reports that event.
  struct StepLook {
    const char* name;
    std::string hint;
    GuideType type;
    float scale, scaleTime;
    TranslateType move;
    float moveTime, delay;
    bool pointer;
  } looks[] = {
      {"Step0", Language::Pick("Tap the shop to build", "برای ساختن، فروشگاه را بزنید", "点击商店开始建造"),
       GuideType::Circle, 2.0f, 0.6f, TranslateType::Direct, 0.4f, 0.5f, true},
      {"Step1",
       Language::Pick("Pick a building, or close the shop", "یک ساختمان برگزینید یا فروشگاه را ببندید",
                      "选择一个建筑，或关闭商店"),
       GuideType::Rect, 1.15f, 0.4f, TranslateType::Slow, 0.4f, 0.3f, false},
      {"Step2", Language::Pick("Tap your town hall", "تالار شهر خود را بزنید", "点击你的市政厅"), GuideType::Circle,
       2.0f, 0.6f, TranslateType::Slow, 0.5f, 0.5f, true},
      {"Step3",
       Language::Pick("Drag the building to move it", "ساختمان را بکشید تا جابه‌جا شود",
                      "拖动建筑来移动它"),
       GuideType::Rect, 1.0f, 0.3f, TranslateType::Direct, 0.3f, 0.3f, false},
  };
  for (const StepLook& look : looks) {
    auto& w = panel.Add<Engine::Widget>(look.name);
    w.Stretch();
    auto step = std::make_unique<Step>();
    step->view = &w;
    step->EventName = look.name;
    step->guideType = look.type;
    step->scale = look.scale;
    step->scaleTime = look.scaleTime;
    step->translateType = look.move;
    step->transTime = look.moveTime;
    step->delayTime = look.delay;
    step->hint = &AddHint(w, look.hint, s);
    if (look.pointer) {
      auto& pointer = w.Add<PointerArrow>("Pointer");
      pointer.SetSize({56.0f * s, 56.0f * s});
      step->targetPos = &pointer;
    }
    w.Hide();
    // ownedSteps_ holds the ownership, while steps only borrows the pointers; moving the
    // unique_ptr leaves the Step at its address.
    ownedSteps_.push_back(std::move(step));
  }
  // Step 2's hole is its own rectangle, laid over the town hall when it runs.
  ownedSteps_[2]->target = ownedSteps_[2]->view.get();
}

// A target already given through SetStepTarget is kept; the shop's panel only fills an empty one.
void NoviceGuidePanel::Start() {
  Shell::scene().screens.Put<Seams::FirstRunGuide>(*this);
  // Step 1 runs while the shop is open: its hole holds the shop's panel
  // (cards and close button), so the player can leave the shop either way.
  if (ownedSteps_.size() > 1 && !ownedSteps_[1]->target)
    if (UI_Shop* shop = UI_Shop::instanse(); shop && shop->_elements)
      ownedSteps_[1]->target = shop->_elements->Find("Panel");
}

void NoviceGuidePanel::OnDestroy() {
  Unregister();
  // A step still waiting for its delay would call back into this object, so it is cancelled first.
  if (delayed_) app().StopRoutine(delayed_);
  // The controller was given raw pointers to the mask and the materials, so it goes before the
  // mask widget is destroyed.
  controller_.reset();
  guideController = nullptr;
  if (Engine::Widget* w = view.get()) w->Destroy();
  Shell::scene().screens.Remove<NoviceGuidePanel>(*this);
}

void NoviceGuidePanel::Unregister() { Shell::scene().screens.Remove<Seams::FirstRunGuide>(*this); }

// Writes to ownedSteps_, so it works even when steps was left empty. An index out of range is
// ignored.
void NoviceGuidePanel::SetStepTarget(int index, Engine::Widget* t) {
  if (index >= 0 && index < static_cast<int>(ownedSteps_.size()))
    ownedSteps_[static_cast<std::size_t>(index)]->target = t;
}

void NoviceGuidePanel::Update() {
  // The guide's hints are about the base: a battle, a replay or a scouted base
  // laid over it shows none of them.
  if (Engine::Widget* v = view.get()) {
    const Seams::ScoutScreen* scout = Shell::scene().screens.Peek<Seams::ScoutScreen>();
    const bool away = Player::inBattle() || (scout && scout->isActive());
    if (away && v->activeSelf()) {
      v->Hide();
      // Remembers that the panel was hidden here, so returning to the base does not show one that
      // was hidden for another reason.
      hiddenAway_ = true;
    } else if (!away && hiddenAway_) {
      v->Show();
      hiddenAway_ = false;
    }
  }
  // The hole moves first, so the pointers below are placed by this frame's centre.
  if (controller_) controller_->Update(app().time().deltaTime);
  const Engine::Widget* c = canvas.get();
  if (!c) return;
  for (Step* s : steps)
    if (s->view && s->view->activeSelf()) s->Update(*c);
}

// Prepares step n and schedules it; Excute does the rest after the step's delay. Until then
// isExcuting turns further requests away, and currentStep still names the previous step.
void NoviceGuidePanel::ExcuteStep(int n) {
  if (isExcuting) return;
  View::Show();
  HideAllSteps();
  第几步 = n;
  tempStep = n;
  isExcuting = true;
  if (n == 2 && n < static_cast<int>(steps.size())) {
    // Step 2's rectangle over the town hall's footprint as the screen shows
    // it. (A label-sized rectangle at the footprint's far corner left a
    // hole a mouse could hardly hit, and a tap there missed the building.)
    BuildGrid* grid = _grid ? _grid.get() : Shell::scene().screens.Get<BuildGrid>();
    // Two grids may be in play: one is asked for the building, the other turns cells into world
    // points. With no grid registered the first does both.
    BuildGrid* hudGrid = Shell::scene().screens.Peek<BuildGrid>();
    if (!hudGrid) hudGrid = grid;
    CameraController* camera = CameraController::instanse();
    Engine::Widget* rect = steps[2]->view.get();
    Building* hall = grid ? grid->GetBuilding(Data::BuildingID::townhall) : nullptr;
    if (camera && hall && hudGrid) {
      // A grown base can have its hall out of view, and the mask lets
      // nothing pan the camera: bring the hall to the middle first.
      const int x = hall->currentX(), y = hall->currentY(), c = hall->columns(), r = hall->rows();
      // World corners of the visible area. One footprint corner outside them is enough to move the
      // camera.
      const Engine::Vec3 lo = camera->planDownLeft, hi = camera->planTopRight;
      bool shown = true;
      for (const Engine::Cell k :
           {Engine::Cell{x, y}, Engine::Cell{x + c, y}, Engine::Cell{x, y + r}, Engine::Cell{x + c, y + r}}) {
        const Engine::Vec3 p = hudGrid->CellToWorld(k.x, k.y);
        shown = shown && p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
      }
      if (!shown) camera->JumpTo((hudGrid->CellToWorld(x, y) + hudGrid->CellToWorld(x + c, y + r)) * 0.5f);
    }
    // Read after the possible jump, so the mapping below works with the corners as they are then.
    const Engine::Vec3 d = camera ? camera->planDownLeft : Engine::Vec3{};
    const Engine::Vec3 t = camera ? camera->planTopRight : Engine::Vec3{};
    // Equal corners would lead to a division by zero below.
    if (rect && hall && hudGrid && t.x != d.x && t.y != d.y) {
      const Engine::Vec2 screen = app().ui().screenSize();
      const int x = hall->currentX(), y = hall->currentY();
      float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
      bool first = true;
      // All four corners are projected, as which of them lies outermost on the screen depends on
      // how the grid is laid out.
      for (const Engine::Cell c :
           {Engine::Cell{x, y}, Engine::Cell{x + hall->columns(), y}, Engine::Cell{x, y + hall->rows()},
            Engine::Cell{x + hall->columns(), y + hall->rows()}}) {
        const Engine::Vec3 w = hudGrid->CellToWorld(c.x, c.y);
        // Linear mapping from the view to pixels: with a view from -8 to 8 and 1280 pixels, a
        // world x of 2 gives 10 / 16 * 1280 = 800. y counts up from the lower edge, hence the
        // lower-left placement at the end.
        const float sx = (w.x - d.x) / (t.x - d.x) * screen.x, sy = (w.y - d.y) / (t.y - d.y) * screen.y;
        // The first corner seeds all four bounds; starting from 0 would stretch the rectangle to
        // the screen's corner.
        left = first ? sx : std::min(left, sx);
        right = first ? sx : std::max(right, sx);
        bottom = first ? sy : std::min(bottom, sy);
        top = first ? sy : std::max(top, sy);
        first = false;
      }
      // The centre pivot makes the position set below the middle of the rectangle.
      rect->SetPivot({0.5f, 0.5f});
      rect->SetSize({right - left, top - bottom});
      SetAnchoredFromLowerLeft(*rect, {(left + right) * 0.5f, (bottom + top) * 0.5f});
    }
  }
  if (n < 0) return;
  if (n < static_cast<int>(steps.size())) {
    // The id is kept so that OnDestroy can cancel the call.
    delayed_ = app().After(
        steps[static_cast<std::size_t>(n)]->delayTime, [this] { Excute(); }, this);
  }
}

void NoviceGuidePanel::Excute() {
  // The delayed call has fired, so its id must not be stopped later.
  delayed_ = 0;
  currentStep = tempStep;
  Engine::Widget* c = canvas.get();
  if (guideController && c && currentStep >= 0 && currentStep < static_cast<int>(steps.size()))
    steps[static_cast<std::size_t>(currentStep)]->Excute(*guideController, *c);
  // Released even when the step could not be shown, so a later ExcuteStep is not turned away.
  isExcuting = false;
}

// Advances only on the current step's own event: during step 0, "Step0" leads to step 1 while
// "Step2" is ignored. Callers can therefore report events without knowing where the guide stands.
void NoviceGuidePanel::NextStep(const std::string& eventName) {
  if (currentStep < 0 || currentStep >= static_cast<int>(steps.size())) return;
  if (eventName != steps[static_cast<std::size_t>(currentStep)]->EventName) return;
  if (currentStep + 1 < static_cast<int>(steps.size())) {
    Hide();
    ExcuteStep(currentStep + 1);
  } else {
    // Reached from the last step; empty listeners are skipped.
    for (auto& listener : onFinshGuide)
      if (listener) listener();
  }
}

// Unlike View::Hide, which this name covers, it leaves the panel shown and only runs the guide
// without a target. Awake therefore writes View::Hide in full.
void NoviceGuidePanel::Hide() {
  Engine::Widget* c = canvas.get();
  if (guideController && c) guideController->Guide(*c, nullptr, GuideType::Rect, TranslateType::Direct, 1.0f);
}

void NoviceGuidePanel::HideAllSteps() {
  // Hides just the steps' own widgets with their hints and pointers; the mask panel stays as it
  // is.
  for (Step* s : steps) s->Hide();
}
