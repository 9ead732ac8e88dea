// The war panels' widget tree, built once when the panel wakes: the no-war,
// roster and search panels fill the clan window (1100 x 640 units times the
// scale); the map covers the whole screen.

#include <string>

#include "engine/app.h"
#include "engine/art.h"
#include "engine/sprite.h"
#include "screens/social/social_look.h"
#include "screens/social/ui_clan.h"
#include "screens/social/ui_clan_war_panel.h"
#include "screens/social/ui_war_map_view.h"

namespace {

using Engine::HAlign;
using Engine::Vec2;
using L = Language::LanguageID;

// Used by the no-war, roster and search panels, whose positions are window units. The map panels
// work from screen_ instead.
constexpr float kWindowW = 1100.0f;
// Slot parents on a map: as many as the largest roster.
constexpr int kWarPositions = 20;

// A panel as large as its parent, hidden until something shows it. The pointers to the panels are
// kept by the callers.
Engine::Widget& AddArea(Engine::Widget& parent, const char* name) {
  auto& panel = parent.Add<Engine::Widget>(name);
  panel.Stretch();
  panel.Hide();
  return panel;
}

// A field of pale diamonds: the ground the slots stand on.
Engine::SpritePtr MapGround(Engine::Color base, Engine::Color tile, float cell) {
  // The colours and the cell size are captured by value because the drawing function runs after
  // MapGround has returned.
  return Engine::MakeSprite("war:ground", [base, tile, cell](Engine::Renderer& r, const Engine::SpriteDraw& how) {
    const Engine::Rect& rc = how.rect;
    r.FillRect(rc, base);
    const Engine::Rect clip = rc;
    int row = 0;
    // Rows lie half a cell apart and odd rows are shifted by half a cell, which makes the diamonds
    // interlock. With a cell of 90 the rows are at 0, 45 and 90, and the second one is moved 45 to
    // the right. Both loops run past the rectangle by up to a cell so that the edges are filled
    // too.
    for (float y = rc.y; y < rc.y + rc.h + cell; y += cell * 0.5f, ++row) {
      const float shift = (row % 2) ? cell * 0.5f : 0.0f;
      for (float x = rc.x - cell + shift; x < rc.x + rc.w + cell; x += cell) {
        // Skips diamonds whose cell lies wholly to the left or right of the rectangle.
        if (x + cell * 0.5f < clip.x || x - cell * 0.5f > clip.x + clip.w) continue;
        Engine::Art::Diamond(r, {x, y}, cell * 0.92f, cell * 0.46f, tile);
      }
    }
  });
}

// Takes the size in unscaled units and applies the scale here. The position is left to the caller.
Engine::Button& MapButton(Engine::Widget& parent, const char* name, const char* label, Engine::Color color, Vec2 size,
                          float s, std::vector<Language::Translation> tr) {
  auto& b = SocialLook::AddButton(parent, name, label, color, size, s, 22.0f);
  b.SetSize(size * s);
  SocialLook::Translate(b, tr);
  return b;
}

}  // namespace

// The content hangs from the view's top left corner, so its y position is the scroll offset
// itself: 0 shows the top, and negative values move the content up.
WarMapView::WarMapView() {
  SetClipChildren(true);
  SetRaycastTarget(true);
  auto& content = Add<Engine::Widget>("Content");
  content.SetAnchor({0.0f, 0.0f});
  content.SetPivot({0.0f, 0.0f});
  content_ = &content;
}

// Keeps the offset between lowest and 0. A view 778 high over content 4000 high gives a lowest of
// -3222, so -3500 becomes -3222 and 40 becomes 0. The test against 0 comes last on purpose:
// content shorter than the view has a positive lowest and still rests at the top.
void WarMapView::ScrollTo(float y) {
  const float lowest = size().y - content_->size().y;
  if (y < lowest) y = lowest;
  if (y > 0.0f) y = 0.0f;
  content_->SetPosition({0.0f, y});
}

void WarMapView::OnDrag(Engine::Vec2 delta) { ScrollTo(content_->position().y + delta.y); }

// One wheel unit moves the content by 80 pixels, not multiplied by the scale. The result is true
// even at an end of the range, where nothing moves.
bool WarMapView::OnWheel(float amount) {
  ScrollTo(content_->position().y + amount * 80.0f);
  return true;
}

// Without the war area nothing is built and the widget handles set by the builders stay empty.
void ClanWarPanel::Build() {
  Engine::Widget* area = area_.get();
  if (!area) return;
  BuildNoWar(*area);
  BuildRoster(*area);
  BuildSearch(*area);
  BuildMap(*area);
}

// Positions are window units times the scale. The start button is centred by its numbers: 420 plus
// half of 260 is 550, half the window's width, so a new button width needs a new x.
void ClanWarPanel::BuildNoWar(Engine::Widget& area) {
  const float s = scale_;
  auto& panel = AddArea(area, "WarNormal");
  auto& title = SocialLook::AddText(panel, "Title", "Clan War", 34.0f, s, HAlign::Center, PanelStyle::kAccent);
  SocialLook::PlaceTopLeft(title, Vec2{0.0f, 14.0f} * s, Vec2{kWindowW, 48.0f} * s);
  SocialLook::Translate(title, {{L::persian, "جنگ قبیله"}, {L::chinese, "部落战"}});
  auto& text = SocialLook::AddText(panel, "Text", "Your clan is not at war.", 26.0f, s, HAlign::Center);
  SocialLook::PlaceTopLeft(text, Vec2{0.0f, 200.0f} * s, Vec2{kWindowW, 50.0f} * s);
  SocialLook::Translate(text, {{L::persian, "قبیله شما در جنگ نیست."}, {L::chinese, "你的部落没有在战争中。"}});
  auto& hint = SocialLook::AddText(panel, "Hint", "Pick 5, 10, 15 or 20 members and search for an opponent clan.",
                                   20.0f, s, HAlign::Center, PanelStyle::kMuted);
  SocialLook::PlaceTopLeft(hint, Vec2{0.0f, 254.0f} * s, Vec2{kWindowW, 40.0f} * s);
  SocialLook::Translate(hint, {{L::persian, "۵، ۱۰، ۱۵ یا ۲۰ عضو انتخاب کنید و به دنبال حریف بگردید."},
                               {L::chinese, "选择 5、10、15 或 20 名成员，然后搜索对手部落。"}});
  // AddButton takes the plain size and the scale separately, while PlaceTopLeft wants values
  // already multiplied by the scale. Mixing the two up would scale twice or not at all.
  auto& start = SocialLook::AddButton(panel, "Start", "Start War", PanelStyle::kGo, {260.0f, 64.0f}, s, 26.0f);
  SocialLook::PlaceTopLeft(start, Vec2{420.0f, 360.0f} * s, Vec2{260.0f, 64.0f} * s);
  SocialLook::Translate(start, {{L::persian, "شروع جنگ"}, {L::chinese, "开始战争"}});
  // The listeners capture the ClanWarPanel itself, so it has to live as long as its buttons can be
  // clicked.
  start.AddListener([this] { WarSearchStart(); });
  auto& back = SocialLook::AddButton(panel, "Back", "Back", PanelStyle::kCancel, {200.0f, 56.0f}, s);
  SocialLook::PlaceTopLeft(back, Vec2{30.0f, 560.0f} * s, Vec2{200.0f, 56.0f} * s);
  SocialLook::Translate(back, {{L::persian, "بازگشت"}, {L::chinese, "返回"}});
  back.AddListener([this] { WarNormalBack(); });
  _warNormalPanel = &panel;
  _warStart = &start;
  _warNormalBack = &back;
}

// The list and the buttons keep a margin of 30 units on both sides: the list is 1040 wide, and the
// confirm button ends at 810 + 260 = 1070. The list ends at 114 + 426 = 540, which leaves 20 units
// above the buttons.
void ClanWarPanel::BuildRoster(Engine::Widget& area) {
  const float s = scale_;
  auto& panel = AddArea(area, "WarMembers");
  auto& title = SocialLook::AddText(panel, "Title", "War Roster", 34.0f, s, HAlign::Center, PanelStyle::kAccent);
  SocialLook::PlaceTopLeft(title, Vec2{0.0f, 14.0f} * s, Vec2{kWindowW, 48.0f} * s);
  SocialLook::Translate(title, {{L::persian, "اعضای جنگ"}, {L::chinese, "参战成员"}});
  auto& hint =
      SocialLook::AddText(panel, "Hint", "Choose 5, 10, 15 or 20 members", 20.0f, s, HAlign::Left, PanelStyle::kMuted);
  SocialLook::PlaceTopLeft(hint, Vec2{30.0f, 70.0f} * s, Vec2{600.0f, 36.0f} * s);
  SocialLook::Translate(hint,
                        {{L::persian, "۵، ۱۰، ۱۵ یا ۲۰ عضو انتخاب کنید"}, {L::chinese, "选择 5、10、15 或 20 名成员"}});
  // Starts with the text for an empty selection and has no translation, being numbers around "VS".
  auto& count = SocialLook::AddText(panel, "Count", "0 VS 0", 30.0f, s, HAlign::Right, PanelStyle::kAccent);
  SocialLook::PlaceTopLeft(count, Vec2{700.0f, 64.0f} * s, Vec2{370.0f, 44.0f} * s);
  auto& list = SocialLook::AddList(panel, "Rows", 6.0f * s);
  SocialLook::PlaceTopLeft(list, Vec2{30.0f, 114.0f} * s, Vec2{kWindowW - 60.0f, 426.0f} * s);
  auto& confirm = SocialLook::AddButton(panel, "Confirm", "Start Search", PanelStyle::kGo, {260.0f, 56.0f}, s);
  SocialLook::PlaceTopLeft(confirm, Vec2{810.0f, 560.0f} * s, Vec2{260.0f, 56.0f} * s);
  SocialLook::Translate(confirm, {{L::persian, "شروع جست و جو"}, {L::chinese, "开始搜索"}});
  confirm.AddListener([this] { WarConfirm(); });
  auto& back = SocialLook::AddButton(panel, "Back", "Back", PanelStyle::kCancel, {200.0f, 56.0f}, s);
  SocialLook::PlaceTopLeft(back, Vec2{30.0f, 560.0f} * s, Vec2{200.0f, 56.0f} * s);
  SocialLook::Translate(back, {{L::persian, "بازگشت"}, {L::chinese, "返回"}});
  back.AddListener([this] { WarMembersBack(); });
  _warMembersPanel = &panel;
  _warMembersCount = &count;
  // The parent for the selectable rows; no row is added here.
  _warMemberSelectParent = &list;
  _warConfirm = &confirm;
  _warMembersBack = &back;
}

// The count and the starter line begin empty and are kept in handles, so that their text can be
// set once a search is known. The title and both buttons are fixed and get their translations
// here.
void ClanWarPanel::BuildSearch(Engine::Widget& area) {
  const float s = scale_;
  auto& panel = AddArea(area, "WarSearch");
  auto& title =
      SocialLook::AddText(panel, "Title", "Searching for an opponent", 34.0f, s, HAlign::Center, PanelStyle::kAccent);
  SocialLook::PlaceTopLeft(title, Vec2{0.0f, 14.0f} * s, Vec2{kWindowW, 48.0f} * s);
  SocialLook::Translate(title, {{L::persian, "در جست و جوی حریف"}, {L::chinese, "正在搜索对手"}});
  auto& count = SocialLook::AddText(panel, "Count", "", 56.0f, s, HAlign::Center);
  SocialLook::PlaceTopLeft(count, Vec2{0.0f, 170.0f} * s, Vec2{kWindowW, 80.0f} * s);
  auto& starter = SocialLook::AddText(panel, "Starter", "", 24.0f, s, HAlign::Center, PanelStyle::kMuted);
  SocialLook::PlaceTopLeft(starter, Vec2{0.0f, 270.0f} * s, Vec2{kWindowW, 44.0f} * s);
  auto& cancel =
      SocialLook::AddButton(panel, "Cancel", "Cancel Search", SocialLook::kDanger, {260.0f, 64.0f}, s, 24.0f);
  SocialLook::PlaceTopLeft(cancel, Vec2{420.0f, 380.0f} * s, Vec2{260.0f, 64.0f} * s);
  SocialLook::Translate(cancel, {{L::persian, "لغو جست و جو"}, {L::chinese, "取消搜索"}});
  cancel.AddListener([this] { WarSearchCancel(); });
  auto& back = SocialLook::AddButton(panel, "Back", "Back", PanelStyle::kCancel, {200.0f, 56.0f}, s);
  SocialLook::PlaceTopLeft(back, Vec2{30.0f, 560.0f} * s, Vec2{200.0f, 56.0f} * s);
  SocialLook::Translate(back, {{L::persian, "بازگشت"}, {L::chinese, "返回"}});
  back.AddListener([this] { WarSearchBack(); });
  _warSearchPanel = &panel;
  _warSearchCount = &count;
  _warSearchStarter = &starter;
  _warCancel = &cancel;
  _warSearchBack = &back;
}

// The map's bands, top to bottom: the header with both clans, the two maps
// side by side in a clipped viewport, and the footer with the buttons. A
// slot scrolls under the viewport's edge, never under a button.
constexpr float kMapHeader = 110.0f;
// Holds the footer buttons: 64 units high and 24 above the screen's edge, they reach up to 88,
// which leaves 24 units free below the maps.
constexpr float kMapFooter = 112.0f;

void ClanWarPanel::BuildMap(Engine::Widget& area) {
  // The map covers the screen: the window is centred, so a centred
  // rectangle of the screen's size does.
  auto& panel = area.Add<Engine::Image>("WarMap");
  // AddArea would stretch the panel to the window only, so the map is an image placed with the
  // screen's size.
  panel.Place({0.5f, 0.5f}, {0.0f, 0.0f}, screen_);
  panel.SetColor({20, 30, 24, 255});
  panel.SetRaycastTarget(true);
  panel.Hide();
  _warMapPanel = &panel;
  // The views, the header and the controls share kMapHeader and kMapFooter, so the bands fit
  // together only while they use the same two values and the same scale.
  BuildMapViews(panel);
  BuildMapHeader(panel);
  BuildMapControls(panel);
  BuildMapReport(panel);
}

// Builds one side's map and fills parents with its slots in order: index 0 is war position 1. The
// view is as high as the band between header and footer, and its content is four screens high, so
// it has to scroll. On a screen 1000 high at scale 1 the view is 778 and the content 4000.
WarMapView& ClanWarPanel::AddMapView(Engine::Widget& maps, const char* name, Engine::Color base, Engine::Color tile,
                                     std::vector<Engine::Handle<Engine::Widget>>& parents) {
  const float s = scale_;
  const Vec2 viewport{screen_.x, screen_.y - (kMapHeader + kMapFooter) * s};
  auto& view = maps.Add<WarMapView>(name);
  view.SetAnchor({0.0f, 0.0f});
  view.SetPivot({0.0f, 0.0f});
  view.SetSize(viewport);
  Engine::Widget& content = view.content();
  const float height = screen_.y * 4.0f;
  content.SetSize({screen_.x, height});
  auto& ground = content.Add<Engine::Image>("Background");
  ground.Stretch();
  ground.SetSprite(MapGround(base, tile, 90.0f * s));
  // War positions zig-zag down the map, the first at the top.
  const float side = std::nearbyint(screen_.y * 0.2f);
  // These are slot centres. With a screen height of 1000 and a scale of 1, side is 200, top 124
  // and bottom 3660, so the 20 slots are 3536 / 19, about 186, apart. The space left under the
  // last slot lets it scroll well clear of the lower edge.
  const float top = side * 0.5f + 24.0f * s, bottom = height - screen_.y * 0.34f;
  const float step = (bottom - top) / static_cast<float>(kWarPositions - 1);
  // Drops handles from an earlier build, so that an index keeps matching its position.
  parents.clear();
  for (int i = 0; i < kWarPositions; ++i) {
    auto& p = content.Add<Engine::Widget>("Position" + std::to_string(i + 1));
    // Neighbours stand on alternate sides, at 36 % and 64 % of the width. That matters because the
    // vertical step can be smaller than a slot: 186 against 200 in the example above, where slots
    // in one column would overlap.
    const float x = screen_.x * (i % 2 == 0 ? 0.36f : 0.64f);
    p.SetAnchor({0.0f, 0.0f});
    p.SetPivot({0.5f, 0.5f});
    p.SetPosition({x, top + step * static_cast<float>(i)});
    p.SetSize({side, side});
    parents.emplace_back(&p);
  }
  return view;
}

void ClanWarPanel::BuildMapViews(Engine::Widget& panel) {
  const float s = scale_;
  auto& maps = panel.Add<Engine::Widget>("Maps");
  // The margins leave the same height that AddMapView gives to each view, so a change to one needs
  // the same change in the other.
  maps.Stretch(0.0f, kMapHeader * s, 0.0f, kMapFooter * s);
  maps.SetClipChildren(true);
  WarMapView& map1 = AddMapView(maps, "Map1", {70, 124, 64, 255}, {82, 140, 74, 255}, _warMemberMap1Parents);
  WarMapView& map2 = AddMapView(maps, "Map2", {122, 84, 58, 255}, {136, 96, 66, 255}, _warMemberMap2Parents);
  // The second map starts one full screen to the right, outside the clipped area, so only the
  // first is seen until they are moved.
  map2.SetPosition({screen_.x, 0.0f});
  _warMap1 = &map1;
  _warMap2 = &map2;
  _warMap1Content = &map1.content();
  _warMap2Content = &map2.content();
  // Finds the images by the name AddMapView gave them; renaming one there would leave these
  // handles without their image.
  _warMap1Background = map1.content().Find<Engine::Image>("Background");
  _warMap2Background = map2.content().Find<Engine::Image>("Background");
}

void ClanWarPanel::BuildMapHeader(Engine::Widget& panel) {
  const float s = scale_;
  auto& top = panel.Add<Engine::Image>("Header");
  // Anchored to both upper corners, so a width of 0 in the size below means the full width of the
  // panel.
  top.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
  top.SetPivot({0.5f, 0.0f});
  top.SetPosition({0.0f, 0.0f});
  top.SetSize({0.0f, kMapHeader * s});
  top.SetColor({12, 16, 28, 255});
  top.SetRaycastTarget(true);
  warClan1Emblem = SocialLook::AddEmblem(top, "Clan1Emblem", Vec2{20.0f, 15.0f} * s, 80.0f * s);
  auto& clan1 = SocialLook::AddText(top, "Clan1Name", "", 28.0f, s, HAlign::Left);
  // The name begins after the emblem: 20 + 80 and a gap of 12 make 112. The second clan mirrors
  // this from the right edge with -20 and -112.
  SocialLook::PlaceTopLeft(clan1, Vec2{112.0f, 30.0f} * s, Vec2{380.0f, 50.0f} * s);
  warClan2Emblem = SocialLook::AddEmblem(top, "Clan2Emblem", {}, 80.0f * s);
  // AddEmblem places from the top left, so the second emblem is created without a position and
  // then anchored to the right here. It is moved by its background, which is tested first because
  // the handle may be empty.
  if (Engine::Widget* e = warClan2Emblem.background.get()) {
    e->SetAnchor({1.0f, 0.0f});
    e->SetPivot({1.0f, 0.0f});
    e->SetPosition(Vec2{-20.0f, 15.0f} * s);
  }
  auto& clan2 = SocialLook::AddText(top, "Clan2Name", "", 28.0f, s, HAlign::Right);
  clan2.Place({1.0f, 0.0f}, Vec2{-112.0f, 30.0f} * s, Vec2{380.0f, 50.0f} * s);
  clan2.SetPivot({1.0f, 0.0f});
  auto& timerText = SocialLook::AddText(top, "TimerText", "", 20.0f, s, HAlign::Center, PanelStyle::kMuted);
  timerText.Place({0.5f, 0.0f}, Vec2{0.0f, 10.0f} * s, Vec2{360.0f, 34.0f} * s);
  timerText.SetPivot({0.5f, 0.0f});
  auto& timer = SocialLook::AddText(top, "Timer", "", 40.0f, s, HAlign::Center, PanelStyle::kAccent);
  // Begins where the caption above it ends, at 10 + 34 = 44, and ends at 100, inside the header's
  // 110 units.
  timer.Place({0.5f, 0.0f}, Vec2{0.0f, 44.0f} * s, Vec2{420.0f, 56.0f} * s);
  timer.SetPivot({0.5f, 0.0f});
  _warClan1Name = &clan1;
  _warClan2Name = &clan2;
  _warTimer = &timer;
  _warTimerText = &timerText;
}

// The anchor serves as the pivot too, so the offset runs from a corner of the parent to the same
// corner of the button: {1, 1} with {-24, -24} keeps it 24 units inside the lower right. Offset
// and size are plain units and are scaled here, so callers must not multiply them by the scale.
Engine::Button& ClanWarPanel::AddMapButton(Engine::Widget& parent, const char* name, const char* label,
                                           Engine::Color color, Vec2 anchor, Vec2 offset, Vec2 size,
                                           std::vector<Language::Translation> tr) {
  Engine::Button& b = MapButton(parent, name, label, color, size, scale_, std::move(tr));
  b.SetAnchor(anchor);
  b.SetPivot(anchor);
  b.SetPosition(offset * scale_);
  return b;
}

// Controls that belong to a running war go under one "Normal" widget, so that a single call hides
// or shows them all. The back button is a child of the panel itself and remains usable when they
// are hidden.
void ClanWarPanel::BuildMapControls(Engine::Widget& panel) {
  const float s = scale_;
  // Controls of a running war (hidden for a report until it is confirmed).
  auto& normal = panel.Add<Engine::Widget>("Normal");
  normal.Stretch();
  auto& enemy = AddMapButton(normal, "Enemy", "Enemy \xE2\x96\xB6", SocialLook::kDanger, {1.0f, 1.0f}, {-24.0f, -24.0f},
                             {210.0f, 64.0f}, {{L::persian, "دشمن"}, {L::chinese, "敌方 \xE2\x96\xB6"}});
  enemy.AddListener([this] { WarEnemy(); });
  // Has the same place and size as the enemy button, so only one of the two should be shown at a
  // time.
  auto& home = AddMapButton(normal, "Home", "\xE2\x97\x80 Home", PanelStyle::kGo, {1.0f, 1.0f}, {-24.0f, -24.0f},
                            {210.0f, 64.0f}, {{L::persian, "خودی"}, {L::chinese, "\xE2\x97\x80 我方"}});
  home.AddListener([this] { WarHome(); });
  // The back button ends at 24 + 200 = 224, so 250 leaves 26 units between them.
  auto& edit = AddMapButton(normal, "EditLayout", "Edit War Base", PanelStyle::kNeutral, {0.0f, 1.0f}, {250.0f, -24.0f},
                            {230.0f, 64.0f}, {{L::persian, "ویرایش چیدمان"}, {L::chinese, "编辑战争阵型"}});
  edit.AddListener([this] { EditLayout(); });
  // Stands left of the enemy and home buttons: 24 + 210 and a gap of 20 make 254.
  auto& view = AddMapButton(normal, "ViewReport", "Results", PanelStyle::kAccent, {1.0f, 1.0f}, {-254.0f, -24.0f},
                            {190.0f, 64.0f}, {{L::persian, "نتیجه"}, {L::chinese, "结果"}});
  view.AddListener([this] { ViewWarResults(); });
  // The label may be missing, so it is tested before its colour is set.
  if (Engine::Text* label = view.label()) label->SetColor(PanelStyle::kFieldText);

  // The chosen slot's name and actions, just above the footer.
  auto& select = SocialLook::AddPanel(normal, "Select", {12, 16, 28, 245}, 14.0f * s);
  select.Place({0.5f, 1.0f}, Vec2{0.0f, -(kMapFooter + 8.0f)} * s, Vec2{560.0f, 84.0f} * s);
  select.SetPivot({0.5f, 1.0f});
  auto& selName = SocialLook::AddText(select, "Name", "", 26.0f, s);
  SocialLook::PlaceTopLeft(selName, Vec2{18.0f, 0.0f} * s, Vec2{250.0f, 84.0f} * s);
  // Right edges are counted from the right of the bar: scout takes 12 to 142 and attack 150 to
  // 280. In a bar 560 wide attack then begins at 280, just after the name, which ends at 268.
  auto& attack = SocialLook::AddButton(select, "Attack", "Attack", SocialLook::kDanger, {130.0f, 56.0f}, s);
  attack.Place({1.0f, 0.5f}, Vec2{-150.0f, 0.0f} * s, Vec2{130.0f, 56.0f} * s);
  attack.SetPivot({1.0f, 0.5f});
  SocialLook::Translate(attack, {{L::persian, "حمله"}, {L::chinese, "进攻"}});
  attack.AddListener([this] { Attack(); });
  auto& scout = SocialLook::AddButton(select, "Scout", "Scout", PanelStyle::kNeutral, {130.0f, 56.0f}, s);
  scout.Place({1.0f, 0.5f}, Vec2{-12.0f, 0.0f} * s, Vec2{130.0f, 56.0f} * s);
  scout.SetPivot({1.0f, 0.5f});
  SocialLook::Translate(scout, {{L::persian, "شناسایی"}, {L::chinese, "侦查"}});
  scout.AddListener([this] { Scout(); });
  // Hidden at first, because no slot is chosen yet and both actions need one.
  select.Hide();

  auto& back = AddMapButton(panel, "Back", "Back", PanelStyle::kCancel, {0.0f, 1.0f}, {24.0f, -24.0f}, {200.0f, 64.0f},
                            {{L::persian, "بازگشت"}, {L::chinese, "返回"}});
  back.AddListener([this] { WarMapBack(); });
  _mapNormalPanel = &normal;
  _warMapEnemy = &enemy;
  _warMapHome = &home;
  _warEditLayout = &edit;
  _viewReportButton = &view;
  _warMapSelectPanel = &select;
  _warSelectedName = &selName;
  _warSelectedAttack = &attack;
  _warSelectedScout = &scout;
  _warMapBack = &back;
}

// Laid out in three columns of a box 720 wide. Each emblem shares its centre with the name below
// it, at 130 for the first clan and 590 for the second, and the stars and the button are centred
// at 360. Moving an emblem therefore means moving its name as well.
void ClanWarPanel::BuildMapReport(Engine::Widget& panel) {
  const float s = scale_;
  // A finished war's result.
  auto& report = SocialLook::AddPanel(panel, "Report", PanelStyle::kPanel, 18.0f * s);
  report.Place({0.5f, 0.5f}, {0.0f, 0.0f}, Vec2{720.0f, 420.0f} * s);
  auto& title = SocialLook::AddText(report, "Title", "", 52.0f, s, HAlign::Center);
  SocialLook::PlaceTopLeft(title, Vec2{0.0f, 24.0f} * s, Vec2{720.0f, 70.0f} * s);
  reportClan1Emblem = SocialLook::AddEmblem(report, "Clan1Emblem", Vec2{70.0f, 120.0f} * s, 120.0f * s);
  auto& r1 = SocialLook::AddText(report, "Clan1Name", "", 24.0f, s, HAlign::Center);
  SocialLook::PlaceTopLeft(r1, Vec2{10.0f, 250.0f} * s, Vec2{240.0f, 40.0f} * s);
  reportClan2Emblem = SocialLook::AddEmblem(report, "Clan2Emblem", Vec2{530.0f, 120.0f} * s, 120.0f * s);
  auto& r2 = SocialLook::AddText(report, "Clan2Name", "", 24.0f, s, HAlign::Center);
  SocialLook::PlaceTopLeft(r2, Vec2{470.0f, 250.0f} * s, Vec2{240.0f, 40.0f} * s);
  auto& stars = SocialLook::AddText(report, "Stars", "", 48.0f, s, HAlign::Center, PanelStyle::kAccent);
  SocialLook::PlaceTopLeft(stars, Vec2{250.0f, 150.0f} * s, Vec2{220.0f, 64.0f} * s);
  auto& ok = SocialLook::AddButton(report, "Confirm", "View Map", PanelStyle::kGo, {220.0f, 60.0f}, s);
  SocialLook::PlaceTopLeft(ok, Vec2{250.0f, 330.0f} * s, Vec2{220.0f, 60.0f} * s);
  SocialLook::Translate(ok, {{L::persian, "مشاهده نقشه"}, {L::chinese, "查看地图"}});
  ok.AddListener([this] { ConfirmWarResults(); });
  // Built hidden with empty names, title and stars; the handles below are what later code uses to
  // fill and show it.
  report.Hide();
  _mapReportPanel = &report;
  _reportTitle = &title;
  _reportStars = &stars;
  _reportClan1Name = &r1;
  _reportClan2Name = &r2;
  _confirmButton = &ok;
}
