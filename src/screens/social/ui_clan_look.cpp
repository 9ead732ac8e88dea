// UI_Clan's widget tree: the window and its four panels, built once when
// the component wakes. Sizes are in 1280x720 units times the scale.

#include "engine/app.h"
#include "screens/social/ui_clan.h"
#include "shell/assets_bank.h"

namespace {

using Engine::HAlign;
using Engine::Vec2;
using L = Language::LanguageID;

// On the 1280x720 layout this leaves 90 units free at the left and right and 40 above and below.
constexpr float kWindowW = 1100.0f, kWindowH = 640.0f;

// Each area fills the whole window and starts hidden, so the areas lie on top of one another and
// are meant to be shown one at a time.
Engine::Widget& AddPanelArea(Engine::Widget& window, const char* name) {
  auto& panel = window.Add<Engine::Widget>(name);
  panel.Stretch();
  panel.Hide();
  return panel;
}

// A list with a title and a back button, laid over the member list.
Engine::Handle<Engine::Widget> AddSubPanel(Engine::Widget& panel, const char* n, const char* title,
                                           std::vector<Language::Translation> tr,
                                           Engine::Handle<Engine::ScrollView>& grid,
                                           Engine::Handle<Engine::Button>& close, float s) {
  // The sub-panel spans x 460 to 1080 and y 10 to 626 of the window, which covers the member list
  // (470 to 1070, 66 to 616) and its title.
  auto& sub = SocialLook::AddPanel(panel, n, PanelStyle::kPanelEdge, 14.0f * s);
  SocialLook::PlaceTopLeft(sub, Vec2{460.0f, 10.0f} * s, Vec2{620.0f, 616.0f} * s);
  auto& t = SocialLook::AddText(sub, "Title", title, 26.0f, s, HAlign::Left, PanelStyle::kAccent);
  SocialLook::PlaceTopLeft(t, Vec2{20.0f, 10.0f} * s, Vec2{360.0f, 40.0f} * s);
  SocialLook::Translate(t, tr);
  auto& list = SocialLook::AddList(sub, "Rows", 6.0f * s);
  SocialLook::PlaceTopLeft(list, Vec2{10.0f, 60.0f} * s, Vec2{600.0f, 546.0f} * s);
  auto& c = SocialLook::AddButton(sub, "Close", "Back", PanelStyle::kCancel, {120.0f, 44.0f}, s, 20.0f);
  // Back ends at 520 of the panel's 620 units on purpose of space: the window's own X button
  // covers roughly the last 46, from 574 on, so moving Back to the right edge would put the two on
  // top of each other.
  SocialLook::PlaceTopLeft(c, Vec2{400.0f, 8.0f} * s, Vec2{120.0f, 44.0f} * s);
  SocialLook::Translate(c, {{L::persian, "بازگشت"}, {L::chinese, "返回"}});
  sub.Hide();
  // The list and the button are handed back through the reference parameters. No listener is
  // attached to the button here; the caller must do that.
  grid = &list;
  close = &c;
  return Engine::Handle<Engine::Widget>(&sub);
}

}  // namespace

void UI_Clan::Build(Engine::Widget& layer) {
  // Sizes are multiplied by scale_ as the widgets are made, so the scale has to be settled before
  // Build runs. Changing it afterwards does not resize what is already built.
  const float s = scale_;
  auto& root = layer.Add<Engine::Widget>("UI_Clan");
  root.Stretch();
  auto& dim = root.Add<Engine::Image>("Dim");
  dim.Stretch();
  dim.SetColor(SocialLook::kDim);
  // The dim layer covers the whole screen and takes the presses that miss the window, so they do
  // not reach what lies beneath. It has no listener, so pressing outside does not close the
  // window.
  dim.SetRaycastTarget(true);
  auto& window = SocialLook::AddPanel(root, "Window", PanelStyle::kPanel, 18.0f * s);
  window.Place({0.5f, 0.5f}, {0.0f, 0.0f}, Vec2{kWindowW, kWindowH} * s);

  BuildList(window);
  BuildProfile(window);
  BuildCreate(window);
  // The war area gets no widgets here, just the handle through which it can be shown and filled.
  _warPanel = &AddPanelArea(window, "War");

  // Added after the four areas so that it lies above them; an area stretched over the window would
  // otherwise cover it. As a child of the window and not of an area, one button serves them all.
  auto& close = SocialLook::AddButton(window, "Close", "X", SocialLook::kDanger, {52.0f, 52.0f}, s, 26.0f);
  close.Place({1.0f, 0.0f}, Vec2{-14.0f, 14.0f} * s, Vec2{52.0f, 52.0f} * s);
  close.AddListener([this] { Close(); });
  _closeButton = &close;
  _elements = &root;
  // The root and the four areas are hidden separately. Showing the root alone gives an empty
  // window, so an area has to be shown as well.
  root.Hide();
}

void UI_Clan::BuildList(Engine::Widget& window) {
  const float s = scale_;
  auto& panel = AddPanelArea(window, "List");
  auto& title = SocialLook::AddText(panel, "Title", "Clans", 34.0f, s, HAlign::Center, PanelStyle::kAccent);
  SocialLook::PlaceTopLeft(title, Vec2{0.0f, 14.0f} * s, Vec2{kWindowW, 48.0f} * s);
  SocialLook::Translate(title, {{L::persian, "قبیله ها"}, {L::chinese, "部落"}});
  auto& rows = SocialLook::AddList(panel, "Rows", 6.0f * s);
  // The rows end at 76 + 460 = 536, 20 units above the button line at 556. The list is built
  // empty.
  SocialLook::PlaceTopLeft(rows, Vec2{30.0f, 76.0f} * s, Vec2{kWindowW - 60.0f, 460.0f} * s);
  _clansParent = &rows;

  // Takes a pointer to member so that one helper can wire the four paging methods. The listener
  // copies fn because the parameter is gone by the time the button is pressed.
  auto pageButton = [&](const char* name, const char* label, float x, void (UI_Clan::*fn)()) {
    auto& b = SocialLook::AddButton(panel, name, label, PanelStyle::kNeutral, {90.0f, 56.0f}, s, 26.0f);
    SocialLook::PlaceTopLeft(b, Vec2{x, 556.0f} * s, Vec2{90.0f, 56.0f} * s);
    b.AddListener([this, fn] { (this->*fn)(); });
    return Engine::Handle<Engine::Button>(&b);
  };
  _firstButton = pageButton("First", "<<", 330.0f, &UI_Clan::OpenClansListFirst);
  _prevButton = pageButton("Prev", "<", 430.0f, &UI_Clan::OpenClansListPrev);
  _nextButton = pageButton("Next", ">", 680.0f, &UI_Clan::OpenClansListNext);
  _lastButton = pageButton("Last", ">>", 780.0f, &UI_Clan::OpenClansListLast);
  // The starting text agrees with the initial values of clansPage and clansMaxPage, both 1. The
  // box fills the space between Prev, which ends at 520, and Next, which starts at 680.
  auto& page = SocialLook::AddText(panel, "Page", "1/1", 28.0f, s, HAlign::Center);
  SocialLook::PlaceTopLeft(page, Vec2{520.0f, 556.0f} * s, Vec2{160.0f, 56.0f} * s);
  _pageText = &page;
  auto& create = SocialLook::AddButton(panel, "Create", "Create Clan", PanelStyle::kGo, {220.0f, 56.0f}, s);
  SocialLook::PlaceTopLeft(create, Vec2{30.0f, 556.0f} * s, Vec2{220.0f, 56.0f} * s);
  // The call without arguments opens the form for a new clan; the profile's Edit button opens the
  // same form with true.
  create.AddListener([this] { CreateOpen(); });
  SocialLook::Translate(create, {{L::persian, "ساخت قبیله"}, {L::chinese, "创建部落"}});
  _createButton = &create;
  _listPanel = &panel;
}

void UI_Clan::BuildProfile(Engine::Widget& window) {
  const float s = scale_;
  auto& panel = AddPanelArea(window, "Profile");
  // The left column holds the clan's own data and buttons, x 30 to 450; members take the right one
  // from 470. The texts are created empty and get their content through the handles stored at the
  // end.
  profileEmblem_ = SocialLook::AddEmblem(panel, "Emblem", Vec2{30.0f, 24.0f} * s, 130.0f * s);
  auto& name = SocialLook::AddText(panel, "Name", "", 32.0f, s);
  name.SetOverflow(Engine::Overflow::Ellipsis);
  SocialLook::PlaceTopLeft(name, Vec2{176.0f, 24.0f} * s, Vec2{270.0f, 44.0f} * s);
  auto& level = SocialLook::AddText(panel, "Level", "", 22.0f, s, HAlign::Left, PanelStyle::kXp);
  SocialLook::PlaceTopLeft(level, Vec2{176.0f, 70.0f} * s, Vec2{270.0f, 30.0f} * s);
  // AddBar returns the fill, not the frame. The frame is its parent, so that is what gets placed
  // and what carries the text; a text put inside the fill would be tied to the fill's size instead
  // of the whole bar.
  auto& fill = PanelStyle::AddBar(panel, "Xp", PanelStyle::kXp, {270.0f, 26.0f}, s);
  SocialLook::PlaceTopLeft(*fill.parent(), Vec2{176.0f, 104.0f} * s, Vec2{270.0f, 26.0f} * s);
  auto& xp = SocialLook::AddText(*fill.parent(), "Text", "", 17.0f, s, HAlign::Center);
  xp.Stretch();
  auto& trophies = SocialLook::AddText(panel, "Trophies", "", 22.0f, s, HAlign::Left, PanelStyle::kGold);
  SocialLook::PlaceTopLeft(trophies, Vec2{208.0f, 134.0f} * s, Vec2{240.0f, 30.0f} * s);
  SocialLook::AddIcon(panel, "TrophiesIcon", PanelStyle::kGold, "T", Vec2{176.0f, 136.0f} * s, 26.0f * s);
  auto& joinType = SocialLook::AddText(panel, "JoinType", "", 20.0f, s, HAlign::Left, PanelStyle::kMuted);
  SocialLook::PlaceTopLeft(joinType, Vec2{30.0f, 166.0f} * s, Vec2{420.0f, 30.0f} * s);

  BuildProfileButtons(panel);

  auto& membersTitle =
      SocialLook::AddText(panel, "MembersTitle", "Members", 24.0f, s, HAlign::Left, PanelStyle::kMuted);
  SocialLook::PlaceTopLeft(membersTitle, Vec2{470.0f, 20.0f} * s, Vec2{300.0f, 34.0f} * s);
  SocialLook::Translate(membersTitle, {{L::persian, "اعضا"}, {L::chinese, "成员"}});
  auto& members = SocialLook::AddList(panel, "Members", 6.0f * s);
  // The list starts at y 66, just where the window's X button ends (14 + 52), so the two do not
  // overlap although the list reaches under it sideways.
  SocialLook::PlaceTopLeft(members, Vec2{470.0f, 66.0f} * s, Vec2{600.0f, 550.0f} * s);
  _profileMembersGrid = &members;

  // The two sub-panels lie over the member list.
  _profileRequestsPanel =
      AddSubPanel(panel, "Requests", "Join Requests", {{L::persian, "درخواست های عضویت"}, {L::chinese, "入部落申请"}},
                  _profileRequestGrid, _profileRequestsClose, s);
  _profileHistoryPanel =
      AddSubPanel(panel, "History", "War History", {{L::persian, "تاریخچه جنگ"}, {L::chinese, "战争记录"}},
                  _profileHistoryGrid, _profileWarHistoryClose, s);
  // These handles are filled by AddSubPanel, so the listeners must be attached after both calls.
  _profileRequestsClose->AddListener([this] { CloseRequestsList(); });
  _profileWarHistoryClose->AddListener([this] { CloseWarHistoryList(); });

  _profileName = &name;
  _leveText = &level;
  _xpBar = &fill;
  _xpText = &xp;
  _trophiesText = &trophies;
  _profileJoinType = &joinType;
  _profilePanel = &panel;
}

// Join or leave, edit, requests, war and history, and back to the list.
void UI_Clan::BuildProfileButtons(Engine::Widget& panel) {
  const float s = scale_;
  // Buttons stand on a grid: columns at x 30 and 240 (200 wide plus a gap of 10) and rows at y
  // 210, 266 and 322 (48 high plus a gap of 8). The helper attaches no listener; that happens
  // below, once the handles are set.
  auto button = [&](const char* n, const char* label, Engine::Color color, float x, float y,
                    std::vector<Language::Translation> tr) {
    auto& b = SocialLook::AddButton(panel, n, label, color, {200.0f, 48.0f}, s, 20.0f);
    SocialLook::PlaceTopLeft(b, Vec2{x, y} * s, Vec2{200.0f, 48.0f} * s);
    SocialLook::Translate(b, tr);
    return Engine::Handle<Engine::Button>(&b);
  };
  _profileJoin = button("Join", "Join", PanelStyle::kGo, 30.0f, 210.0f, {{L::persian, "عضویت"}, {L::chinese, "加入"}});
  // Leave takes exactly the same place as Join, so no more than one of them may be visible at a
  // time. Neither is hidden here; that is left to the code that shows a profile.
  _profileLeave =
      button("Leave", "Leave", SocialLook::kDanger, 30.0f, 210.0f, {{L::persian, "خروج"}, {L::chinese, "退出"}});
  _profileEdit =
      button("Edit", "Edit", PanelStyle::kNeutral, 30.0f, 266.0f, {{L::persian, "ویرایش"}, {L::chinese, "编辑"}});
  _profileJoinRequests = button("JoinRequests", "Join Requests", PanelStyle::kNeutral, 240.0f, 266.0f,
                                {{L::persian, "درخواست ها"}, {L::chinese, "申请"}});
  _profileWar = button("War", "Clan War", PanelStyle::kNeutral, 30.0f, 322.0f,
                       {{L::persian, "جنگ قبیله"}, {L::chinese, "部落战"}});
  _profileWarHistory = button("WarHistory", "War History", PanelStyle::kNeutral, 240.0f, 322.0f,
                              {{L::persian, "تاریخچه جنگ"}, {L::chinese, "战争记录"}});
  _profileClans =
      button("Clans", "Clans", PanelStyle::kCancel, 30.0f, 560.0f, {{L::persian, "قبیله ها"}, {L::chinese, "部落"}});
  _profileJoin->AddListener([this] { Join(); });
  _profileLeave->AddListener([this] { Leave(); });
  _profileEdit->AddListener([this] { Edit(); });
  _profileJoinRequests->AddListener([this] { RequestsOpen(); });
  // The empty argument list picks the overload without parameters; the other WarOpen takes war
  // data handed to it.
  _profileWar->AddListener([this] { WarOpen(); });
  _profileWarHistory->AddListener([this] { WarHistoryOpen(); });
  _profileClans->AddListener([this] { Clans(); });
}

void UI_Clan::BuildCreate(Engine::Widget& window) {
  const float s = scale_;
  auto& panel = AddPanelArea(window, "Create");
  auto& title = SocialLook::AddText(panel, "Title", "Create Clan", 34.0f, s, HAlign::Center, PanelStyle::kAccent);
  SocialLook::PlaceTopLeft(title, Vec2{0.0f, 14.0f} * s, Vec2{kWindowW, 48.0f} * s);
  // The form serves both creating and editing, so the title's handle is kept and its text can
  // follow the mode. Unlike the labels, it gets no translations here.
  _createTitle = &title;

  auto label = [&](const char* n, const char* text, float y, std::vector<Language::Translation> tr) {
    auto& t = SocialLook::AddText(panel, n, text, 22.0f, s, HAlign::Left, PanelStyle::kMuted);
    // Labels span x 60 to 250 and the controls start at 260. A label and its control are given the
    // same y and height, so a row must be moved in both calls.
    SocialLook::PlaceTopLeft(t, Vec2{60.0f, y} * s, Vec2{190.0f, 52.0f} * s);
    SocialLook::Translate(t, tr);
  };
  label("NameLabel", "Name", 84.0f, {{L::persian, "نام"}, {L::chinese, "名字"}});
  auto& input = PanelStyle::AddInput(panel, "Name", {420.0f, 52.0f}, s);
  // The field runs from 260 to 640, the same span as the steppers below it.
  SocialLook::PlaceTopLeft(input, Vec2{260.0f, 84.0f} * s, Vec2{380.0f, 52.0f} * s);
  input.placeholder().SetText("Clan name");
  SocialLook::Translate(input.placeholder(), {{L::persian, "نام قبیله"}, {L::chinese, "部落名字"}});
  _createName = &input;

  // Builds a previous button, a value text and a next button, and returns the text so its value
  // can be set later. The prefix names the widgets: "Join" gives JoinPrev, JoinText and JoinNext.
  // The parts cover 260 to 320, 326 to 574 and 580 to 640.
  auto stepper = [&](const char* n, float y, void (UI_Clan::*prev)(), void (UI_Clan::*next)()) {
    auto& p =
        SocialLook::AddButton(panel, std::string(n) + "Prev", "<", PanelStyle::kNeutral, {60.0f, 52.0f}, s, 26.0f);
    SocialLook::PlaceTopLeft(p, Vec2{260.0f, y} * s, Vec2{60.0f, 52.0f} * s);
    p.AddListener([this, prev] { (this->*prev)(); });
    auto& t = SocialLook::AddText(panel, std::string(n) + "Text", "", 22.0f, s, HAlign::Center);
    SocialLook::PlaceTopLeft(t, Vec2{326.0f, y} * s, Vec2{248.0f, 52.0f} * s);
    auto& x =
        SocialLook::AddButton(panel, std::string(n) + "Next", ">", PanelStyle::kNeutral, {60.0f, 52.0f}, s, 26.0f);
    SocialLook::PlaceTopLeft(x, Vec2{580.0f, y} * s, Vec2{60.0f, 52.0f} * s);
    x.AddListener([this, next] { (this->*next)(); });
    return Engine::Handle<Engine::Text>(&t);
  };
  label("JoinLabel", "Join type", 160.0f, {{L::persian, "نوع عضویت"}, {L::chinese, "加入方式"}});
  // The previous step comes first. Both arguments have the same type, so swapping them would
  // compile and quietly reverse the arrows. The stepper rows are 66 apart: 52 high plus a gap of
  // 14.
  _createJoinText = stepper("Join", 160.0f, &UI_Clan::CreateJoinPrev, &UI_Clan::CreateJoinNext);
  label("TrophiesLabel", "Min. trophies", 226.0f, {{L::persian, "حداقل جام"}, {L::chinese, "最低奖杯"}});
  _createTrophiesText = stepper("Trophies", 226.0f, &UI_Clan::CreateTrophiesPrev, &UI_Clan::CreateTrophiesNext);
  label("HallLabel", "Min. town hall", 292.0f, {{L::persian, "حداقل تالار"}, {L::chinese, "最低大本营"}});
  _createHallText = stepper("Hall", 292.0f, &UI_Clan::CreateHallPrev, &UI_Clan::CreateHallNext);

  BuildCreateEmblem(panel);
  BuildCreateCost(panel);

  auto& confirm = SocialLook::AddButton(panel, "Confirm", "Confirm", PanelStyle::kGo, {220.0f, 60.0f}, s);
  // Confirm covers 300 to 520 and Cancel 580 to 800, so the pair is centred on 550, the middle of
  // the 1100 wide window.
  SocialLook::PlaceTopLeft(confirm, Vec2{300.0f, 552.0f} * s, Vec2{220.0f, 60.0f} * s);
  confirm.AddListener([this] { CreateConfirm(); });
  SocialLook::Translate(confirm, {{L::persian, "تایید"}, {L::chinese, "确定"}});
  auto& cancel = SocialLook::AddButton(panel, "Cancel", "Cancel", PanelStyle::kCancel, {220.0f, 60.0f}, s);
  SocialLook::PlaceTopLeft(cancel, Vec2{580.0f, 552.0f} * s, Vec2{220.0f, 60.0f} * s);
  cancel.AddListener([this] { CreateCancel(); });
  SocialLook::Translate(cancel, {{L::persian, "لغو"}, {L::chinese, "取消"}});
  _createConfirm = &confirm;
  _createCancel = &cancel;
  _createPanel = &panel;
}

// The emblem with its pattern and colour controls.
void UI_Clan::BuildCreateEmblem(Engine::Widget& panel) {
  const float s = scale_;
  // The emblem covers x 790 to 960. The arrows end at 772 and start again at 978, 18 units off on
  // either side, and their centre at y 170 is within one unit of the emblem's at 169.
  createEmblem_ = SocialLook::AddEmblem(panel, "Emblem", Vec2{790.0f, 84.0f} * s, 170.0f * s);
  auto& patternPrev = SocialLook::AddButton(panel, "PatternPrev", "<", PanelStyle::kNeutral, {60.0f, 60.0f}, s, 26.0f);
  SocialLook::PlaceTopLeft(patternPrev, Vec2{712.0f, 140.0f} * s, Vec2{60.0f, 60.0f} * s);
  patternPrev.AddListener([this] { CreatePatternPrev(); });
  auto& patternNext = SocialLook::AddButton(panel, "PatternNext", ">", PanelStyle::kNeutral, {60.0f, 60.0f}, s, 26.0f);
  SocialLook::PlaceTopLeft(patternNext, Vec2{978.0f, 140.0f} * s, Vec2{60.0f, 60.0f} * s);
  patternNext.AddListener([this] { CreatePatternNext(); });
  auto& patternColor =
      SocialLook::AddButton(panel, "PatternColor", "Pattern colour", PanelStyle::kNeutral, {160.0f, 48.0f}, s, 18.0f);
  SocialLook::PlaceTopLeft(patternColor, Vec2{712.0f, 280.0f} * s, Vec2{160.0f, 48.0f} * s);
  patternColor.AddListener([this] { ChangePatternColor(); });
  SocialLook::Translate(patternColor, {{L::persian, "رنگ نقش"}, {L::chinese, "图案颜色"}});
  auto& backColor =
      SocialLook::AddButton(panel, "BackgroundColor", "Background", PanelStyle::kNeutral, {160.0f, 48.0f}, s, 18.0f);
  // The two colour buttons, 712 to 872 and 878 to 1038, together span the same width as the arrows
  // and emblem above.
  SocialLook::PlaceTopLeft(backColor, Vec2{878.0f, 280.0f} * s, Vec2{160.0f, 48.0f} * s);
  backColor.AddListener([this] { ChangeBackgroundColor(); });
  SocialLook::Translate(backColor, {{L::persian, "رنگ زمینه"}, {L::chinese, "背景颜色"}});
  _createPatternColor = &patternColor;
  _createBackgrounColor = &backColor;
}

// What a new clan costs in gold.
void UI_Clan::BuildCreateCost(Engine::Widget& panel) {
  const float s = scale_;
  auto& cost = SocialLook::AddPanel(panel, "Cost", {0, 0, 0, 70}, 10.0f * s);
  SocialLook::PlaceTopLeft(cost, Vec2{260.0f, 376.0f} * s, Vec2{380.0f, 56.0f} * s);
  // The box is there to be read, not pressed, so its background does not catch presses.
  cost.SetRaycastTarget(false);
  auto& costLabel = SocialLook::AddText(cost, "Label", "Cost", 22.0f, s, HAlign::Left, PanelStyle::kMuted);
  SocialLook::PlaceTopLeft(costLabel, Vec2{16.0f, 0.0f} * s, Vec2{120.0f, 56.0f} * s);
  SocialLook::Translate(costLabel, {{L::persian, "هزینه"}, {L::chinese, "费用"}});
  auto& gold = cost.Add<Engine::Image>("Gold");
  SocialLook::PlaceTopLeft(gold, Vec2{150.0f, 8.0f} * s, Vec2{40.0f, 40.0f} * s);
  // Without an asset bank the image stays a plain gold-coloured square, so the form can still be
  // built in a scene that has none.
  if (AssetsBank* bank = AssetsBank::instanse()) gold.SetSprite(bank->goldIcon);
  else gold.SetColor(PanelStyle::kGold);
  auto& costText = SocialLook::AddText(cost, "Text", "", 24.0f, s);
  SocialLook::PlaceTopLeft(costText, Vec2{200.0f, 0.0f} * s, Vec2{170.0f, 56.0f} * s);
  // The box has its own handle besides the amount, so label, icon and number can be shown or
  // hidden together.
  _createCostPanel = &cost;
  _createCostText = &costText;
}
